/*
 * Relays each posted notification as signals on one shared object. A post first goes out under its
 * name on the generic signal, then a lookup table picks the matching typed signal, if there is
 * one.
 */
#include "Support/NotificationCenter.h"

#include <QHash>

#include <functional>

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::post(const QString &name, QObject *object, const QVariantMap &userInfo)
{
    // Emitted before the lookup, so names without a typed signal, such as
    // Notification::unauthorised, still reach observers.
    emit notificationPosted(name, object, userInfo);

    using Emitter = std::function<void(NotificationCenter &, QObject *, bool)>;
    // Built once, on the first post. The lambdas capture nothing and receive the center as an
    // argument, so the shared table holds no reference to an instance.
    static const QHash<QString, Emitter> typed = {
        {Notification::windowDidBecomeKey, [](NotificationCenter &c, QObject *, bool) { emit c.windowDidBecomeKey(); }},
        {Notification::windowDidScroll, [](NotificationCenter &c, QObject *, bool) { emit c.windowDidScroll(); }},
        {Notification::windowMakeFirstResponder,
         [](NotificationCenter &c, QObject *o, bool) { emit c.windowMakeFirstResponder(o); }},
        {Notification::suggestionTokenFieldWillShowSuggestion,
         [](NotificationCenter &c, QObject *o, bool) { emit c.suggestionTokenFieldWillShowSuggestion(o); }},
        {Notification::autoSync, [](NotificationCenter &c, QObject *o, bool on) { emit c.autoSync(o, on); }},
        {Notification::timeTracking, [](NotificationCenter &c, QObject *o, bool on) { emit c.timeTracking(o, on); }},
        {Notification::subtasksUpdated, [](NotificationCenter &c, QObject *o, bool) { emit c.subtasksUpdated(o); }},
        {Notification::parentIssueUpdated,
         [](NotificationCenter &c, QObject *o, bool) { emit c.parentIssueUpdated(o); }},
    };
    const auto emitter = typed.constFind(name);
    // A missing isEnabledKey reads as false, so a post of autoSync without user information
    // announces "off".
    if (emitter != typed.cend())
        (*emitter)(*this, object, userInfo.value(Notification::isEnabledKey).toBool());
}
