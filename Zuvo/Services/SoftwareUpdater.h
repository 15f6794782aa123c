#pragma once

#include "Services/UpdateCheckResult.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class SoftwareUpdaterDelegate;
class URLResponse;
class URLSessionProtocol;
class URLError;

// Checks whether a newer version of the program exists. The feed is a JSON object whose
// "version" is the newest version ("1.4.2"); its address comes from the delegate at every
// check. The updater reports up to date or the newer version and installs nothing. It
// never checks by itself: every check is asked for.
class SoftwareUpdater final : public QObject
{
    Q_OBJECT

public:
    SoftwareUpdater(SoftwareUpdaterDelegate *delegate, std::shared_ptr<URLSessionProtocol> session,
                    QString currentVersion, QObject *parent = nullptr);
    ~SoftwareUpdater() override;

    // Kept for whoever asks; nothing here starts a check on its own.
    bool automaticallyChecksForUpdates() const { return m_automaticChecks; }
    void setAutomaticallyChecksForUpdates(bool enabled) { m_automaticChecks = enabled; }

    // A check the user asked for, and one in the background. A check asked for while one
    // runs is dropped (a requested one marks the running check as requested).
    void checkForUpdates();
    void checkForUpdatesInBackground();
    bool isChecking() const { return m_checking; }

    // The outcome of a feed's answer, against the current version.
    static UpdateCheckResult judge(const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                                   const std::optional<URLError> &error, const QString &currentVersion);

signals:
    void checkFinished(const UpdateCheckResult &result);

private:
    void check(bool requested);
    // Results reach checkFinished later, on the updater's thread, however the session answers.
    void finishLater(const UpdateCheckResult &result);
    void finish(UpdateCheckResult result);

    SoftwareUpdaterDelegate *m_delegate;
    std::shared_ptr<URLSessionProtocol> m_session;
    QString m_currentVersion;
    bool m_automaticChecks = false;
    bool m_checking = false;
    bool m_requested = false;
};
