#pragma once

#include "Model/Capability.h"
#include "Support/Result.h"
#include "Support/ZuvoDataKitError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class Board;
class Column;
class Epic;
class Issue;
class ManagedObjectContext;
class Permission;
class Project;
class Sprint;
struct IssueSearchPage;

// The framework's JSON readers as the operations call them: each gives the objects it
// made or found, or the error that stopped it (a store that could not be read).
namespace ImportReaders {

template<class T> using Imported = Result<QList<T *>, ZuvoDataKitError>;

// The issues of one search page in detail, with the page's sprint field and the given rank
// field. When the import fails the context's unsaved changes are rolled back.
Imported<Issue> searchPageIssues(
    const IssueSearchPage &page, const QString &rankCustomFieldKey, ManagedObjectContext &context);
Imported<Column> columns(const QJsonArray &columns, ManagedObjectContext &context);
// One project object; an element without a usable id gives an empty list.
Imported<Project> detailedProject(const QJsonObject &project, ManagedObjectContext &context);
Result<bool, ZuvoDataKitError> createMetaProjects(const QJsonArray &projects, ManagedObjectContext &context);
Imported<Permission> permissions(const QJsonObject &permissions, ManagedObjectContext &context);
Imported<Epic> epics(const QJsonArray &epics, ManagedObjectContext &context);
Imported<Sprint> sprints(const QJsonArray &sprints, ManagedObjectContext &context);
// A rapid view; a board the store does not hold yet is inserted, one it holds is kept.
// An element without a numeric "id" or a text "name" gives an empty list.
Imported<Board> board(const QJsonObject &rapidView, ManagedObjectContext &context);
// The board's capability of that name, made when it has none.
Result<Capability *, ZuvoDataKitError> capability(Capability::Name name, Board *board, ManagedObjectContext &context);

} // namespace ImportReaders
