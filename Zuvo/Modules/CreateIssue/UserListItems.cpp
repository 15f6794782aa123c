/*
 * Makes pick-list rows from users, sorting a copy so that the caller's list keeps its order.
 */
#include "Modules/CreateIssue/UserListItems.h"

#include "Model/User.h"

#include <algorithm>

QList<ListItem> makeUserListItems(bool isCloud, const QList<User *> &users)
{
    QList<User *> sorted = users;
    // Stable, so users whose names compare equal stay in the order they came in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const User *a, const User *b) {
        return a->displayName().localeAwareCompare(b->displayName()) < 0;
    });
    QList<ListItem> items;
    items.reserve(sorted.size());
    qint64 order = 0;
    for (const User *user : std::as_const(sorted)) {
        if (user->accountId() == u"-1" && user->userKey() == u"-1")
            continue;
        // A server site reads a mention by the user's name, which may differ from the key
        // of a renamed user.
        const QString identifier
            = isCloud ? user->accountId() : (user->name().isEmpty() ? user->userKey() : user->name());
        // The order counts only the rows kept: of three users with the placeholder second, the
        // others get 0 and 1. A null identifier becomes an invalid variant.
        items.append(ListItem(identifier.isNull() ? QVariant() : QVariant(identifier), order++, user->displayName(),
            user->avatarUrl().isEmpty() ? std::nullopt : std::optional<QString>(user->avatarUrl()),
            ListCellIconSize::small));
    }
    return items;
}
