#pragma once

#include "Persistence/SortDescriptor.h"

#include <QString>

// An order of issues with its direction. rank and searchOrder share one title: one menu
// entry stands for the rank of boards and backlogs and for the order of search results.
class SortByMenuItem
{
public:
    enum class Case { created, updated, dueDate, identifier, priority, status, type, epic, rank, searchOrder };

    SortByMenuItem(Case value, bool isAscending)
        : m_case(value)
        , m_isAscending(isAscending)
    { }

    Case value() const { return m_case; }
    bool isAscending() const { return m_isAscending; }

    QString title() const;
    // The identifier of the item's menu entry; empty for epic and searchOrder, which have
    // none of their own.
    QString identifier() const;
    // The issue attribute it orders by.
    QString keyPath() const;
    SortDescriptor sortDescriptor() const { return SortDescriptor { keyPath(), m_isAscending }; }

    bool operator==(const SortByMenuItem &) const = default;

private:
    Case m_case;
    bool m_isAscending;
};
