#pragma once

#include "Persistence/SortDescriptor.h"

#include <QString>

// A grouping of issues into sections, with its direction. isLocalSearchResult (search
// results from the store or the server) is never offered in the menu.
class GroupByMenuItem
{
public:
    enum class Case { dueDate, priority, status, type, project, epic, isLocalSearchResult, sprint };

    GroupByMenuItem(Case value, bool isAscending)
        : m_case(value)
        , m_isAscending(isAscending)
    { }

    Case value() const { return m_case; }
    bool isAscending() const { return m_isAscending; }

    QString title() const;
    QString identifier() const;
    QString keyPath() const;
    // Ahead of the sort order; it also names the sections. Sprints always come newest
    // first, whatever the direction says.
    SortDescriptor sortDescriptor() const;
    // The title of the section of issues without a value for the grouping.
    QString sectionTitle() const;

    bool operator==(const GroupByMenuItem &) const = default;

private:
    Case m_case;
    bool m_isAscending;
};
