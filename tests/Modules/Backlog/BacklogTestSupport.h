#pragma once

#include "../KanbanColumn/KanbanColumnTestSupport.h"

#include "IssueCollections/IssueOutlineModel.h"
#include "Modules/Backlog/BacklogInteractor.h"
#include "Modules/Backlog/BacklogLocalDataManager.h"
#include "Modules/Backlog/BacklogPresenter.h"
#include "Modules/Backlog/BacklogPresenterDelegate.h"
#include "Modules/Backlog/BacklogRemoteDataManager.h"

#include <QObject>

// The doubles and the fixture of the backlog tests, in a namespace of their own so that
// they never meet the other modules' doubles in the one test program.
namespace BacklogTesting {

using KanbanColumnTesting::ContainerStack;
using KanbanColumnTesting::FakeNewIssueRow;
using KanbanColumnTesting::words;

class FakeBacklogView final : public QObject, public BacklogViewControllerProtocol
{
public:
    void bind(IssueOutlineModel *model) override { bound = model; }
    void forgetExpansion() override { ++forgotten; }
    void setHasContent(bool content) override { hasContent = content; }
    void reloadData(Issue *selecting, Issue *revealing) override
    {
        ++reloads;
        lastSelecting = selecting;
        lastRevealing = revealing;
    }
    Issue *selectedItem() const override { return selected; }
    void reloadItem(Issue *issue) override { reloadedItems.append(issue); }
    void select(Issue *issue) override { selected = issue; }
    void deselectAll() override { ++deselects; }
    void collapseAll() override { ++collapses; }
    void expandAll() override { ++expansions; }
    void noteHeightOfRows() override { ++heightNotes; }
    void showDeleteConfirmation(const QString &text, const QList<Issue *> &issues) override
    {
        deleteText = text;
        deleteIssues = issues;
    }
    void showAlert(const QString &title, const QString &message, std::function<void()> = {}) override
    {
        alerts.append({ title, message });
    }
    void handle(const ZuvoDataKitError &error) override { errors.append(error); }

    IssueOutlineModel *bound = nullptr;
    int forgotten = 0;
    std::optional<bool> hasContent;
    int reloads = 0;
    Issue *lastSelecting = nullptr;
    Issue *lastRevealing = nullptr;
    Issue *selected = nullptr;
    QList<Issue *> reloadedItems;
    int deselects = 0;
    int collapses = 0;
    int expansions = 0;
    int heightNotes = 0;
    QString deleteText;
    QList<Issue *> deleteIssues;
    QList<QStringList> alerts;
    QList<ZuvoDataKitError> errors;
};

// The central view and the window behind it: the choices the backlog reads, and what it
// reports. The loader is a count that never goes below zero, as the window keeps it.
class FakeBacklogDelegate final : public BacklogPresenterDelegate
{
public:
    std::optional<SortByMenuItem> sortBy() const override { return sort; }
    std::optional<GroupByMenuItem> groupBy() const override { return group; }
    std::optional<QString> filterText() const override { return text; }
    QList<QuickFilter *> selectedQuickFilters() const override { return quickFilters; }
    std::optional<QList<Sprint *>> selectedSprints() const override { return sprints; }
    std::optional<QStringList> selectedAssignees() const override { return assignees; }
    void showLoader() override
    {
        ++shows;
        ++loader;
    }
    void hideLoader() override
    {
        ++hides;
        loader = std::max(0, loader - 1);
    }
    void selectIssue(Issue *issue) override { selected.append(issue); }
    void openIssueInNewWindow(Issue *issue) override { opened.append(issue); }
    void issueDidDelete(Issue *issue) override { deleted.append(issue); }
    void refreshKanbanColumns() override { ++columnRefreshes; }
    void refreshListIssueDetails(const QList<Issue *> &issues) override { refreshedDetails.append(issues); }

    // As the window starts: rank ascending, sprint ascending.
    std::optional<SortByMenuItem> sort = SortByMenuItem(SortByMenuItem::Case::rank, true);
    std::optional<GroupByMenuItem> group = GroupByMenuItem(GroupByMenuItem::Case::sprint, true);
    std::optional<QString> text;
    QList<QuickFilter *> quickFilters;
    std::optional<QList<Sprint *>> sprints;
    std::optional<QStringList> assignees;
    int shows = 0;
    int hides = 0;
    int loader = 0;
    QList<Issue *> selected;
    QList<Issue *> opened;
    QList<Issue *> deleted;
    int columnRefreshes = 0;
    QList<QList<Issue *>> refreshedDetails;
};

// One backlog module wired as the wireframe wires it, with fakes for the view, the inline
// row and the central view above.
struct BacklogModule
{
    std::shared_ptr<BacklogPresenter> presenter;
    std::shared_ptr<BacklogInteractor> interactor;
    std::shared_ptr<BacklogRemoteDataManager> remote;
    std::unique_ptr<FakeBacklogView> view = std::make_unique<FakeBacklogView>();
    std::shared_ptr<FakeNewIssueRow> row = std::make_shared<FakeNewIssueRow>();
    std::shared_ptr<FakeBacklogDelegate> delegate = std::make_shared<FakeBacklogDelegate>();

    IssueOutlineModel *results() const { return presenter->results(); }
    // "Title[badge]: KEY KEY | ..." in outline order; "*" for the issue being created.
    QString sections() const;
    QList<Issue *> section(int index) const { return results()->issuesInSection(index); }
};

// A temporary store with the application's model: the project ZUV and its Scrum board 1
// (sprints enabled, rank field customfield_10019) with a closed sprint 11, the active
// sprint 12 "Sprint 8" and the future sprint 13 "Sprint 9", and in its backlog ZUV-1 and
// ZUV-2 in sprint 12, ZUV-3 and ZUV-4 in sprint 13, and ZUV-5, ZUV-6, ZUV-7 in no sprint
// (ranks in key order); ZUV-8 is a subtask of ZUV-5. A recording REST client.
class BacklogTest : public ::testing::Test
{
public:
    void SetUp() override;

    ManagedObjectContext &mainContext() { return *m_container->viewContext(); }
    ManagedObjectContext *workerContext() { return m_container->backgroundContext(); }
    PersistentContainer &container() { return *m_container; }
    void saveMain();
    static void settle(int milliseconds = 20);
    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 5000);

    Issue *makeIssue(qint64 id, const QString &key, const QString &rank, Sprint *sprint);
    Sprint *makeSprint(qint64 id, const QString &name, const QString &state);
    // The issue by its key in the main context.
    Issue *issue(const QString &key);
    // Success for every write the backlog sends.
    void answerWrites();

    BacklogModule makeModule(bool show = true);

    std::shared_ptr<FakeJiraClient> client = std::make_shared<FakeJiraClient>();
    std::shared_ptr<ContainerStack> stack;
    Board *board = nullptr;
    Project *project = nullptr;
    Sprint *closed = nullptr;
    Sprint *active = nullptr;
    Sprint *future = nullptr;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
};

} // namespace BacklogTesting
