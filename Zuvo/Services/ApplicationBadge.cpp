/*
 * Turns an unread count into the badge's text and signals the text and the number separately, each
 * only when it changes.
 */
#include "Services/ApplicationBadge.h"

#include <algorithm>

ApplicationBadge &ApplicationBadge::shared()
{
    static ApplicationBadge badge;
    return badge;
}

QString ApplicationBadge::badgeText(qint64 unreadCount)
{
    if (unreadCount < 1)
        return QString();
    if (unreadCount > 9)
        return QStringLiteral("9+");
    return QString::number(unreadCount);
}

void ApplicationBadge::setCount(qint64 unreadCount)
{
    unreadCount = std::max<qint64>(unreadCount, 0);
    const QString label = badgeText(unreadCount);
    // Both are compared before the members are overwritten. Going from 12 to 15 keeps the text
    // "9+", so only countChanged is emitted.
    const bool countChanges = unreadCount != m_count;
    const bool labelChanges = label != m_label;
    // Stored before the signals, so that slots calling label() or count() get the new values.
    m_count = unreadCount;
    m_label = label;
    if (labelChanges)
        emit labelChanged(label);
    if (countChanges)
        emit countChanged(unreadCount);
}
