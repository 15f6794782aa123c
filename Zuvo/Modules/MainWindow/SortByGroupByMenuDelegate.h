/*
 * Receives a choice from the combined sort and group-by menu as one complete pair.
 */
#pragma once

#include "IssueCollections/GroupByMenuItem.h"
#include "IssueCollections/SortByMenuItem.h"

class SortByGroupByMenuDelegate
{
public:
    virtual ~SortByGroupByMenuDelegate() = default;
    virtual void sortByGroupByMenuDidSelect(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy) = 0;
};
