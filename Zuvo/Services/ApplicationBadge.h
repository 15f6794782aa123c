#pragma once

#include <QObject>
#include <QString>

// The badge of the application's icon: the number of unread activity events, which the
// tray icon and the desktop's launcher entry show. Main thread only.
class ApplicationBadge final : public QObject
{
    Q_OBJECT

public:
    static ApplicationBadge &shared();

    // The badge's text for a count: none below 1, the number up to 9, "9+" above.
    static QString badgeText(qint64 unreadCount);

    QString label() const { return m_label; }
    qint64 count() const { return m_count; }
    void setCount(qint64 unreadCount);

signals:
    void labelChanged(const QString &label);
    void countChanged(qint64 count);

private:
    ApplicationBadge() = default;
    QString m_label;
    qint64 m_count = 0;
};
