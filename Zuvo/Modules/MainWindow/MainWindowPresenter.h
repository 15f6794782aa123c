#pragma once

#include "IssueCollections/KanbanMainWindowPresenterProtocol.h"
#include "Modules/CreateIssue/CreateIssuePresenterDelegate.h"
#include "Modules/CreateQuery/CreateQueryPresenterDelegate.h"
#include "Modules/CreateSprint/CreateSprintPresenterDelegate.h"
#include "Modules/Events/EventsPresenterDelegate.h"
#include "Modules/IssueDetail/IssueDetailPresenterDelegate.h"
#include "Modules/MainView/MainViewProtocols.h"
#include "Modules/MainWindow/MainWindowProtocols.h"
#include "Modules/MainWindow/SortByGroupByMenu.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterDelegate.h"
#include "Modules/Sidebar/SidebarPresenterDelegate.h"
#include "Services/Debouncer.h"
#include "Services/UserNotificationCenterDelegate.h"

#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class EventsPresenterProtocol;
struct ObjectsDidChangeNotification;
class IssueDetailPresenterProtocol;
class MainWindowSidebarProtocol;
class QuickFiltersTitlebarPresenterProtocol;

// The hub of one main window. It sets the window up with its child modules (sidebar,
// quick-filter bar, central view, activity list), turns a sidebar selection into what the
// central view shows with the title, toolbar and menus to match, and shows an issue chosen
// in a child module in the detail pane 0.2 seconds after the last choice. The detail
// modules of the pane are kept per issue key, at most cacheLimit of them, the least
// recently shown going first; a sidebar selection empties the cache. A module that holds
// edits not yet saved is never dropped but with its window. The board and its
// columns reach the window directly, for its quick-filter bar, filter text and sort.
// MainWindowPresenter.cpp holds the set-up, the selections and the detail pane's cache;
// MainWindowPresenterActions.cpp the toolbar and menu actions and the delegates' answers.
class MainWindowPresenter final : public SidebarPresenterDelegate,
                                  public QuickFiltersTitlebarPresenterDelegate,
                                  public MainViewPresenterDelegate,
                                  public KanbanMainWindowPresenterProtocol,
                                  public EventsPresenterDelegate,
                                  public IssueDetailPresenterDelegate,
                                  public CreateIssuePresenterDelegate,
                                  public CreateQueryPresenterDelegate,
                                  public CreateSprintPresenterDelegate,
                                  public MainWindowInteractorOutputProtocol,
                                  public UserNotificationCenterDelegate,
                                  public std::enable_shared_from_this<MainWindowPresenter>
{
public:
    // Usage events by name ("Select board"), and profile properties.
    using EventTracker = std::function<void(const QString &eventName)>;
    using ProfileSetter = std::function<void(const QString &property, const QVariant &value)>;
    using SettingReader = std::function<QVariant(const QString &key)>;
    using SettingWriter = std::function<void(const QString &key, const QVariant &value)>;

    static inline const QString kanbanIssueDetailWidthKey = QStringLiteral("UserDefaultKeys.kanbanIssueDetailWidth");
    static inline const QString backlogIssueDetailWidthKey = QStringLiteral("UserDefaultKeys.backlogIssueDetailWidth");
    static inline const QString toolbarIsMinimizedKey = QStringLiteral("UserDefaultKeys.toolbarIsMinimized");
    static inline const QString quickFiltersIsHiddenKey = QStringLiteral("UserDefaultKeys.quickFiltersIsHideen");
    static constexpr double defaultIssueDetailWidth = 430;
    static constexpr int selectionDelayMilliseconds = 200;
    // Each kept module keeps its pane, hidden, in the window (and in what a screen reader
    // walks of it): the shown issue and the two before it are kept.
    static constexpr qsizetype cacheLimit = 3;

    MainWindowPresenter();
    ~MainWindowPresenter() override;

    // The wiring, done by the wireframe before the window loads. The window controller is
    // held until its object is destroyed.
    void setDelegate(MainWindowPresenterDelegate *delegate) { m_delegate = delegate; }
    MainWindowPresenterDelegate *delegate() const { return m_delegate; }
    void setWindowController(MainWindowControllerProtocol *controller, QObject *object);
    MainWindowControllerProtocol *windowController() const;
    void setInteractor(std::shared_ptr<MainWindowInteractorInputProtocol> interactor) { m_interactor = std::move(interactor); }
    const std::shared_ptr<MainWindowInteractorInputProtocol> &interactor() const { return m_interactor; }
    // Held weakly: the one wireframe of the application keeps every window's controller,
    // which holds this presenter.
    void setWireframe(const std::shared_ptr<MainWindowWireframeProtocol> &wireframe) { m_wireframe = wireframe; }
    std::shared_ptr<MainWindowWireframeProtocol> wireframe() const { return m_wireframe.lock(); }
    void setSidebarPresenter(std::shared_ptr<MainWindowSidebarProtocol> presenter) { m_sidebar = std::move(presenter); }
    void setQuickFilterPresenter(std::shared_ptr<QuickFiltersTitlebarPresenterProtocol> presenter)
    {
        m_quickFilter = std::move(presenter);
    }
    // The central view with its view controller.
    void setMainViewPresenter(std::shared_ptr<MainViewPresenterProtocol> presenter, QObject *viewController)
    {
        m_mainView = std::move(presenter);
        m_mainViewController = viewController;
    }
    void setEventsPresenter(std::shared_ptr<EventsPresenterProtocol> presenter) { m_events = std::move(presenter); }
    const std::shared_ptr<MainWindowSidebarProtocol> &sidebarPresenter() const { return m_sidebar; }
    std::shared_ptr<QuickFiltersTitlebarPresenterProtocol> quickFilterPresenter() const override
    {
        return m_quickFilter;
    }
    const std::shared_ptr<MainViewPresenterProtocol> &mainViewPresenter() const { return m_mainView; }
    const std::shared_ptr<EventsPresenterProtocol> &eventsPresenter() const { return m_events; }

    void setEventTracker(EventTracker tracker) { m_track = std::move(tracker); }
    void setProfileSetter(ProfileSetter setter) { m_setProfile = std::move(setter); }
    void setSettings(SettingReader reader, SettingWriter writer);

    // Set-up once the window has loaded, and tear-down when it closes.
    void viewDidLoad();
    void windowWillClose();
    // For the signed-in account; null for a connection without a stored account.
    void configure(Account *account);

    // SidebarPresenterDelegate
    void setLoading(bool resetCounter) override { showLoader(resetCounter); }
    void hideLoading() override { hideLoader(); }
    void sidebarDidLoad() override;
    void sidebarDidSelectBoard(Board *board, bool isFavorite) override;
    void sidebarDidSelectProject(Project *project, bool isFavorite) override;
    void sidebarDidSelectIssueList(IssueList *issueList) override;
    void sidebarDidRequestNewIssueList() override;

    // MainViewPresenterDelegate (loader and issueDidDelete below)
    void hideIssueDetail() override;
    void viewModeDidUpdate(bool keepSidebar) override;
    void openIssueWindow(Issue *issue, bool reload) override;
    std::optional<QString> filterText() const override;
    std::optional<SortByMenuItem> sortBy() const override;
    std::optional<GroupByMenuItem> groupBy() const override;
    void selectIssue(Issue *issue) override;
    void refreshIssueDetails(const QList<Issue *> &issues) override;
    void refreshListIssueDetails(const QList<Issue *> &issues) override;
    // KanbanMainWindowPresenterProtocol (the rest as above): the sort menu's choice, and
    // a drag of cards, during which the detail pane keeps its place and width.
    std::optional<SortDescriptor> sortDescriptor() const override;
    void dragDidBegin() override { m_dragUnderWay = true; }
    void dragDidEnd() override;

    // The cache of the detail pane's modules: the one of the issue's key, or of the
    // event's issue key; built (and kept) when there is none yet.
    std::shared_ptr<IssueDetailPresenterProtocol> issueDetailPresenter(Issue *issue, Event *event);
    const std::shared_ptr<IssueDetailPresenterProtocol> &currentIssueDetailPresenter() const
    {
        return m_currentIssueDetailPresenter;
    }
    QList<QString> cachedIssueKeys() const { return m_cacheOrder; }
    // The detail pane's modules, shown or kept, that hold edits not yet saved.
    QList<std::shared_ptr<IssueDetailPresenterProtocol>> unsavedIssueDetails() const;
    // The summaries of new issues typed into this window and not created: the backlog's
    // inline row, which would not come back. (A board column keeps its row in the store
    // and shows it again.)
    QStringList unsavedNewIssues() const;

    // Toolbar and menu actions.
    void refresh();
    // The sidebar fetches the boards and projects again.
    void synchronizeBoardsAndProjects();
    void search(const std::optional<QString> &text);
    // The search field was emptied (its clear button, say): the content shown before the
    // search comes back, with its title and its sort and grouping.
    void endSearch();
    void showBoardView();
    void showBacklogView();
    void storeIssueDetailWidth(double width);
    std::optional<double> issueDetailWidth(const MainViewViewMode &mode) const;
    void setFavourite(bool favourite);
    void hideColumn(const QString &name) { setColumnHidden(name, true); }
    void showColumn(const QString &name) { setColumnHidden(name, false); }
    void showCreateSprint();
    void presentQueryBuilder(bool quickFilter);
    // The toolbar's new issue: a create-issue window of its own.
    void createIssueInNewWindow();
    QList<QString> toolbarDefaultItemIdentifiers() const;
    QList<QString> toolbarAllowedItemIdentifiers() const;
    // The window's sort and group choice, passed on to the central view.
    void sortDidChange(const SortByMenuItem &sortBy, const GroupByMenuItem &groupBy);

    // The loader; not shown while the window's network is down.
    void showLoader(bool resetCounter) override;
    void hideLoader() override;

    // IssueDetailPresenterDelegate
    void openIssue(Issue *issue) override;
    void openIssueInNewWindow(Issue *issue) override;
    void issueDidUpdate(Issue *issue) override;
    void createSubtask(Issue *draft) override;
    void cloneIssue(Issue *draft) override;
    void issueDidDelete(qint64 issueId, const QString &issueKey) override;
    // Also of the central view and the board: deleted from this window, told to every window.
    void issueDidDelete(Issue *issue) override;
    // An issue deleted in any window: its issue window closes, the detail pane lets it go
    // and the central view shows what is left.
    void issueWasDeleted(qint64 issueId, const QString &issueKey);

    // CreateIssuePresenterDelegate
    void didCreateIssue(Issue *issue) override;
    // CreateQueryPresenterDelegate (also the central view's saved search)
    void saveIssueList(const QString &name, const Query &query) override;
    void saveQuickFilter(const QString &name, const Query &query) override;
    void createQueryDidClose() override;
    // CreateSprintPresenterDelegate
    void createSprintDidCreate() override;
    void createSprintDidCancel() override;
    // QuickFiltersTitlebarPresenterDelegate
    void quickFiltersDidChange(const QList<QuickFilter *> &quickFilters, const std::optional<QList<Sprint *>> &sprints,
        const std::optional<QStringList> &assignees, const std::optional<QString> &filterText) override;
    void quickFiltersDidRequestNewQuickFilter() override;
    // EventsPresenterDelegate
    void eventsDidSelectIssue(Event *event) override;
    void eventsUnreadCountDidChange(qint64 count) override;
    // A delivered notification was clicked; an integer "id" selects that event.
    void userNotificationCenterDidActivate(const QString &notificationId, const QVariantMap &userInfo) override;
    // The preferences switched auto-sync or time tracking.
    void hasToggledAutoSync();
    void hasToggledTimeTracking();
    // The sign-in sheet finished with the new account.
    void signInWindowDidSignIn(Account *account);

    // MainWindowInteractorOutputProtocol
    void showError(const ZuvoDataKitError &error) override;
    void didFetchServerVersion(const QString &version) override;
    void connectionDidChange(NetworkConnection connection) override;
    void presentSignInSheet() override;

private:
    void track(const QString &eventName) const;
    QVariant setting(const QString &key) const;
    void showSelectedIssue(Issue *issue);
    std::shared_ptr<IssueDetailPresenterProtocol> makeIssueDetailPresenter(Issue *issue, Event *event);
    void remember(const QString &key, std::shared_ptr<IssueDetailPresenterProtocol> presenter);
    void forget(const QString &key);
    // Empties the cache; a sidebar selection keeps the details that hold unsaved edits.
    void clearIssueDetails(bool keepUnsaved = true);
    // The window with nothing chosen: its own title and the placeholder.
    void showNoSelection();
    // A rename of the list shown retitles the window; its deletion leaves the window empty.
    void shownIssueListDidChange(const ObjectsDidChangeNotification &note);
    void refreshCachedDetails(const QList<Issue *> &issues);
    void setColumnHidden(const QString &name, bool hidden);
    bool isOffline() const;
    SortByGroupByMenu *sortByGroupByMenu() const;
    // The menus take the sort and group choices of the content about to be shown: those
    // last made for it in this window, the defaults the first time. What they held stays
    // with the content shown before, so that one content's choices never reach another.
    void takeChoicesOf(const QString &content);

    MainWindowPresenterDelegate *m_delegate = nullptr;
    QPointer<QObject> m_windowControllerObject;
    MainWindowControllerProtocol *m_windowController = nullptr;
    std::shared_ptr<MainWindowInteractorInputProtocol> m_interactor;
    std::weak_ptr<MainWindowWireframeProtocol> m_wireframe;
    std::shared_ptr<MainWindowSidebarProtocol> m_sidebar;
    std::shared_ptr<QuickFiltersTitlebarPresenterProtocol> m_quickFilter;
    std::shared_ptr<MainViewPresenterProtocol> m_mainView;
    QPointer<QObject> m_mainViewController;
    std::shared_ptr<EventsPresenterProtocol> m_events;
    QHash<QString, std::shared_ptr<IssueDetailPresenterProtocol>> m_issueDetailPresenters;
    // Keys from the least to the most recently shown.
    QList<QString> m_cacheOrder;
    std::shared_ptr<IssueDetailPresenterProtocol> m_currentIssueDetailPresenter;
    std::unique_ptr<Debouncer<Issue *>> m_debounceSelectIssue;
    bool m_dragUnderWay = false;
    // What the detail pane does when the drag ends: shows the issue, or closes (null).
    std::optional<Issue *> m_detailAfterDrag;
    QList<QMetaObject::Connection> m_observations;
    // Whether the board or project chosen last is a favourite, and what a search covers.
    bool m_selectionIsFavorite = false;
    std::optional<MainViewViewMode> m_beforeSearch;
    bool m_beforeSearchIsFavorite = false;
    // The content whose choices the menus hold, and the choices of those shown before.
    QString m_choicesContent;
    QHash<QString, SortByGroupByMenu::Choices> m_contentChoices;

    EventTracker m_track;
    ProfileSetter m_setProfile;
    SettingReader m_readSetting;
    SettingWriter m_writeSetting;
};
