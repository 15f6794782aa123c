/*
 * Turns toolbar items into identifier strings and back, and lists the default and the allowed
 * toolbar contents as such strings. The switch in rawValue is the one table of names: the lookup
 * and both lists go through it, so a changed string changes in all of them. The two spacers are
 * plain strings outside the enum, so the lists hold entries that fromRawValue does not resolve.
 */
#include "Modules/MainWindow/MainWindowToolbarItem.h"

#include "Services/ApplicationBadge.h"

namespace MainWindowToolbarItems {

QString rawValue(MainWindowToolbarItem item)
{
    switch (item) {
    case MainWindowToolbarItem::sidebar:
        return QStringLiteral("sidebar");
    case MainWindowToolbarItem::favourite:
        return QStringLiteral("favourite");
    case MainWindowToolbarItem::noConnectivity:
        return QStringLiteral("noConnectivity");
    case MainWindowToolbarItem::viewType:
        return QStringLiteral("viewType");
    case MainWindowToolbarItem::refresh:
        return QStringLiteral("refresh");
    case MainWindowToolbarItem::createIssue:
        return QStringLiteral("createIssue");
    case MainWindowToolbarItem::sort:
        return QStringLiteral("sort");
    case MainWindowToolbarItem::search:
        return QStringLiteral("search");
    case MainWindowToolbarItem::events:
        return QStringLiteral("events");
    case MainWindowToolbarItem::issueDetail:
        return QStringLiteral("issueDetail");
    }
    return {};
}

std::optional<MainWindowToolbarItem> fromRawValue(const QString &identifier)
{
    // Walks the enum by number, from 0 for sidebar to 9 for issueDetail, so the values must stay
    // contiguous and issueDetail last: an item added after it would not be found. "search" matches
    // at 7; an unknown identifier runs through and gives nullopt.
    for (int i = 0; i <= static_cast<int>(MainWindowToolbarItem::issueDetail); ++i) {
        const auto item = static_cast<MainWindowToolbarItem>(i);
        if (rawValue(item) == identifier)
            return item;
    }
    return std::nullopt;
}

QList<QString> defaultItemIdentifiers()
{
    using I = MainWindowToolbarItem;
    return { rawValue(I::sidebar), rawValue(I::favourite), flexibleSpace, rawValue(I::viewType), flexibleSpace,
        rawValue(I::refresh), rawValue(I::createIssue), rawValue(I::sort), space, rawValue(I::issueDetail),
        rawValue(I::events), rawValue(I::search) };
}

QList<QString> allowedItemIdentifiers()
{
    using I = MainWindowToolbarItem;
    // The flexible space stands once here, though the default list uses it twice; noConnectivity
    // is in neither list.
    return { rawValue(I::sidebar), rawValue(I::favourite), flexibleSpace, rawValue(I::viewType), rawValue(I::sort),
        rawValue(I::refresh), rawValue(I::createIssue), space, rawValue(I::issueDetail), rawValue(I::events),
        rawValue(I::search) };
}

QString badgeText(qint64 unreadCount)
{
    return ApplicationBadge::badgeText(unreadCount);
}

} // namespace MainWindowToolbarItems
