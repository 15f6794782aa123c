/*
 * Receives the grouping chosen in the group-by menu, direction included.
 */
#pragma once

#include "IssueCollections/GroupByMenuItem.h"

class GroupByMenuDelegate
{
public:
    virtual ~GroupByMenuDelegate() = default;
    virtual void groupByMenuDidSelect(const GroupByMenuItem &item) = 0;
};
