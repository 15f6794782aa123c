/*
 * Carries out a column's issue actions between its presenter and the two data managers: the local
 * one for contexts and transitions, the remote one for requests. Answers return through the did...
 * methods, which bring the store up to date where needed and then tell the presenter; transition()
 * and rank() answer through the completion they are given. The presenter is held weakly and locked
 * at each use, so an answer that comes after it is gone is dropped. The backlog and delete methods
 * return how many answers the caller has to wait for.
 */
#include "Modules/KanbanColumn/KanbanColumnInteractor.h"

#include "Accounts/AccountManagerService.h"
#include "Accounts/Accounts.h"
#include "IssueCollections/IssueActions.h"
#include "Model/Account.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/LexoRank.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Support/DataKitStrings.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace {

using Kind = ConcurrentOperation::Kind;

ZuvoDataKitError defaultTitled(const QString &message)
{
    return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(), message);
}

QString noContextText()
{
    //% "The local store is not available."
    return DataKitStrings::localized(QT_TRID_NOOP("Error_no_context"), "The local store is not available.");
}

QString noTransitionText()
{
    //% "The issue cannot be moved to this status from its current one."
    return DataKitStrings::localized(QT_TRID_NOOP("KanbanColumnInteractor_no_transition"),
        "The issue cannot be moved to this status from its current one.");
}

QString issuesNotMovedText()
{
    //% "These issues are in no sprint and were not moved to the backlog:"
    return DataKitStrings::localized(QT_TRID_NOOP("KanbanColumnInteractor_some_issues_not_moved"),
        "These issues are in no sprint and were not moved to the backlog:");
}

QString noBacklogText()
{
    //% "This board has no backlog to move issues to."
    return DataKitStrings::localized(QT_TRID_NOOP("KanbanColumnInteractor_some_issues_no_backlog"),
        "This board has no backlog to move issues to.");
}

} // namespace

ManagedObjectContext *KanbanColumnInteractor::mainManagedObjectContext() const
{
    return m_localDataManager ? m_localDataManager->mainManagedObjectContext() : nullptr;
}

Issue *KanbanColumnInteractor::pendingIssue(Column *column)
{
    return m_localDataManager ? m_localDataManager->pendingIssue(column) : nullptr;
}

void KanbanColumnInteractor::deletePendingIssue(Issue *issue)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    // The flag is checked so that an issue which is not pending is never deleted by this path.
    if (context && issue && issue->isBeingCreated())
        context->deleteObject(issue);
}

User *KanbanColumnInteractor::currentUser() const
{
    const auto client = m_remoteDataManager ? m_remoteDataManager->jiraAPIClient() : nullptr;
    return Accounts::currentUser(client ? client->accountManager().get() : nullptr);
}

std::optional<AccountType> KanbanColumnInteractor::accountType() const
{
    const auto client = m_remoteDataManager ? m_remoteDataManager->jiraAPIClient() : nullptr;
    const auto manager = client ? client->accountManager() : nullptr;
    // Empty without a client or an account manager; the backlog methods then refuse to act.
    return manager ? manager->currentAccountType() : std::nullopt;
}

// One status that can be reached is enough, and the issue's own status counts as reachable, as a
// drop there needs no transition. An empty list gives false.
bool KanbanColumnInteractor::canMove(Issue *issue, const QList<Status *> &statuses)
{
    if (!issue)
        return false;
    for (Status *status : statuses) {
        if (m_localDataManager && m_localDataManager->transition(issue, status))
            return true;
        if (issue->status() == status)
            return true;
    }
    return false;
}

bool KanbanColumnInteractor::canMoveToBacklog(Board *board) const
{
    if (!board || !m_remoteDataManager)
        return false;
    const auto type = accountType();
    if (!type)
        return false;
    // A board with sprints can move issues to the backlog on either account type. Without them,
    // cloud goes by the board's backlog flag and the other type by a backlog column id, where 0
    // means none.
    if (board->isSprintEnabled())
        return true;
    return *type == AccountType::cloud ? board->isBacklogEnabled() : board->backlogColumnId() != 0;
}

Issue *KanbanColumnInteractor::createPendingIssue(Column *column, Project *project, IssueType *issueType)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context || !column)
        return nullptr;
    Issue *issue = Issue::insertNew(*context);
    issue->setLexoRank(LexoRank::minCharacter);
    issue->setSummary(QString());
    issue->setColumns({ column });
    // This flag marks the issue as pending: deletePendingIssue() requires it, IssueArrayController
    // puts such an issue first, and IssueRankRequest leaves it out.
    issue->setIsBeingCreated(true);
    issue->setProject(project);
    issue->setIssueType(issueType);
    issue->setCreatedAt(QDateTime::currentDateTimeUtc());
    saveContextLater(context);
    return issue;
}

void KanbanColumnInteractor::createIssue(Issue *pendingIssue, const CreateIssueOperation::Fields &fields,
    Board *board, Sprint *sprint, Status *status, Column *column)
{
    const auto presenter = m_presenter.lock();
    if (!m_localDataManager) {
        // The presenter is told even though no request was made, so that it does not wait for an
        // answer.
        if (presenter)
            presenter->didFail(defaultTitled(noContextText()), Kind::createNewIssue);
        return;
    }
    ManagedObjectContext *worker = m_localDataManager->workerManagedObjectContext();
    if (!m_remoteDataManager)
        return;
    // The request may outlive the interactor, so the callback holds it weakly and does nothing
    // once it is gone.
    std::weak_ptr<KanbanColumnInteractor> weakSelf = weak_from_this();
    m_remoteDataManager->createIssue(pendingIssue, fields,
        board ? std::optional<qint64>(board->id()) : std::nullopt,
        sprint ? std::optional<qint64>(sprint->id()) : std::nullopt, status, column, worker,
        [weakSelf](Kind kind, std::optional<ZuvoDataKitError> error) {
            const auto self = weakSelf.lock();
            // Only errors are handled in this callback; a created issue is reported through
            // didCreateIssue().
            if (!self || !error)
                return;
            if (const auto presenter = self->m_presenter.lock())
                presenter->didFail(*error, kind);
        });
}

void KanbanColumnInteractor::cancelIssueCreation()
{
    if (m_remoteDataManager)
        m_remoteDataManager->cancelIssueCreation();
}

void KanbanColumnInteractor::transition(
    Issue *issue, Status *status, Column *column, KanbanColumnOperationCompletion completion)
{
    const bool hasTransition = m_localDataManager && m_localDataManager->transition(issue, status);
    if (!hasTransition) {
        // A missing transition is no error when the issue is already in that status, compared by
        // id: the completion then gets no error and no request is sent. In both cases it runs
        // before this method returns.
        const bool alreadyThere = issue && status && issue->status() && issue->status()->id() == status->id();
        if (completion)
            completion(Kind::transitionIssue,
                alreadyThere ? std::nullopt : std::optional(defaultTitled(noTransitionText())));
        return;
    }
    if (m_remoteDataManager)
        m_remoteDataManager->transition(
            issue, status, column, m_localDataManager->mainManagedObjectContext(), std::move(completion));
}

// Returns false only when there is no remote data manager, and the completion is then not called.
// With no usable rank field the answer is an error given at once, and the result is still true
// because the call has been answered.
bool KanbanColumnInteractor::rank(const QList<Issue *> &issues, Issue *before, Issue *after,
    const std::optional<QString> &rankCustomFieldKey, KanbanColumnAnswerCompletion completion)
{
    const auto fieldId = IssueActions::rankCustomFieldId(rankCustomFieldKey);
    if (!fieldId) {
        if (completion)
            completion(IssueActions::rankKeyNotDefined());
        return true;
    }
    if (!m_remoteDataManager)
        return false;
    m_remoteDataManager->rank(issues, before, after, *fieldId, std::move(completion));
    return true;
}

// Returns the number of answers the presenter gets, so that it can balance its loader. 0 means
// that nothing was started and no answer will come.
int KanbanColumnInteractor::moveToBacklog(const QList<Issue *> &issues, Board *board)
{
    if (!m_remoteDataManager || !board || issues.isEmpty())
        return 0;
    const auto type = accountType();
    if (!type)
        return 0;
    if (*type == AccountType::cloud) {
        // For a cloud account all issues go in a single request, whatever their sprints.
        m_remoteDataManager->cloudMoveToBacklog(issues, board);
        return 1;
    }
    if (board->isSprintEnabled()) {
        // One request per sprint, in the order the sprints are first met.
        QList<Sprint *> sprints;
        // Runs parallel to the list of sprints: the group at a position holds the issues of the
        // sprint at the same position.
        QList<QList<Issue *>> groups;
        QList<Issue *> remaining;
        for (Issue *issue : issues) {
            Sprint *sprint = issue->sprint();
            if (!sprint) {
                remaining.append(issue);
                continue;
            }
            qsizetype group = -1;
            for (qsizetype i = 0; i < sprints.size(); ++i) {
                // Sprints are matched by id, not by pointer.
                if (sprints.at(i)->id() == sprint->id())
                    group = i;
            }
            if (group < 0) {
                sprints.append(sprint);
                groups.append(QList<Issue *>());
                group = sprints.size() - 1;
            }
            groups[group].append(issue);
        }
        for (qsizetype i = 0; i < sprints.size(); ++i)
            m_remoteDataManager->serverMoveToBacklog(groups.at(i), sprints.at(i)->id(), board);
        // Issues 1 and 3 in one sprint, 2 in another and 4 in none give two requests, for 1 and 3
        // and for 2, plus one failure report about 4: the result is 3.
        int reports = int(sprints.size());
        if (!remaining.isEmpty()) {
            QStringList lines { issuesNotMovedText() };
            for (const Issue *issue : std::as_const(remaining)) {
                // An issue without a key has nothing to be named by and is left out of the text.
                if (!issue->key().isEmpty())
                    lines.append(issue->key());
            }
            ++reports;
            // This report reaches the presenter before the method returns, so the count covers an
            // answer already given.
            if (const auto presenter = m_presenter.lock())
                presenter->didFail(defaultTitled(lines.join(QLatin1Char('\n'))));
        }
        return reports;
    }
    if (board->backlogColumnId() != 0) {
        m_remoteDataManager->serverMoveToBacklogColumn(issues, board->backlogColumnId(), board);
        return 1;
    }
    if (const auto presenter = m_presenter.lock())
        presenter->didFail(defaultTitled(noBacklogText()));
    // The failure just reported is the one answer counted here.
    return 1;
}

int KanbanColumnInteractor::deleteIssues(const QList<Issue *> &issues)
{
    if (!m_remoteDataManager)
        return 0;
    for (Issue *issue : issues)
        m_remoteDataManager->deleteIssue(issue);
    // One request goes out per issue, and each is answered on its own by didDeleteIssue() or
    // didFailToDeleteIssue().
    return int(issues.size());
}

void KanbanColumnInteractor::didCreateIssue(const ObjectId &objectID, ConcurrentOperation::Kind kind)
{
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    ManagedObjectContext *context = mainManagedObjectContext();
    // The issue comes as an id and is looked up in the main context, the one whose objects the
    // presenter is given.
    auto *issue = context ? dynamic_cast<Issue *>(context->existingObject(objectID)) : nullptr;
    // An issue that cannot be found there, or is already deleted, is reported as a failure, so the
    // presenter gets an answer either way.
    if (issue && !issue->isDeleted())
        presenter->didFinish(issue, kind);
    else
        presenter->didFail(defaultTitled(QStringLiteral("The issue hasn't been created")), kind);
}

void KanbanColumnInteractor::didCreateIssueNotKept(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didCreateIssueNotKept(error);
}

void KanbanColumnInteractor::didFailToCreateIssue(
    const ZuvoDataKitError &error, ConcurrentOperation::Kind kind)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFail(error, kind);
}

void KanbanColumnInteractor::didDeleteIssue(Issue *issue)
{
    // The presenter hears of every answer, so that it hides the loader once for each.
    IssueActions::removeDeletedIssue(mainManagedObjectContext(), issue);
    if (const auto presenter = m_presenter.lock())
        presenter->didDelete(issue);
}

void KanbanColumnInteractor::didFailToDeleteIssue(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFailToDelete(error);
}

void KanbanColumnInteractor::didMoveIssuesToBacklog(const QList<Issue *> &issues, Board *board)
{
    if (board) {
        // A copy of the set, which stays the same while the issues are taken out of the columns.
        const QSet<Column *> boardColumns = board->columns();
        const bool sprintBoard = board->isSprintEnabled();
        for (Issue *issue : issues) {
            // A subtask keeps its columns and its sprint, but the second loop still adds it to the
            // backlog.
            if (issue->isSubtask())
                continue;
            // Only this board's columns are taken away; an issue keeps its place in the columns of
            // other boards.
            for (Column *column : boardColumns)
                issue->removeFromColumns(column);
            if (sprintBoard)
                issue->setSprint(nullptr);
        }
        for (Issue *issue : issues)
            board->addToBacklog(issue);
    }
    // Sent last, so that the presenter finds the issues already moved, and sent without a board
    // too, since the answer still counts.
    if (const auto presenter = m_presenter.lock())
        presenter->didMoveToBacklog(issues);
}

void KanbanColumnInteractor::didFailToMoveIssuesToBacklog(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFail(error);
}
