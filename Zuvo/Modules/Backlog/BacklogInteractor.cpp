/*
 * Carries out the backlog's moves, ranking and deletions, and the creation of an issue from the
 * inline row. A request goes to the remote data manager; its answer comes back through the "did"
 * methods, which bring the local issues in line where needed and then tell the presenter. The
 * methods that move, rank or delete return the number of answers to wait for, and a failure
 * reported on the spot counts as one. The presenter is held weakly and locked for each use, so an
 * answer that comes after it is gone is dropped.
 */
#include "Modules/Backlog/BacklogInteractor.h"

#include "Accounts/AccountManagerService.h"
#include "Accounts/Accounts.h"
#include "IssueCollections/IssueActions.h"
#include "Model/Account.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/CustomField.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Priority.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/IssueCreationRegistry.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/ContextSaveBlocks.h"
#include "Support/DataKitStrings.h"

#include <QDateTime>

#include <algorithm>

namespace {

ZuvoDataKitError defaultTitled(const QString &message)
{
    return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(), message);
}

// Keeps the order of the input; a sprint in any state but these two drops out.
QList<Sprint *> activeOrFuture(const QList<Sprint *> &sprints)
{
    QList<Sprint *> kept;
    for (Sprint *sprint : sprints) {
        if (sprint->state() == u"active" || sprint->state() == u"future")
            kept.append(sprint);
    }
    return kept;
}

// A QSet has no dependable order. Sorting by id makes the code that takes the first match pick the
// same object each time.
template<class T> QList<T *> byId(const QSet<T *> &objects)
{
    QList<T *> sorted(objects.cbegin(), objects.cend());
    std::sort(sorted.begin(), sorted.end(), [](const T *a, const T *b) { return a->id() < b->id(); });
    return sorted;
}

// Looks a field up by its system name. A field with an empty key is passed over, because the
// caller needs the key to address it in a request.
std::optional<QString> fieldKey(const std::optional<QList<CustomField *>> &fields, const QString &system)
{
    if (!fields)
        return std::nullopt;
    for (const CustomField *field : *fields) {
        if (field->system() == system && !field->key().isEmpty())
            return field->key();
    }
    return std::nullopt;
}

} // namespace

ManagedObjectContext *BacklogInteractor::mainManagedObjectContext() const
{
    return m_localDataManager ? m_localDataManager->mainManagedObjectContext() : nullptr;
}

User *BacklogInteractor::currentUser() const
{
    const auto client = m_remoteDataManager ? m_remoteDataManager->jiraAPIClient() : nullptr;
    return Accounts::currentUser(client ? client->accountManager().get() : nullptr);
}

// Empty when any link of the chain to the account manager is missing, as well as when the manager
// knows no type. moveToBoard then sends nothing.
std::optional<AccountType> BacklogInteractor::accountType() const
{
    const auto client = m_remoteDataManager ? m_remoteDataManager->jiraAPIClient() : nullptr;
    const auto manager = client ? client->accountManager() : nullptr;
    return manager ? manager->currentAccountType() : std::nullopt;
}

// No board gives an empty optional, while a board without active or future sprints gives an empty
// list, so a caller can tell the two apart.
std::optional<QList<Sprint *>> BacklogInteractor::sprints(Board *board) const
{
    if (!board)
        return std::nullopt;
    return activeOrFuture(board->sprintsAsArray());
}

std::optional<QList<Sprint *>> BacklogInteractor::sprints(Project *project) const
{
    if (!project)
        return std::nullopt;
    QList<Sprint *> all;
    for (Board *board : byId(project->boards())) {
        for (Sprint *sprint : board->sprintsAsArray()) {
            // Two boards of a project can share a sprint, which must appear once only.
            if (!all.contains(sprint))
                all.append(sprint);
        }
    }
    return activeOrFuture(all);
}

// MARK: - Moves

int BacklogInteractor::moveToBoard(const QList<Issue *> &issues, Board *board)
{
    if (!m_remoteDataManager || !board || issues.isEmpty())
        return 0;
    const auto type = accountType();
    if (!type)
        return 0;
    // A cloud account moves issues to the board as such. For the other types the request names a
    // column, which is chosen below.
    if (*type == AccountType::cloud) {
        m_remoteDataManager->moveToBoard(issues, board);
        return 1;
    }
    QList<Column *> columns = board->columns().values();
    // Nothing is sent in this case, yet the failure is an answer of its own, hence the 1. The
    // return also keeps the search below from dereferencing the end of an empty list.
    if (columns.isEmpty()) {
        if (const auto presenter = m_presenter.lock()) {
            //% "This board has no column to move the issues to."
            presenter->didFailToMoveToBoard(defaultTitled(DataKitStrings::localized(
                QT_TRID_NOOP("BacklogInteractor_move_to_board_no_column"), "This board has no column to move the issues to.")));
        }
        return 1;
    }
    // The first column is the one with the lowest order, not the lowest id: orders 2, 0 and 1 pick
    // the column with 0.
    const Column *first = *std::min_element(columns.cbegin(), columns.cend(),
        [](const Column *a, const Column *b) { return a->order() < b->order(); });
    m_remoteDataManager->moveToBoard(issues, first->id(), board);
    return 1;
}

int BacklogInteractor::moveToSprint(const QList<Issue *> &issues, qint64 sprintId, Board *board)
{
    if (issues.isEmpty())
        return 0;
    Sprint *sprint = IssueActions::sprint(sprintId, mainManagedObjectContext());
    if (!sprint) {
        if (const auto presenter = m_presenter.lock())
            presenter->didFailToMoveToSprint(IssueActions::sprintNotFound());
        return 1;
    }
    if (!m_remoteDataManager)
        return 0;
    // Groups the issues by the sprint they are in now. Issues from sprints A, B and A give two
    // entries, A with two issues and B with one; issues without a sprint share an entry whose
    // sprint is null.
    BacklogPreviousSprints previous;
    for (Issue *issue : issues) {
        const auto group = std::find_if(previous.begin(), previous.end(),
            [issue](const BacklogPreviousSprint &entry) { return entry.sprint == issue->sprint(); });
        if (group == previous.end())
            previous.append(BacklogPreviousSprint { issue->sprint(), { issue } });
        else
            group->issues.append(issue);
    }
    // The issues change sprint at once, ahead of the answer. The grouping has to come before this,
    // or it would record the new sprint and didFailToMoveToSprint would have nothing to go back
    // to.
    for (Issue *issue : issues)
        issue->setSprint(sprint);
    m_remoteDataManager->moveToSprint(issues, sprint, board, previous);
    return 1;
}

std::optional<QString> BacklogInteractor::sprintFieldKey(Issue *issue)
{
    if (!issue)
        return std::nullopt;
    const QString system = QStringLiteral("sprint");
    // Edit fields that are loaded but lack the sprint field lead on to the create fields too, just
    // like edit fields that are not loaded.
    if (auto key = fieldKey(issue->editMetas(), system))
        return key;
    // The edit screen is read with an issue's details; the create screen comes with every
    // synchronisation of the board, and names the same field.
    return fieldKey(issue->createMetas(), system);
}

int BacklogInteractor::moveToBacklog(const QList<Issue *> &issues, qint64 sprintId)
{
    if (issues.isEmpty())
        return 0;
    const auto presenter = m_presenter.lock();
    Sprint *sprint = IssueActions::sprint(sprintId, mainManagedObjectContext());
    if (!sprint) {
        if (presenter)
            presenter->didFailToMoveToBacklog(IssueActions::sprintNotFound());
        return 1;
    }
    // The key found for the first issue serves for the whole list, so a missing key stops the move
    // before any request goes out.
    const auto key = sprintFieldKey(issues.first());
    if (!key) {
        if (presenter) {
            //% "The sprint field of this issue is not known yet. Open the issue, then try again."
            presenter->didFailToMoveToBacklog(defaultTitled(
                DataKitStrings::localized(QT_TRID_NOOP("BacklogInteractor_move_to_sprint_error_key_not_found"),
                    "The sprint field of this issue is not known yet. Open the issue, then try again.")));
        }
        return 1;
    }
    if (!m_remoteDataManager)
        return 0;
    // One request for each issue, so five issues return 5. Unlike moveToSprint, this leaves the
    // issues' sprint alone; didClearSprint empties it once the answer is in.
    for (Issue *issue : issues)
        m_remoteDataManager->clearSprint(issue, *key, sprint);
    return int(issues.size());
}

int BacklogInteractor::rank(
    const QList<Issue *> &issues, Issue *before, Issue *after, const std::optional<QString> &rankCustomFieldKey)
{
    if (issues.isEmpty())
        return 0;
    const auto fieldId = IssueActions::rankCustomFieldId(rankCustomFieldKey);
    if (!fieldId) {
        if (const auto presenter = m_presenter.lock())
            presenter->didFailToRank(IssueActions::rankKeyNotDefined());
        return 1;
    }
    if (!m_remoteDataManager)
        return 0;
    // A request has one anchor. If both are given, the issue to rank before wins and the other is
    // ignored.
    if (before)
        m_remoteDataManager->rank(issues, before, nullptr, *fieldId);
    else
        m_remoteDataManager->rank(issues, nullptr, after, *fieldId);
    return 1;
}

int BacklogInteractor::deleteIssues(const QList<Issue *> &issues)
{
    if (!m_remoteDataManager)
        return 0;
    // Nothing is removed locally yet; didDelete does that for each issue the server has deleted.
    // An empty list sends nothing and returns 0.
    for (Issue *issue : issues)
        m_remoteDataManager->deleteIssue(issue);
    return int(issues.size());
}

// MARK: - The issue of the inline row

Issue *BacklogInteractor::insertPendingIssue()
{
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context)
        return nullptr;
    Issue *issue = Issue::insertNew(*context);
    // The flag keeps the new issue out of the backlog's fetches, except for the one that is given
    // it as its inline issue.
    issue->setIsBeingCreated(true);
    issue->setSummary(QString());
    issue->setCreatedAt(QDateTime::currentDateTimeUtc());
    return issue;
}

Issue *BacklogInteractor::createPendingIssue(Board *board)
{
    if (!board)
        return nullptr;
    Issue *issue = insertPendingIssue();
    if (!issue)
        return nullptr;
    // Joining the board's backlog is what lets the issue match the board's predicate. A board can
    // cover several projects, and the one with the lowest id is taken: ids 12 and 7 give 7.
    // Without projects the issue has none.
    issue->addToBacklog(board);
    const QList<Project *> projects = byId(board->projects());
    issue->setProject(projects.isEmpty() ? nullptr : projects.first());
    return issue;
}

Issue *BacklogInteractor::createPendingIssue(Project *project)
{
    if (!project)
        return nullptr;
    Issue *issue = insertPendingIssue();
    if (issue)
        issue->setProject(project);
    return issue;
}

void BacklogInteractor::discardPendingIssue(Issue *issue)
{
    ManagedObjectContext *context = mainManagedObjectContext();
    // An issue that no longer has the flag counts as a real one and is left alone, as is one
    // already deleted.
    if (!context || !issue || issue->isDeleted() || !issue->isBeingCreated())
        return;
    // One that reached the disk (its creation had started) leaves it again.
    const bool stored = !issue->objectID().isTemporary();
    context->deleteObject(issue);
    // An issue with a temporary id was never written, so taking it out of the context is enough.
    if (stored)
        saveContextLater(context);
}

// Only gathers the leftovers and changes none of them; what becomes of them is up to the caller.
QList<Issue *> BacklogInteractor::leftoverPendingIssues(Board *board, Project *project)
{
    QList<Issue *> leftovers;
    if (!m_localDataManager)
        return leftovers;
    for (Issue *issue : m_localDataManager->issuesBeingCreated(board, project)) {
        // Whatever a window or a row still holds is theirs, whoever's backlog it matches.
        if (!IssueCreationRegistry::contains(issue->objectID()) && !IssueCreationRegistry::isHeld(issue))
            leftovers.append(issue);
    }
    return leftovers;
}

// Gives the new issue the value its group stands for, borrowed from the first listed issue of that
// group. The group name is compared with the id for a priority or a sprint, and with the name for
// a type or an epic. The returned fields can hold a priority or an epic; a type or sprint is set
// on the issue alone.
BacklogInteractor::Fields BacklogInteractor::applyGroup(
    Issue *pendingIssue, const GroupByMenuItem &groupBy, const QString &groupName, const QList<Issue *> &issues)
{
    Fields fields;
    if (!pendingIssue)
        return fields;
    using Case = GroupByMenuItem::Case;
    // A system value is sent as a map with the id as text: 3 becomes { id: "3" }.
    const auto systemValue = [](qint64 id) {
        return QVariant(QVariantMap { { QStringLiteral("id"), QString::number(id) } });
    };
    for (Issue *issue : issues) {
        // The pending issue cannot tell which value its group has, so it is skipped.
        if (!issue || issue == pendingIssue)
            continue;
        if (groupBy.value() == Case::priority && issue->priority()
            && QString::number(issue->priority()->id()) == groupName) {
            pendingIssue->setPriority(issue->priority());
            fields.insert(IssueField(QStringLiteral("priority"), IssueField::IssueFieldValueType::systemType()),
                systemValue(issue->priority()->id()));
            break;
        }
        if (groupBy.value() == Case::type && issue->issueType() && issue->issueType()->name() == groupName) {
            pendingIssue->setIssueType(issue->issueType());
            break;
        }
        if (groupBy.value() == Case::sprint && issue->sprint() && QString::number(issue->sprint()->id()) == groupName) {
            pendingIssue->setSprint(issue->sprint());
            break;
        }
        if (groupBy.value() == Case::epic && issue->epic() && issue->epic()->name() == groupName) {
            Epic *epic = issue->epic();
            pendingIssue->setEpic(epic);
            // The server takes the epic through the project's epic link field, by key; it
            // knows no field "epic".
            const Project *project = pendingIssue->project();
            // The project must be set before this point, as createPendingIssue does. Without a
            // project or a usable link field the epic is set locally, but no field for it is
            // returned.
            const QSet<CustomField *> candidates = project ? project->customFields() : QSet<CustomField *>();
            for (const CustomField *field : candidates) {
                if (field->custom() == CustomField::Key::Greenhopper::epic() && !field->key().isEmpty()
                    && !epic->key().isEmpty()) {
                    fields.insert(IssueField(field->key(), IssueField::IssueFieldValueType::string()), epic->key());
                    break;
                }
            }
            break;
        }
    }
    // A sprint that holds no issue yet (one just made) has its section on the board too: an
    // issue started there goes into that sprint, not into the backlog.
    if (groupBy.value() == Case::sprint && !pendingIssue->sprint()) {
        // A group name that is not the id of an active or future sprint on these boards leaves the
        // sprint null.
        for (const Board *board : pendingIssue->backlog()) {
            for (Sprint *sprint : board->activeAndFutureSprints()) {
                if (QString::number(sprint->id()) == groupName) {
                    pendingIssue->setSprint(sprint);
                    return fields;
                }
            }
        }
    }
    return fields;
}

void BacklogInteractor::createIssue(Issue *pendingIssue, const Fields &fields)
{
    const auto presenter = m_presenter.lock();
    ManagedObjectContext *context = mainManagedObjectContext();
    if (!context) {
        //% "The local store is not available."
        if (presenter)
            presenter->didFailToCreateIssue(
                defaultTitled(DataKitStrings::localized(QT_TRID_NOOP("Error_no_context"), "The local store is not available.")));
        return;
    }
    if (!m_remoteDataManager || !pendingIssue)
        return;
    // The creation works on the issue in the worker context, which reads it from the store.
    if (const auto error = saveContextIfChanged(context)) {
        if (presenter)
            presenter->didFailToCreateIssue(*error);
        return;
    }
    // The completion can outlive the backlog, so it holds a weak reference and does nothing once
    // the interactor is gone. For this the interactor must be owned by a shared_ptr. Only errors
    // are handled here; a created issue arrives through didCreateIssue.
    std::weak_ptr<BacklogInteractor> weakSelf = weak_from_this();
    // The local data manager needs no check of its own: the context found above came from it.
    m_remoteDataManager->createIssue(pendingIssue, fields, m_localDataManager->workerManagedObjectContext(),
        [weakSelf](ConcurrentOperation::Kind, std::optional<ZuvoDataKitError> error) {
            const auto self = weakSelf.lock();
            if (!self || !error)
                return;
            if (const auto presenter = self->m_presenter.lock())
                presenter->didFailToCreateIssue(*error);
        });
}

void BacklogInteractor::cancelIssueCreation()
{
    if (m_remoteDataManager)
        m_remoteDataManager->cancelIssueCreation();
}

// MARK: - Answers

void BacklogInteractor::addIssue(Issue *issue, std::optional<qint64> columnId, Board *board)
{
    if (!issue || !board)
        return;
    // Without a column id, the first column by id whose statuses include the issue's takes it. The
    // return after a match keeps the issue from joining two columns in one call, and with no match
    // it joins none.
    for (Column *column : byId(board->columns())) {
        const bool matches = columnId ? column->id() == *columnId
                                      : (issue->status() && column->status().contains(issue->status()));
        if (matches) {
            issue->addToColumns(column);
            return;
        }
    }
}

void BacklogInteractor::didMoveToBoard(const QList<Issue *> &issues, Board *board)
{
    // This answer names no column, so each issue goes where its status belongs.
    for (Issue *issue : issues)
        addIssue(issue, std::nullopt, board);
    if (const auto presenter = m_presenter.lock())
        presenter->didMoveToBoard();
}

void BacklogInteractor::didMoveToBoard(const QList<Issue *> &issues, qint64 columnId, Board *board)
{
    // Here the column is named, and it is used whatever the issue's status is.
    for (Issue *issue : issues)
        addIssue(issue, columnId, board);
    if (const auto presenter = m_presenter.lock())
        presenter->didMoveToBoard();
}

// moveToBoard changed no issue ahead of the answer, so there is nothing to put back.
void BacklogInteractor::didFailToMoveToBoard(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFailToMoveToBoard(error);
}

void BacklogInteractor::didMoveToSprint(const QList<Issue *> &issues, Sprint *sprint, Board *board)
{
    for (Issue *issue : issues) {
        // moveToSprint has set the sprint already; setting it again lets the server's answer win
        // over a change made in between.
        if (sprint)
            issue->setSprint(sprint);
        // An issue that joins the active sprint shows on the board.
        if (board && sprint && sprint->state() == u"active" && issue->status())
            addIssue(issue, std::nullopt, board);
    }
    if (const auto presenter = m_presenter.lock())
        presenter->didMoveToSprint(issues);
}

void BacklogInteractor::didFailToMoveToSprint(const ZuvoDataKitError &error, const BacklogPreviousSprints &previousSprints)
{
    // Undoes the early change of moveToSprint. A null sprint is put back as well, which returns
    // those issues to the backlog. This comes before the presenter is told, so that it finds the
    // old state restored.
    for (const BacklogPreviousSprint &previous : previousSprints) {
        for (Issue *issue : previous.issues)
            issue->setSprint(previous.sprint);
    }
    if (const auto presenter = m_presenter.lock())
        presenter->didFailToMoveToSprint(error);
}

void BacklogInteractor::didClearSprint(Issue *issue)
{
    if (issue)
        issue->setSprint(nullptr);
    // Each issue has its own request, so the presenter gets a list of one each time, or an empty
    // list if there is no issue.
    if (const auto presenter = m_presenter.lock())
        presenter->didMoveToBacklog(issue ? QList<Issue *> { issue } : QList<Issue *>());
}

void BacklogInteractor::didFailToClearSprint(Issue *issue, Sprint *sprint, const ZuvoDataKitError &error)
{
    if (issue)
        issue->setSprint(sprint);
    if (const auto presenter = m_presenter.lock())
        presenter->didFailToMoveToBacklog(error);
}

void BacklogInteractor::didRank()
{
    if (const auto presenter = m_presenter.lock())
        presenter->didRank();
}

void BacklogInteractor::didFailToRank(const ZuvoDataKitError &error, const QList<Issue *> &issues)
{
    // rank() changes no local rank, but one set for the drop would stay on the issue although the
    // server refused it. Each issue therefore goes back to its original rank before the presenter
    // hears of the failure.
    for (Issue *issue : issues)
        issue->setLexoRank(issue->originalLexoRank());
    if (const auto presenter = m_presenter.lock())
        presenter->didFailToRank(error);
}

void BacklogInteractor::didDelete(Issue *issue)
{
    // The presenter hears of every answer, so that it hides the loader once for each.
    IssueActions::removeDeletedIssue(mainManagedObjectContext(), issue);
    if (const auto presenter = m_presenter.lock())
        presenter->didDeleteIssue(issue);
}

// deleteIssues removes nothing ahead of the answer, so the issue is still in place and only the
// error is passed on.
void BacklogInteractor::didFailToDelete(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFailToDeleteIssue(error);
}

void BacklogInteractor::didCreateIssue(const ObjectId &objectID)
{
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    ManagedObjectContext *context = mainManagedObjectContext();
    // The creation worked in another context, so the issue comes as an id and is looked up again
    // in the main one. An id that leads to nothing, to another kind of object or to a deleted
    // issue is reported as a failure, so the presenter hears back in each case.
    auto *issue = context ? dynamic_cast<Issue *>(context->existingObject(objectID)) : nullptr;
    if (issue && !issue->isDeleted())
        presenter->didCreateIssue(issue);
    else
        presenter->didFailToCreateIssue(defaultTitled(QStringLiteral("The issue hasn't been created")));
}

void BacklogInteractor::didCreateIssueNotKept(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didCreateIssueNotKept(error);
}

void BacklogInteractor::didFailToCreateIssue(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFailToCreateIssue(error);
}
