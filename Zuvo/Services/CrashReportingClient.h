#pragma once

#include <QList>
#include <QString>

// The crash and usage reporting client: started once at launch with the app secret and the
// services it should run.
class CrashReportingClient
{
public:
    enum class Service { analytics, crashes };

    virtual ~CrashReportingClient() = default;

    virtual void start(const QString &appSecret, const QList<Service> &services) = 0;
    // The current locale's region code ("DE").
    virtual void setCountryCode(const QString &countryCode) = 0;
};
