#pragma once

#include "IssueCollections/IssueOutlinePresenterDelegate.h"
#include "Modules/Kanban/KanbanPresenterDelegate.h"
#include "Modules/MainView/MainViewProtocols.h"
#include "Modules/Search/SearchPresenterDelegate.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class BacklogPresenterProtocol;
class IssueListPresenterProtocol;
class KanbanPresenterProtocol;
class QTimer;
class SearchPresenterProtocol;

// Decides what the central area of a main window shows (a board as a Kanban board or as
// its backlog, a project's backlog, an issue list, search results, or a state) and keeps
// it synchronised. A board or project never synchronised gets a full synchronisation,
// with its progress shown step by step; otherwise the content is shown at once and an
// incremental synchronisation runs behind it. The synchronisation ends when its last
// report finds the queue idle: the loader is hidden, the time recorded and the child
// modules loaded. Reports about content that is no longer requested are dropped.
//
// While "UserDefaultKeys.autosync.enabled" is on, a repeating timer of 60 seconds calls
// synchronize() whenever no synchronisation is running; it restarts whenever requested
// content is shown or synchronised. The synchronisations, the timer and the reports are
// defined in MainViewPresenterSynchronisation.cpp.
class MainViewPresenter final : public MainViewPresenterProtocol,
                                public MainViewInteractorOutputProtocol,
                                public KanbanPresenterDelegate,
                                public IssueOutlinePresenterDelegate,
                                public SearchPresenterDelegate,
                                public std::enable_shared_from_this<MainViewPresenter>
{
public:
    using ViewMode = MainViewViewMode;
    using SyncType = MainViewSyncType;
    using SettingReader = std::function<QVariant()>;

    static inline const QString autoSyncKey = QStringLiteral("UserDefaultKeys.autosync.enabled");
    static constexpr int autoSyncIntervalMilliseconds = 60 * 1000;

    explicit MainViewPresenter(SettingReader autoSyncSetting = settingsReader());
    ~MainViewPresenter() override;

    // The stored value of the auto-sync setting.
    static SettingReader settingsReader();
    // Only a Boolean true counts; the settings file's own form of it, the text "true",
    // too. Anything else, a missing value included, is off.
    static bool isOn(const QVariant &value);

    // The view controller is held until it is destroyed. With owned, one that no widget
    // took as its child by then goes with the presenter.
    void setViewController(MainViewViewControllerProtocol *viewController, QObject *object, bool owned = false);
    MainViewViewControllerProtocol *viewController() const;
    void setInteractor(std::shared_ptr<MainViewInteractorInputProtocol> interactor);
    const std::shared_ptr<MainViewInteractorInputProtocol> &interactor() const { return m_interactor; }
    void setKanbanPresenter(std::shared_ptr<KanbanPresenterProtocol> presenter);
    void setBacklogPresenter(std::shared_ptr<BacklogPresenterProtocol> presenter);
    void setSearchPresenter(std::shared_ptr<SearchPresenterProtocol> presenter);
    void setIssueListPresenter(std::shared_ptr<IssueListPresenterProtocol> presenter);
    const std::shared_ptr<KanbanPresenterProtocol> &kanbanPresenter() const { return m_kanban; }
    const std::shared_ptr<BacklogPresenterProtocol> &backlogPresenter() const { return m_backlog; }
    const std::shared_ptr<SearchPresenterProtocol> &searchPresenter() const { return m_search; }
    const std::shared_ptr<IssueListPresenterProtocol> &issueListPresenter() const { return m_issueList; }

    void setDelegate(const std::weak_ptr<MainViewPresenterDelegate> &delegate) override { m_delegate = delegate; }
    void viewDidLoad() override;

    void showBoard(Board *board) override;
    void showProject(Project *project) override;
    void showIssueList(IssueList *issueList) override;
    void search(const QString &text) override;
    void showKanban() override;
    void showBacklog() override;
    void reloadData() override;
    void resetAndResync() override;
    // Brings the requested content up to date: an incremental synchronisation of a board
    // or project, the issue list's one synchronisation. A board or project whose first
    // synchronisation is running is left to it; one that has none and was never
    // synchronised gets its full synchronisation again.
    void synchronize() override;
    void syncShownBoardOrProject() override;
    // As the board's delegate: the window, when it serves the board.
    std::shared_ptr<KanbanMainWindowPresenterProtocol> mainWindowPresenter() const override;
    void openIssueInNewWindow(Issue *issue) override;
    void restoreLastUserRequestViewMode(bool keepSidebar) override;

    MainViewViewMode viewMode() const override { return m_viewMode; }
    // Redraws only when the mode differs from the one shown.
    void setViewMode(const MainViewViewMode &viewMode) override;
    std::optional<MainViewViewMode> lastUserRequestViewMode() const override { return m_lastRequest; }
    void stopAutoSync() override;
    KanbanPresenterProtocol *kanbanModule() const override { return m_kanban.get(); }
    BacklogPresenterProtocol *backlogModule() const override { return m_backlog.get(); }
    // The board's columns filter again with the bar's choices, and sort by the window's
    // sort choice.
    void applyQuickFilters(const QList<QuickFilter *> &quickFilters, const std::optional<QList<Sprint *>> &sprints,
        const std::optional<QStringList> &assignees, const std::optional<QString> &filterText) override;
    void sortDidChange(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy) override;

    // KanbanPresenterDelegate: the backlog beside the board.
    void deselectAllBacklogIssues() override;
    void reloadBacklog() override;

    // IssueOutlinePresenterDelegate (the backlog's, the lists' and the search's): the window's choices and services, while there is a window.
    std::optional<SortByMenuItem> sortBy() const override;
    std::optional<GroupByMenuItem> groupBy() const override;
    std::optional<QString> filterText() const override;
    QList<QuickFilter *> selectedQuickFilters() const override;
    std::optional<QList<Sprint *>> selectedSprints() const override;
    std::optional<QStringList> selectedAssignees() const override;
    void showLoader() override;
    void hideLoader() override;
    // The issue in the detail pane; the board's cards lose their selection.
    void selectIssue(Issue *issue) override;
    void issueDidDelete(Issue *issue) override;
    void refreshKanbanColumns() override;
    void refreshListIssueDetails(const QList<Issue *> &issues) override;

    // SearchPresenterDelegate: a search kept as a list goes to the window; a finished
    // search shows the requested mode again and restarts the automatic synchronisation.
    void saveIssueList(const QString &name, const Query &query) override;
    void searchDidFinish() override;
    std::optional<QList<Sprint *>> searchSprints() const override;

    // The running auto-sync timer, or null.
    QTimer *autoSyncTimer() const;
    void setAutoSyncInterval(int milliseconds) { m_autoSyncInterval = milliseconds; }

    void boardSyncDidProgress(Board *board, qint64 done, qint64 total) override;
    void boardSyncDidComplete(Board *board, SyncType type, MainViewSyncOperation operation) override;
    void boardSyncDidFail(
        Board *board, SyncType type, MainViewSyncOperation operation, const ZuvoDataKitError &error) override;
    void projectSyncDidProgress(Project *project, qint64 done, qint64 total) override;
    void projectSyncDidComplete(Project *project, SyncType type, MainViewSyncOperation operation) override;
    void projectSyncDidFail(
        Project *project, SyncType type, MainViewSyncOperation operation, const ZuvoDataKitError &error) override;
    void issueListSyncDidProgress(qint64 done, qint64 total) override;
    void issueListSyncDidComplete(IssueList *issueList, MainViewSyncOperation operation) override;
    void issueListSyncDidFail(IssueList *issueList, const ZuvoDataKitError &error) override;

private:
    void updateView(const MainViewViewMode &viewMode);
    void contentDidChange(bool keepSidebar);

    bool ownsBoard(Board *board) const;
    bool ownsProject(Project *project) const;
    bool ownsIssueList(IssueList *issueList) const;
    bool queueIsIdle() const;

    void beginFullBoardSync(Board *board);
    void beginFullProjectSync(Project *project);
    void resyncBoard(Board *board);
    void resyncProject(Project *project);
    // A first synchronisation that could not start: say so instead of showing 0 %.
    void firstSyncDidNotStart();
    void noteFailure(MainViewSyncOperation operation);

    void finishBoardSync(Board *board, SyncType type);
    void finishProjectSync(Project *project, SyncType type);
    void finishIssueListSync(IssueList *issueList);
    void refreshBacklog();
    void showError(const ZuvoDataKitError &error);

    // The loader of a synchronisation: its counter set to one.
    void showSyncLoader();
    void flashLoader();

    QPointer<QObject> m_viewControllerObject;
    MainViewViewControllerProtocol *m_viewController = nullptr;
    bool m_ownsViewController = false;
    std::shared_ptr<MainViewInteractorInputProtocol> m_interactor;
    std::weak_ptr<MainViewPresenterDelegate> m_delegate;
    std::optional<MainViewViewMode> m_lastRequest;
    MainViewViewMode m_viewMode = MainViewViewMode::none(MainViewViewState::noSelection());
    std::shared_ptr<KanbanPresenterProtocol> m_kanban;
    std::shared_ptr<BacklogPresenterProtocol> m_backlog;
    std::shared_ptr<SearchPresenterProtocol> m_search;
    std::shared_ptr<IssueListPresenterProtocol> m_issueList;

    SettingReader m_autoSyncSetting;
    std::unique_ptr<QTimer> m_fetchTimer;
    int m_autoSyncInterval = autoSyncIntervalMilliseconds;

    // Whether a step failed, in the synchronisation started last, whose data no later
    // incremental synchronisation brings back (the board's configuration, its column ids,
    // the issues). The board or project then keeps its time of synchronisation (0 after a
    // first one), so that the next synchronisation fetches what this one missed.
    bool m_essentialStepFailed = false;
};
