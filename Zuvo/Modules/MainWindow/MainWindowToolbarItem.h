#pragma once

#include <QList>
#include <QString>

#include <optional>

// The items of a main window's toolbar; the identifier of each is its raw value.
enum class MainWindowToolbarItem {
    sidebar,
    favourite,
    noConnectivity,
    viewType,
    refresh,
    createIssue,
    sort,
    search,
    events,
    issueDetail,
};

namespace MainWindowToolbarItems {

// The standard spacers of a toolbar, which are not items of their own.
inline const QString flexibleSpace = QStringLiteral("NSToolbarFlexibleSpaceItem");
inline const QString space = QStringLiteral("NSToolbarSpaceItem");

QString rawValue(MainWindowToolbarItem item);
std::optional<MainWindowToolbarItem> fromRawValue(const QString &identifier);

// Left to right: sidebar, favourite, flexible space, view type, flexible space, refresh,
// new issue, sort, space, issue detail, events, search.
QList<QString> defaultItemIdentifiers();
QList<QString> allowedItemIdentifiers();

// The badge of the events item and the application's icon: none below 1, "9+" above 9.
QString badgeText(qint64 unreadCount);

} // namespace MainWindowToolbarItems
