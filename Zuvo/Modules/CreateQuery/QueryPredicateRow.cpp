/*
 * Walks a row and all rows nested under it, to count them or to look for a condition.
 */
#include "Modules/CreateQuery/QueryPredicateRow.h"

#include <algorithm>

int QueryPredicateRow::rowCount() const
{
    int count = 1;
    for (const QueryPredicateRow &child : children)
        count += child.rowCount();
    return count;
}

// An empty compound row gives false.
bool QueryPredicateRow::hasCondition() const
{
    if (!isCompound())
        return true;
    return std::any_of(children.cbegin(), children.cend(), [](const QueryPredicateRow &c) { return c.hasCondition(); });
}
