#pragma once

#include "Support/ZuvoDataKitError.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Issue;
class ManagedObjectContext;
class Sprint;

// What the actions on issues that the board's columns, the backlog, the issue lists and the
// search offer do alike: which issues they act on, the question before a delete, finding
// the sprint of a move, the rank field, and an issue the site deleted leaving the store.
// Each screen's interactor and presenter call these and keep their own requests and reports.
namespace IssueActions {

// An issue an action may name: neither deleted nor still being created.
bool isUsable(const Issue *issue);
// The issues of `issues` that `accepts` (by default isUsable), each once, in their order.
QList<Issue *> chosen(const QList<Issue *> &issues, const std::function<bool(const Issue *)> &accepts = isUsable);

// The question before issues are deleted: their keys, one a line, and with `namingSubtasks`
// that the site deletes their sub-tasks with them.
QString deleteConfirmationText(const QList<Issue *> &issues, bool namingSubtasks);
// An issue the site deleted leaves the store, which is saved on its next turn: the reports
// of the deletion still read the issue.
void removeDeletedIssue(ManagedObjectContext *context, Issue *issue);

// The store's sprint with the id, or null; sprintNotFound() is the error of a move to none.
Sprint *sprint(qint64 sprintId, ManagedObjectContext *context);
ZuvoDataKitError sprintNotFound();

// The numeric id of the rank custom field: the decimal number after the key's last "_"
// ("customfield_10019" gives 10019); none for any other key. rankKeyNotDefined() is the
// error of a rank without one.
std::optional<qint64> rankCustomFieldId(const std::optional<QString> &rankCustomFieldKey);
ZuvoDataKitError rankKeyNotDefined();

} // namespace IssueActions
