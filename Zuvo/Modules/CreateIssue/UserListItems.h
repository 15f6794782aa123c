#pragma once

#include "Modules/List/ListItem.h"

#include <QList>

class User;

// The people of a pick list, by display name: each row names the user and carries what the
// site reads in a mention of them, the account id on a cloud site, the user name on a
// server site (the user key when the name is missing). The placeholder user whose account
// id and user key are both "-1" is left out.
QList<ListItem> makeUserListItems(bool isCloud, const QList<User *> &users);
