#pragma once

#include "Persistence/ManagedObject.h"
#include "Persistence/PersistenceError.h"
#include "Support/ZuvoDataKitError.h"

#include <QList>
#include <QString>

class Board;
class Column;
class Issue;
class IssueList;
class ManagedObjectContext;
class Project;

// Look-ups of the store objects the operations work on. A fetch that fails is an error,
// never "not found": callers must not act on a store they could not read.
namespace StoreQueries {

PersistenceResult<Board *> board(qint64 id, ManagedObjectContext &context);
// The board an operation works on: a store that could not be read, or a board that is no
// longer there, is the error the operation reports.
Result<Board *, ZuvoDataKitError> requiredBoard(qint64 id, ManagedObjectContext &context);
PersistenceResult<Project *> project(qint64 id, ManagedObjectContext &context);
// The project an operation works on, likewise; a project without a key is no project to
// query.
Result<Project *, ZuvoDataKitError> requiredProject(qint64 id, ManagedObjectContext &context);
PersistenceResult<IssueList *> issueList(const QString &uuid, ManagedObjectContext &context);
PersistenceResult<Issue *> issue(qint64 id, ManagedObjectContext &context);
// The stored issues of the ids, as faults: for linking them (columns, backlog), which reads
// none of their values; a value read later comes from the store then.
PersistenceResult<QList<Issue *>> issues(const QList<qint64> &ids, ManagedObjectContext &context);
// How many issues of the ids there are, stored or new in the context.
PersistenceResult<int> issueCount(const QList<qint64> &ids, ManagedObjectContext &context);
// The issues being created that a column or a board's backlog holds: their new-issue rows,
// which no answer of the site lists. A synchronisation that gives the column or the backlog
// the site's issues keeps these.
PersistenceResult<QList<Issue *>> issuesBeingCreatedIn(Column *column, ManagedObjectContext &context);
PersistenceResult<QList<Issue *>> issuesBeingCreatedInBacklog(Board *board, ManagedObjectContext &context);

// The object behind id in context, when it still exists and is a T.
template<class T> T *existing(const ObjectId &id, ManagedObjectContext &context);

} // namespace StoreQueries

#include "Persistence/ManagedObjectContext.h"

template<class T> T *StoreQueries::existing(const ObjectId &id, ManagedObjectContext &context)
{
    if (id.isNull())
        return nullptr;
    ManagedObject *object = context.existingObject(id);
    if (!object || object->isDeleted())
        return nullptr;
    return dynamic_cast<T *>(object);
}
