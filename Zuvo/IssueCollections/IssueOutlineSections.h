#pragma once

#include "IssueCollections/GroupByMenuItem.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class Issue;
class IssueTableCellViewModel;
class ManagedObjectContext;
class Sprint;

// What the outlines of issues (the backlog, the issue lists, the search results) show of
// their sections and rows, by the window's group choice.
namespace IssueOutlineSections {

struct Badge
{
    QString text;
    bool isFuture = false;
    bool operator==(const Badge &) const = default;
};

// The header text of a section named `name` (the value at the group's key path): the
// group's no-value text for an empty name; the name itself where names are values (a due
// date reads as a date); else the name of the priority, status or sprint of that id, looked
// up in the context. None when that object is missing or nameless, or without a context.
std::optional<QString> title(const QString &name, const GroupByMenuItem &group, ManagedObjectContext *context);
// The sprint of a section named by its id; none for any other name.
Sprint *sprint(const QString &name, ManagedObjectContext *context);
// The badge of a sprint section: "active", or "future"; none for any other section.
std::optional<Badge> sprintBadge(const QString &name, const GroupByMenuItem &group, ManagedObjectContext *context);

// An issue row's content with the four display options of the settings (each read by its
// key, with its registered default when the reader has none).
using SettingReader = std::function<QVariant(const QString &key)>;
std::shared_ptr<IssueTableCellViewModel> issueViewModel(Issue *issue, const SettingReader &settings);

} // namespace IssueOutlineSections
