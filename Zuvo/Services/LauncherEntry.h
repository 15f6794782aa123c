#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <optional>

// The count on the program's entry in the desktop's launcher or task bar, for desktops that
// follow the launcher entry signal ("com.canonical.Unity.LauncherEntry" on the session
// bus): each change of the count is broadcast, and a desktop without a listener ignores
// it. Main thread only.
class LauncherEntry final : public QObject
{
    Q_OBJECT

public:
    static inline const QString interface = QStringLiteral("com.canonical.Unity.LauncherEntry");
    static inline const QString path = QStringLiteral("/com/kestrelvale/Zuvo/LauncherEntry");

    // `desktopEntry`: the program's desktop file name ("com.kestrelvale.Zuvo").
    explicit LauncherEntry(const QString &desktopEntry, QDBusConnection connection = QDBusConnection::sessionBus(),
        QObject *parent = nullptr);

    // "application://<desktop file name>.desktop"
    QString applicationURI() const { return m_applicationURI; }
    // Shows the count; none for 0.
    void setCount(qint64 count);

private:
    QString m_applicationURI;
    QDBusConnection m_connection;
    std::optional<qint64> m_sent;
};
