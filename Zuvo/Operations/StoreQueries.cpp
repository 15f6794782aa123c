/*
 * Builds the predicates and fetches by which operations find boards, projects, issue lists and
 * issues in a context. The plain look-ups have three outcomes: an object, a null pointer when
 * nothing matches, or the error of a failed fetch. The required variants build on them and turn
 * the last two into errors an operation can report, so their success value is never null.
 */
#include "Operations/StoreQueries.h"

#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Project.h"
#include "Operations/OperationErrors.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/Predicate.h"

namespace StoreQueries {

namespace {
    // Shared by the single-object look-ups. A null pointer is a successful result here, so callers
    // must test the result for an error before they test the pointer.
    template<class T>
    PersistenceResult<T *> first(
        const QString &entity, const Predicate &predicate, ManagedObjectContext &context)
    {
        FetchRequest request(entity);
        request.setPredicate(predicate);
        // One row is enough. No sort order is set, so if several objects matched, which one comes
        // back would be unspecified.
        request.setFetchLimit(1);
        auto found = context.fetch<T>(request);
        if (!found)
            return found.error();
        return found.value().isEmpty() ? nullptr : found.value().first();
    }
} // namespace

PersistenceResult<Board *> board(qint64 id, ManagedObjectContext &context)
{
    return first<Board>(
        Board::entityName(), Predicate::fromFormat(QStringLiteral("id == %@"), { id }), context);
}

Result<Board *, ZuvoDataKitError> requiredBoard(qint64 id, ManagedObjectContext &context)
{
    const auto found = board(id, context);
    if (!found)
        return OperationErrors::coreData(found.error().message);
    if (!found.value())
        return OperationErrors::custom("MainViewRemoteDataManager_error_no_board");
    return found.value();
}

PersistenceResult<Project *> project(qint64 id, ManagedObjectContext &context)
{
    return first<Project>(
        Project::entityName(), Predicate::fromFormat(QStringLiteral("id == %@"), { id }), context);
}

Result<Project *, ZuvoDataKitError> requiredProject(qint64 id, ManagedObjectContext &context)
{
    const auto found = project(id, context);
    if (!found)
        return OperationErrors::coreData(found.error().message);
    // The key is tested after the pointer, since a null project has none to read. Both cases give
    // the same error.
    if (!found.value() || found.value()->key().isEmpty())
        return OperationErrors::custom("MainViewRemoteDataManager_error_no_project");
    return found.value();
}

PersistenceResult<IssueList *> issueList(const QString &uuid, ManagedObjectContext &context)
{
    return first<IssueList>(
        IssueList::entityName(), Predicate::fromFormat(QStringLiteral("uuid == %@"), { uuid }), context);
}

PersistenceResult<Issue *> issue(qint64 id, ManagedObjectContext &context)
{
    return first<Issue>(
        Issue::entityName(), Predicate::fromFormat(QStringLiteral("id == %@"), { id }), context);
}

namespace {
    // The request that issues and issueCount share, so that both select by the same rule.
    FetchRequest issuesOfIds(const QList<qint64> &ids)
    {
        QVariantList values;
        values.reserve(ids.size());
        for (const qint64 id : ids)
            values.append(id);
        FetchRequest request(Issue::entityName());
        // The list is wrapped in a QVariant to stay one argument for the single placeholder: ids 3
        // and 5 arrive as one list of two values, not as two arguments.
        request.setPredicate(Predicate::fromFormat(QStringLiteral("id IN %@"), { QVariant(values) }));
        return request;
    }
} // namespace

// Ids without a stored issue are simply absent from the result, so it can be shorter than ids and
// must not be matched to it by position.
PersistenceResult<QList<Issue *>> issues(const QList<qint64> &ids, ManagedObjectContext &context)
{
    // No ids can match nothing, so the store is not asked and this cannot fail.
    if (ids.isEmpty())
        return QList<Issue *>();
    FetchRequest request = issuesOfIds(ids);
    request.setReturnsObjectsAsFaults(true);
    return context.fetch<Issue>(request);
}

// Counts matching issues, not ids: the ids 7, 7 and 9 select the same issues as 7 and 9. Comparing
// the count with ids.size() therefore needs ids without duplicates.
PersistenceResult<int> issueCount(const QList<qint64> &ids, ManagedObjectContext &context)
{
    if (ids.isEmpty())
        return 0;
    return context.count(issuesOfIds(ids));
}

namespace {
    // format must have exactly one placeholder, which holder fills. Taking the base type lets a
    // column and a board share this code, both passed on as a ManagedObject pointer.
    PersistenceResult<QList<Issue *>> issuesBeingCreated(
        const QString &format, ManagedObject *holder, ManagedObjectContext &context)
    {
        FetchRequest request(Issue::entityName());
        request.setPredicate(Predicate::fromFormat(format, { QVariant::fromValue(holder) }));
        return context.fetch<Issue>(request);
    }
} // namespace

PersistenceResult<QList<Issue *>> issuesBeingCreatedIn(Column *column, ManagedObjectContext &context)
{
    // ANY because an issue can be in several columns: it matches when this column is one of them.
    return issuesBeingCreated(QStringLiteral("isBeingCreated == true AND ANY columns = %@"), column, context);
}

PersistenceResult<QList<Issue *>> issuesBeingCreatedInBacklog(Board *board, ManagedObjectContext &context)
{
    return issuesBeingCreated(QStringLiteral("isBeingCreated == true AND ANY backlog = %@"), board, context);
}

} // namespace StoreQueries
