#pragma once

#include "Modules/MainWindow/GroupByMenuItem.h"
#include "Modules/MainWindow/SortByMenuItem.h"

class SortByGroupByMenuDelegate
{
public:
    virtual ~SortByGroupByMenuDelegate() = default;
    virtual void sortByGroupByMenuDidSelect(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy) = 0;
};
