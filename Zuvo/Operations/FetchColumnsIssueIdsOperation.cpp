#include "Operations/FetchColumnsIssueIdsOperation.h"

#include "Model/Board.h"
#include "Model/Capability.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/Status.h"
#include "Operations/BoardIssueList.h"
#include "Operations/ImportReaders.h"
#include "Operations/JsonReading.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"

FetchColumnsIssueIdsOperation::FetchColumnsIssueIdsOperation(MainViewSyncOperation syncOperation,
    JiraAPIClientProtocol &jiraAPIClient, qint64 boardId, ManagedObjectContext *workerContext,
    Completion completion)
    : MainViewFetchOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_boardId(boardId)
{ }

void FetchColumnsIssueIdsOperation::run()
{
    client().boardIssues(
        m_boardId, answerInWorker([this](const ClientAnswer &answer) { handleAnswer(answer); }));
}

void FetchColumnsIssueIdsOperation::handleAnswer(const ClientAnswer &answer)
{
    if (answer.error)
        return finish(answer.error);
    if (!answer.data)
        return finish(OperationErrors::empty());
    const auto list = BoardIssueList::read(*answer.data, {QLatin1String("issuesData"), QLatin1String("issues")});
    if (!list)
        return finish(OperationErrors::serialization());
    const QJsonObject &json = list->json;
    const auto found = StoreQueries::requiredBoard(m_boardId, context());
    if (!found)
        return finish(found.error());
    Board *board = found.value();

    // One "SPRINTS" capability per board, enabled while the board sends sprint data and
    // switched off once it stops.
    board->updateSprintCapability(json.value(QStringLiteral("sprintsData")).isObject(), context());

    const QJsonObject columnsData = json.value(QStringLiteral("columnsData")).toObject();
    if (JsonReading::isArrayOfObjects(columnsData.value(QStringLiteral("columns")))) {
        auto columns
            = ImportReaders::columns(columnsData.value(QStringLiteral("columns")).toArray(), context());
        if (!columns) {
            context().rollback();
            return finish(columns.error());
        }
        board->setColumns(QSet<Column *>(columns.value().cbegin(), columns.value().cend()));
    }

    for (const BoardIssueList::Issue &issue : list->issues) {
        const auto statusId = JsonReading::decimalText(issue.statusId);
        const auto id = JsonReading::integer(issue.id);
        if (!statusId || !id)
            continue;
        m_issueIdsInColumn.append(*id);
        m_issueIdsPerStatus[*statusId].append(*id);
    }
    if (auto error = linkIssuesToColumns(board, m_issueIdsPerStatus, context())) {
        context().rollback();
        return finish(error);
    }
    finish(saveWorkerContext());
}

std::optional<ZuvoDataKitError> FetchColumnsIssueIdsOperation::linkIssuesToColumns(
    Board *board, const QHash<qint64, QList<qint64>> &issueIdsPerStatus, ManagedObjectContext &context)
{
    // Each column is given its new set at once: an issue that stays in its column is not
    // taken out and put back, which would mark every issue of the board changed.
    const QList<Column *> columns(board->columns().cbegin(), board->columns().cend());
    QList<QSet<Issue *>> wanted(columns.size());
    for (auto entry = issueIdsPerStatus.cbegin(); entry != issueIdsPerStatus.cend(); ++entry) {
        const auto issues = StoreQueries::issues(entry.value(), context);
        if (!issues)
            return OperationErrors::coreData(issues.error().message);
        for (qsizetype i = 0; i < columns.size(); ++i) {
            bool listsStatus = false;
            for (const Status *status : columns.at(i)->status()) {
                if (status->id() == entry.key()) {
                    listsStatus = true;
                    break;
                }
            }
            if (!listsStatus)
                continue;
            for (Issue *issue : issues.value())
                wanted[i].insert(issue);
            break;
        }
    }
    // The columns' new-issue rows stay: the site knows nothing of them yet. They are read
    // before any column changes: a fetch over unsaved changes reads the relationships of
    // every changed issue into memory, all the board's issues here.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const auto rows = StoreQueries::issuesBeingCreatedIn(columns.at(i), context);
        if (!rows)
            return OperationErrors::coreData(rows.error().message);
        for (Issue *row : rows.value())
            wanted[i].insert(row);
    }
    for (qsizetype i = 0; i < columns.size(); ++i)
        columns.at(i)->setIssues(wanted.at(i));
    return std::nullopt;
}
