#pragma once

#include "Persistence/Predicate.h"

#include <QList>

class ManagedObject;
class QuickFilter;

// What the chosen quick filters ask of an issue, on every screen that they narrow: the
// conditions of all of them at once. Without a signed-in user a quick filter still
// applies: its conditions on the user match nobody and its others narrow as they are. A
// filter without a query adds nothing; one whose query does not read is left out and
// logged.
Predicate quickFilterPredicate(const QList<QuickFilter *> &quickFilters, ManagedObject *currentUser);
