#pragma once

#include "Services/CrashReportingClient.h"

#include <QString>
#include <QStringList>

#include <optional>

// The crash and usage reporting client of this program: it sends nothing. With the crash
// service it writes one report per crash (a fatal signal or an uncaught exception),
// encoded as a zuvo.CrashReport protocol buffer, into its folder as "crash-<time>-<pid>.pb";
// the usage service only notes the start in the log. The app secret is not written
// anywhere. One reporter per process handles the crashes.
class LocalCrashReporter final : public CrashReportingClient
{
public:
    // The reports' folder; by default "CrashReports" in the application's data folder.
    explicit LocalCrashReporter(QString folder = defaultFolder());
    ~LocalCrashReporter() override;

    static QString defaultFolder();

    void start(const QString &appSecret, const QList<Service> &services) override;
    void setCountryCode(const QString &countryCode) override;

    const QString &folder() const { return m_folder; }
    bool isStarted() const { return m_started; }

    // What a report holds, read back.
    struct Report
    {
        QString application;
        QString version;
        qint64 timestamp = 0;
        int signal = 0;
        QString reason;
        QString countryCode;
        QString platform;
        qint64 processId = 0;
    };
    // Reads one report file; none when it cannot be read or does not decode.
    static std::optional<Report> readReport(const QString &path);
    // The report files in the folder, oldest first.
    QStringList reportFiles() const;

private:
    QString m_folder;
    bool m_started = false;
};
