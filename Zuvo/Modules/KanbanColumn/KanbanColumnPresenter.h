#pragma once

#include "IssueCollections/LoaderShowings.h"
#include "IssueCollections/IssueRankQueue.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterProtocol.h"
#include "Modules/KanbanColumn/KanbanColumnProtocols.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenterDelegate.h"
#include "Modules/PickStatusWindow/PickStatusWindowWireframeDelegate.h"
#include "Persistence/ManagedObject.h"
#include "Persistence/SortDescriptor.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class KanbanMainWindowPresenterProtocol;
class KanbanPresenterDelegate;
class NewIssueTableCellPresenterProtocol;
class QuickFiltersTitlebarPresenterProtocol;
struct ObjectsDidChangeNotification;

// The presenter of one board column. It owns the array controller of the column's issues
// (the issues whose columns hold the column, sorted by the window's sort choice or by
// rank), filters them by the window's quick filters, sprints, assignees and search text
// (the pending issue of the new-issue row always passes), hands the table each row's
// issue and card, re-measures the rows of changed issues and hands the arrow keys to the
// neighbouring columns. It carries the drags into, out of and within the column, the
// new-issue row, the moves to the backlog and the deletions.
//
// The window reaches it through weak links: the board presenter (its delegate), the
// central view presenter above that and the main window presenter above that; a step
// whose link is gone is skipped. Main thread only.
// KanbanColumnPresenter.cpp holds the issues, filters and cards; the drags between columns,
// the reordering within one and the column's own actions stand in the files named for them.
class KanbanColumnPresenter final : public KanbanColumnPresenterProtocol,
                                    public KanbanColumnInteractorOutputProtocol,
                                    public NewIssueTableCellPresenterDelegate,
                                    public PickStatusWindowWireframeDelegate,
                                    public std::enable_shared_from_this<KanbanColumnPresenter>
{
public:
    // What a card shows besides its summary and key, from the four card settings.
    struct CardOptions
    {
        bool showEpics = true;
        bool showLabels = true;
        bool showDueDate = false;
        bool showPriority = true;
        bool operator==(const CardOptions &) const = default;
    };
    using CellViewModelFactory = std::function<std::shared_ptr<IssueCardTableCellViewModel>(
        Issue *issue, const CardOptions &options)>;
    using SettingReader = std::function<QVariant(const QString &key)>;

    static inline const QString rankKeyPath = QStringLiteral("lexoRank");

    KanbanColumnPresenter(Column *column, Board *board, SettingReader settings = settingsReader());
    ~KanbanColumnPresenter() override;

    // The program's settings, with their registered defaults.
    static SettingReader settingsReader();

    // The view controller is used while it exists.
    void setViewController(KanbanColumnViewControllerProtocol *viewController, QObject *object);
    KanbanColumnViewControllerProtocol *viewController() const;
    void setInteractor(std::shared_ptr<KanbanColumnInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    const std::shared_ptr<KanbanColumnInteractorInputProtocol> &interactor() const { return m_interactor; }
    void setWireframe(std::shared_ptr<KanbanColumnWireframeProtocol> wireframe)
    {
        m_wireframe = std::move(wireframe);
    }
    void setNewIssueTableCellPresenter(std::shared_ptr<NewIssueTableCellPresenterProtocol> presenter)
    {
        m_newIssueTableCellPresenter = std::move(presenter);
    }
    QObject *newIssueRowView() const override;
    void setDelegate(const std::weak_ptr<KanbanColumnPresenterDelegate> &delegate) { m_delegate = delegate; }
    // Makes the card view model of a row; without one, rows have no view model.
    void setCellViewModelFactory(CellViewModelFactory factory)
    {
        m_cellViewModelFactory = std::move(factory);
    }

    // Two presenters are equal when they show the same column.
    bool operator==(const KanbanColumnPresenter &other) const { return m_column == other.m_column; }

    Column *column() const override { return m_column; }
    Board *board() const override { return m_board; }
    // Made on first use: the main context, the column's issues, the window's sort or rank.
    IssueArrayController *arrayController() override;
    std::shared_ptr<KanbanColumnPresenterDelegate> delegate() const override { return m_delegate.lock(); }

    std::optional<QString> searchText() const override;
    QList<QuickFilter *> selectedQuickFilters() const override;
    std::optional<QList<Sprint *>> selectedSprints() const override;
    std::optional<QStringList> selectedAssignees() const override;
    User *currentUser() const override;
    Issue *issuesBeingCreated() const override;

    void viewDidLoad() override;
    bool canCreateIssue() const override;
    void addIssue() override;
    bool isIssueBeingCreated(int row) const override;
    Issue *issue(int row) const override;
    std::shared_ptr<IssueCardTableCellViewModel> cellViewModel(int row) const override;
    CardOptions cardOptions() const;
    bool selectIssue(int visiblePosition) override;
    void handleKeyDown(int key) override;
    // A quick filter whose query does not convert or parse is left out, and logged.
    void filterIssues(const QList<QuickFilter *> &quickFilters, const std::optional<QList<Sprint *>> &sprints,
        const std::optional<QString> &searchText, const std::optional<QStringList> &assignees,
        User *currentUser) override;
    // The rows of changed issues are measured anew; the rows themselves follow the context
    // in the array controller, inserted and deleted issues included.
    void contextDidChange(const ObjectsDidChangeNotification &note);

    const std::optional<QList<int>> &dragSourceRowIndexes() const override { return m_dragSourceRowIndexes; }
    void setDragSourceRowIndexes(const std::optional<QList<int>> &rows) override
    {
        m_dragSourceRowIndexes = rows;
    }
    // The pending issue is never dragged.
    void writeIssues(const QList<int> &rows, QMimeData *pasteboard) override;
    // True only when the drop changes something: a drag from a table of this program whose
    // issues can all end in one of the column's statuses (a status reached by a transition
    // or already theirs), or, for a drag within the column, a reorder under rank sorting.
    bool validateDrop(const QMimeData *pasteboard, const QObject *source) override;
    std::optional<QList<Issue *>> issues(const QMimeData *pasteboard) override;
    // The statuses that every issue reaches by a transition, in the order first met.
    QList<Status *> statusesReachable(const QList<Issue *> &issues) const;
    // The column's statuses in which every issue can end: reached by a transition or its
    // own already; in the order first met.
    QList<Status *> moveCandidates(const QList<Issue *> &issues) const;
    void moveIssues(const QList<Issue *> &issues, int row, Column *fromColumn) override;
    // The issues join the column at the row, in their order; under rank sorting they get
    // ranks between their new neighbours, sent to the server after the transitions.
    void moveIssues(const QList<Issue *> &issues, Status *status, int row, Column *fromColumn);
    // Under rank sorting only: the issues get ranks between the cards around the drop
    // row, in their order, their subtasks in the column follow them, and the server
    // hears of the new places. With any other sort nothing changes.
    void reorderIssues(const QList<Issue *> &issues, int sourceRow, int targetRow) override;
    // One rank request for every run of moved issues that stand together in the arranged
    // issues: after the issue above the run, or before the one below it when the run is
    // at the top. A neighbour that its parent places is stood in for by that parent (by its
    // nearest sibling for a moved subtask), so that the server's ranks order the cards as
    // the column shows them. The requests go out one after the other.
    void sendRank(const QList<Issue *> &moved, const QList<Issue *> &arranged);
    void dragEnded() override;
    bool isSortedByRank();

    bool canMoveIssuesToBacklog() const override;
    void moveIssuesToBacklog(const QList<int> &rows) override;
    void confirmDelete(const QList<int> &rows) override;
    void deleteIssues(const QList<Issue *> &issues) override;
    Sprint *sprintForNewIssue() const;
    Board *boardForNewIssue() const;

    void didFail(const ZuvoDataKitError &error, ConcurrentOperation::Kind kind) override;
    void didFinish(Issue *issue, ConcurrentOperation::Kind kind) override;
    void didCreateIssueNotKept(const ZuvoDataKitError &error) override;
    void didDelete(Issue *issue) override;
    void didFailToDelete(const ZuvoDataKitError &error) override;
    void didFail(const ZuvoDataKitError &error) override;
    void didMoveToBacklog(const QList<Issue *> &issues) override;
    void didRank();

    void newIssueTableCellDidChangeHeight() override;
    void newIssueTableCellDidCancel() override;
    void newIssueTableCellDidCreate(const QHash<IssueField, QVariant> &fields) override;

    void pickStatusWindowDidPick(
        const QList<Issue *> &issues, Status *status, int row, Column *fromColumn) override;
    void pickStatusWindowDidCancel() override;

private:

    std::shared_ptr<KanbanMainWindowPresenterProtocol> mainWindowPresenter() const;
    std::shared_ptr<QuickFiltersTitlebarPresenterProtocol> quickFilterPresenter() const;

    // The window's loader, shown through the chain and hidden on the window that showed
    // it; never hidden more often than this presenter showed it.
    void showLoader();
    void hideLoader();
    // Shows the loader for a request that sends reports (it answers how many): once per report.
    void showLoaderForReports(const std::function<int()> &send);

    void refilter();
    // The row's issue is the column's while the column shows it: no tidy of issues left
    // being created takes it (a project's synchronisation, a project's backlog).
    void holdPendingIssue();
    QList<Status *> columnStatuses() const;
    QList<Issue *> issuesAtRows(const QList<int> &rows) const;
    void transitionDidFail(const ZuvoDataKitError &error);
    void sendNextRank();
    void rankDidAnswer(const std::optional<ZuvoDataKitError> &error);
    // The issue's rank, none when it has none.
    static std::optional<QString> rankOf(const Issue *issue);

    Column *m_column;
    Board *m_board;
    SettingReader m_settings;
    QPointer<QObject> m_viewControllerObject;
    KanbanColumnViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<KanbanColumnInteractorInputProtocol> m_interactor;
    std::shared_ptr<KanbanColumnWireframeProtocol> m_wireframe;
    std::shared_ptr<NewIssueTableCellPresenterProtocol> m_newIssueTableCellPresenter;
    std::weak_ptr<KanbanColumnPresenterDelegate> m_delegate;
    CellViewModelFactory m_cellViewModelFactory;
    std::optional<QList<int>> m_dragSourceRowIndexes;
    std::unique_ptr<IssueArrayController> m_arrayController;
    QMetaObject::Connection m_contextConnection;
    // A created issue whose report came before its changes reached this store: scrolled
    // into view once it leaves the new-issue row for its place.
    Issue *m_createdIssueToReveal = nullptr;
    const Issue *m_heldPendingIssue = nullptr;
    IssueRankQueue m_rankRequests;
    LoaderShowings<KanbanMainWindowPresenterProtocol> m_loaders;
};
