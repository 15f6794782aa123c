#pragma once

#include "Modules/List/ListItem.h"

#include <QList>

class User;

// The people of a pick list, by display name: each row names the user and carries the
// account id on a cloud site, the user key on a server site.
QList<ListItem> makeUserListItems(bool isCloud, const QList<User *> &users);
