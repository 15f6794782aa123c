/*
 * Hears which order, with its direction, was chosen in the sort menu.
 */
#pragma once

#include "IssueCollections/SortByMenuItem.h"

class SortByMenuDelegate
{
public:
    virtual ~SortByMenuDelegate() = default;
    virtual void sortByMenuDidSelect(const SortByMenuItem &item) = 0;
};
