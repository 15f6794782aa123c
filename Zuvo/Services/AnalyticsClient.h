#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// The usage analytics client: named events and a profile of the signed-in user. There is
// one shared instance once Analytics::start made it; before that there is none and every
// caller skips the call.
class AnalyticsClient
{
public:
    virtual ~AnalyticsClient() = default;

    virtual void track(const QString &eventName) = 0;
    virtual void identify(const QString &distinctId) = 0;
    virtual void reset() = 0;
    // Sends what is queued and then calls the completion with whether that worked. A client
    // may call it on any thread, late, more than once or never: Analytics::flush is what
    // callers use, which makes it exactly once on the main thread.
    virtual void flush(std::function<void(bool succeeded)> completion) = 0;
    // Profile properties; values are texts, dates or integers.
    virtual void peopleSet(const QVariantMap &properties) = 0;
    // Sets only the properties that have no value yet.
    virtual void peopleSetOnce(const QVariantMap &properties) = 0;

    static AnalyticsClient *shared();
    static void setShared(std::unique_ptr<AnalyticsClient> client);
};
