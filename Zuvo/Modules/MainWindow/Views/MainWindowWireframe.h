#pragma once

#include "Modules/ContainerWindow/ContainerWindowPresenter.h"
#include "Modules/ContainerWindow/ContainerWindowProtocols.h"
#include "Modules/MainWindow/MainWindowProtocols.h"
#include "Modules/MainWindow/Views/UnsavedEdits.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AbstractWindowController;
class ContainerWindowController;
class QMainWindow;
class EventsPresenterProtocol;
class MainViewPresenterProtocol;
class MainWindowController;
class MainWindowSidebarProtocol;
class QuickFiltersTitlebarPresenterProtocol;
class QWidget;
class ReachabilityProvider;

// The one wireframe of the application's main windows: it builds every main window with
// its child modules, and opens the issue windows, the create-issue window and the sheets
// of a main window. It keeps the controllers of what it opened until they close; the
// issue windows are found again by their issue's key.
class MainWindowWireframe final : public QObject,
                                  public MainWindowWireframeProtocol,
                                  public ContainerWindowPresenterDelegate,
                                  public std::enable_shared_from_this<MainWindowWireframe>
{
    Q_OBJECT

public:
    // The child modules of a main window, and the modules opened in containers. Each has
    // a default; tests and the modules not built yet put their own.
    struct Factories
    {
        std::function<std::shared_ptr<MainWindowSidebarProtocol>(std::shared_ptr<JiraAPIClientProtocol>)> sidebar;
        std::function<std::shared_ptr<QuickFiltersTitlebarPresenterProtocol>()> quickFilters;
        // The central view, with its view controller.
        std::function<std::pair<std::shared_ptr<MainViewPresenterProtocol>, QObject *>(
            std::shared_ptr<JiraAPIClientProtocol>)>
            mainView;
        std::function<std::shared_ptr<EventsPresenterProtocol>(std::shared_ptr<JiraAPIClientProtocol>)> events;
        std::function<std::shared_ptr<IssueDetailPresenterProtocol>(std::shared_ptr<JiraAPIClientProtocol>, bool)>
            issueDetail;
        // Null without a module for it.
        std::function<std::shared_ptr<ReachabilityProvider>()> reachability;
        std::function<std::optional<ContainerWindowPresenter::Child>(std::shared_ptr<JiraAPIClientProtocol>,
            Issue *draft, const QList<QUrl> &files, CreateIssuePresenterDelegate *delegate)>
            createIssue;
        std::function<std::optional<ContainerWindowPresenter::Child>(bool quickFilter, CreateQueryPresenterDelegate *)>
            queryBuilder;
        std::function<std::optional<ContainerWindowPresenter::Child>(Board *, CreateSprintPresenterDelegate *)>
            createSprint;
        // The sign-in module for a sheet (its controller, which owns its window); didSignIn
        // gets the new account.
        std::function<std::shared_ptr<AbstractWindowController>(
            std::shared_ptr<JiraAPIClientProtocol>, std::function<void(Account *)> didSignIn)>
            signInSheet;
        // The store of the windows' data managers; the application's when none is given.
        std::shared_ptr<CoreDataStackService> stack;
        // Usage events and profile properties of every presenter built.
        std::function<void(const QString &)> track;
        std::function<void(const QString &, const QVariant &)> setProfile;
    };

    MainWindowWireframe(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient,
        IssueDetailPresenterDelegate *delegateForIssueWindow, Factories factories = defaultFactories());
    ~MainWindowWireframe() override;

    static Factories defaultFactories();
    Factories &factories() { return m_factories; }

    // A new main window module; its controller is kept until its window closes.
    MainWindowController *createMainWindow(MainWindowPresenterDelegate *delegate);
    // What every new main window gets once it is made (the application's menu bar).
    void setMainWindowPreparer(std::function<void(QMainWindow *)> preparer) { m_prepareWindow = std::move(preparer); }
    QObject *createModule(MainWindowPresenterDelegate *delegate) override;

    std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const override { return m_jiraAPIClient; }
    std::shared_ptr<IssueDetailPresenterProtocol> makeIssueDetailPresenter() override;

    void openIssueWindow(Issue *issue, bool reload) override;
    void openCreateIssueWindow(Issue *draft, const QList<QUrl> &files, CreateIssuePresenterDelegate *delegate) override;
    bool isIssueWindowOpen(Issue *issue) const override;
    void closeIssueWindow(const QString &issueKey) override;
    QList<IssueDetailPresenterProtocol *> issueWindowPresenters() const override;
    // What a quit would lose, in the order the windows opened: the issue details of every
    // window, panes and issue windows, that hold edits not yet saved, and the new issues
    // typed and not created (New Issue windows changed since they opened, backlog rows).
    UnsavedEdits::Unsaved unsavedWork() const;

    void presentSignInSheet(MainWindowControllerProtocol *windowController, std::function<void(Account *)> didSignIn) override;
    void endSignInSheet(MainWindowControllerProtocol *windowController) override;
    void presentJQLBuilder(
        MainWindowControllerProtocol *windowController, bool quickFilter, CreateQueryPresenterDelegate *delegate) override;
    void presentCreateSprint(
        MainWindowControllerProtocol *windowController, Board *board, CreateSprintPresenterDelegate *delegate) override;
    void endContainerSheet(MainWindowControllerProtocol *windowController) override;

    void containerWindowWillClose(QObject *windowController) override;

    // What it keeps open, in the order it opened them.
    QList<QObject *> windowControllers() const;
    // The sheet it began on that window, if it is still up.
    QWidget *signInSheet(MainWindowControllerProtocol *windowController) const;
    QWidget *containerSheet(MainWindowControllerProtocol *windowController) const;

private:
    ContainerWindowController *issueWindowController(const QString &key) const;
    void track(QObject *controller);
    void untrack(QObject *controller);
    void beginSheet(MainWindowControllerProtocol *windowController, ContainerWindowController *container);

    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    IssueDetailPresenterDelegate *m_delegateForIssueWindow = nullptr;
    Factories m_factories;
    std::function<void(QMainWindow *)> m_prepareWindow;
    QList<QPointer<QObject>> m_windowControllers;
    // Per main window controller, the sheets begun on it.
    QHash<QObject *, std::shared_ptr<AbstractWindowController>> m_signInSheets;
    QHash<QObject *, QPointer<ContainerWindowController>> m_containerSheets;
};
