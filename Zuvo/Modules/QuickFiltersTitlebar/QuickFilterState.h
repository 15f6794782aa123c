#pragma once

#include <QList>
#include <QString>

// Whether a control of the quick-filter bar (a quick filter button, a sprint or an assignee
// menu entry) is on. The controls are the only record of what is selected.
enum class QuickFilterState { selected, unselected };

// What the bar's presenter and view controller hand each other: one entry of the sprint
// menu, of the assignee menu, or one quick filter button, each with the state of its
// control. Entries are known by their sprint id, display name or quick filter uuid.
struct QuickFilterSprintItem
{
    qint64 id = 0;
    QString title;
    QuickFilterState state = QuickFilterState::unselected;
    bool operator==(const QuickFilterSprintItem &) const = default;
};

struct QuickFilterAssigneeItem
{
    QString displayName;
    QString title;
    QuickFilterState state = QuickFilterState::unselected;
    bool operator==(const QuickFilterAssigneeItem &) const = default;
};

struct QuickFilterButtonItem
{
    QString uuid;
    QString title;
    QuickFilterState state = QuickFilterState::unselected;
    bool operator==(const QuickFilterButtonItem &) const = default;
};
