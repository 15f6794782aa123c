/*
 * Broadcasts a count for the program's launcher entry as a D-Bus signal, remembering the last
 * count sent so that repeated values cause no traffic.
 */
#include "Services/LauncherEntry.h"

#include <QDBusMessage>
#include <QVariantMap>

#include <algorithm>

LauncherEntry::LauncherEntry(const QString &desktopEntry, QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , m_applicationURI(QStringLiteral("application://") + desktopEntry + QStringLiteral(".desktop"))
    , m_connection(std::move(connection))
{ }

void LauncherEntry::setCount(qint64 count)
{
    // Negative counts become 0, which is sent with "count-visible" false.
    count = std::max<qint64>(count, 0);
    if (m_sent == count || !m_connection.isConnected())
        return;
    // Recorded only once the bus is connected, so a count skipped while disconnected can be sent
    // by a later call. It starts empty, so even a first 0 goes out.
    m_sent = count;
    QDBusMessage update = QDBusMessage::createSignal(path, interface, QStringLiteral("Update"));
    const QVariantMap properties{
        {QStringLiteral("count"), QVariant::fromValue<qint64>(count)},
        {QStringLiteral("count-visible"), count > 0},
    };
    update << m_applicationURI << properties;
    m_connection.send(update);
}
