/*
 * Sends notifications over D-Bus without waiting for the replies. The service names each
 * notification by a number that arrives only with the reply to Notify, so post() fills the two
 * lookup tables from the reply's handler. From then on withdraw() goes from identifier to number,
 * and the service's signals go from number to identifier. A withdrawal that comes before the
 * number is kept in m_withdrawn until the reply arrives.
 */
#include "Services/DesktopNotificationPoster.h"

#include "Support/DataKitStrings.h"
#include "Services/LogCategories.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

namespace {

// The service's bus name is also the name of its interface.
const QString interfaceName = DesktopNotificationPoster::service;
// A negative timeout leaves it to the service how long the notification stays.
constexpr int defaultTimeout = -1;

} // namespace

DesktopNotificationPoster::DesktopNotificationPoster(QString desktopEntry, QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , m_desktopEntry(std::move(desktopEntry))
    , m_connection(std::move(connection))
{
    // Without a bus there is nothing to subscribe to or ask, and post() uses the fallback each
    // time.
    if (!m_connection.isConnected())
        return;
    // These are string-based connections: the slots' names and argument types must keep matching
    // the signals' D-Bus arguments, and a mismatch shows up only at run time.
    m_connection.connect(service, path, interfaceName, QStringLiteral("ActionInvoked"), this,
        SLOT(actionInvoked(uint, QString)));
    m_connection.connect(service, path, interfaceName, QStringLiteral("NotificationClosed"), this,
        SLOT(notificationClosed(uint, uint)));
    // Whether the body may hold markup; until the service says, it is taken to (most do).
    const QDBusMessage ask = QDBusMessage::createMethodCall(service, path, interfaceName, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        const QDBusPendingReply<QStringList> reply = *call;
        // An error leaves m_readsMarkup at true, so the text goes on being escaped.
        if (!reply.isError())
            m_readsMarkup = reply.value().contains(QStringLiteral("body-markup"));
        m_knowsCapabilities = true;
        call->deleteLater();
    });
}

DesktopNotificationPoster::~DesktopNotificationPoster() = default;

// With the subtitle "ZUV-1" and the text "a < b" this gives two lines, the second being "a &lt; b"
// when markup is true. Empty parts add no blank line.
QString DesktopNotificationPoster::body(const UserNotification &notification, bool markup)
{
    QStringList lines;
    if (notification.subtitle && !notification.subtitle->isEmpty())
        lines.append(*notification.subtitle);
    if (!notification.informativeText.isEmpty())
        lines.append(notification.informativeText);
    const QString text = lines.join(u'\n');
    return markup ? text.toHtmlEscaped() : text;
}

void DesktopNotificationPoster::post(const UserNotification &notification)
{
    if (!m_connection.isConnected()) {
        if (m_fallback)
            m_fallback(notification);
        return;
    }
    const QString summary = notification.title && !notification.title->isEmpty() ? *notification.title
                                                                                  : QStringLiteral("Zuvo");
    //% "Open"
    const QString open = DataKitStrings::localized(QT_TRID_NOOP("DesktopNotificationPoster_open"), "Open");
    QVariantMap hints;
    if (!m_desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    QDBusMessage notify = QDBusMessage::createMethodCall(service, path, interfaceName, QStringLiteral("Notify"));
    // The 0 asks for a new notification instead of replacing one. The action list alternates keys
    // and labels: "default" is the click on the notification itself, "open" the button.
    notify << QStringLiteral("Zuvo") << uint(0) << m_desktopEntry << summary << body(notification, m_readsMarkup)
           << QStringList{QStringLiteral("default"), open, QStringLiteral("open"), open} << hints << defaultTimeout;
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(notify), this);
    // The notification is captured by value, because the reply arrives after post() has returned
    // and the fallback may still need it. The watcher is a child of this object, so no reply is
    // handled once the poster is destroyed.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [this, notification](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            const QDBusPendingReply<uint> reply = *call;
            if (reply.isError()) {
                qCInfo(lcApp) << "No desktop notification service:" << reply.error().message();
                // Clears a withdrawal that waited for this reply, or it would close the next
                // notification posted under the same identifier.
                m_withdrawn.remove(notification.identifier);
                if (m_fallback)
                    m_fallback(notification);
                return;
            }
            const uint id = reply.value();
            // remove() is true when withdraw() was called while the number was still on its way.
            // The notification is then closed at once and never enters the tables.
            if (m_withdrawn.remove(notification.identifier)) {
                m_connection.asyncCall(QDBusMessage::createMethodCall(
                                           service, path, interfaceName, QStringLiteral("CloseNotification"))
                    << id);
                return;
            }
            m_identifiers.insert(id, notification.identifier);
            m_ids.insert(notification.identifier, id);
        });
}

void DesktopNotificationPoster::withdraw(const QString &identifier)
{
    const auto found = m_ids.constFind(identifier);
    if (found == m_ids.constEnd()) {
        m_withdrawn.insert(identifier);
        return;
    }
    // The number is copied before erase(), which invalidates the iterator.
    const uint id = *found;
    m_ids.erase(found);
    m_identifiers.remove(id);
    if (m_connection.isConnected())
        m_connection.asyncCall(
            QDBusMessage::createMethodCall(service, path, interfaceName, QStringLiteral("CloseNotification")) << id);
}

void DesktopNotificationPoster::actionInvoked(uint id, const QString &actionKey)
{
    // Numbers that are not in the table, such as those of another program's notifications, give an
    // empty identifier and are ignored. The entry stays in the table, and notificationClosed()
    // removes it.
    const QString identifier = m_identifiers.value(id);
    if (identifier.isEmpty() || (actionKey != u"default" && actionKey != u"open"))
        return;
    if (m_activated)
        m_activated(identifier);
}

void DesktopNotificationPoster::notificationClosed(uint id, uint)
{
    // take() reads and removes in one step, so both tables lose the entry together. After
    // withdraw() the number is already gone, and the signal finds nothing to forget.
    const QString identifier = m_identifiers.take(id);
    m_ids.remove(identifier);
}
