/*
 * Connects the life cycle object to the program's windows: the life cycle calls in here to show,
 * close or ask something, and menu commands come in from the other side. A menu command looks up
 * the key window at the moment it runs and passes the work to that window's controller or issue
 * presenter, mostly with a beep when there is nothing to act on. Main windows come from a single
 * wireframe, which needs the REST client first. User quits go through quit(), which asks about
 * unsaved work, then terminate(), which lets the life cycle refuse; m_terminating and
 * m_askingToQuit keep these steps from starting twice.
 */
#include "App/AppDelegate.h"

#include "Accounts/AccountManager.h"
#include "Accounts/QtKeychainStore.h"
#include "App/KeyWindow.h"
#include "App/MainMenuController.h"
#include "App/StoreRefusedAlert.h"
#include "App/StoreSetAside.h"
#include "App/TrayIcon.h"
#include "Model/Issue.h"
#include "Modules/ContainerWindow/Views/ContainerWindowControllerProtocol.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowControllerProtocol.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "Modules/MainWindow/Views/UnsavedEdits.h"
#include "Modules/PreferencesWindow/Views/PreferencesWindowController.h"
#include "Modules/PreferencesWindow/Views/PreferencesWindowWireframe.h"
#include "Modules/SignInWindow/Views/SignInWindowController.h"
#include "Modules/SignInWindow/Views/SignInWindowWireframe.h"
#include "Modules/SmartbarWindow/SmartbarWindowPresenter.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowController.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowWireframe.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/FetchBoardsOperation.h"
#include "Operations/FetchProjectsOperation.h"
#include "Operations/OperationQueue.h"
#include "Persistence/PersistenceError.h"
#include "Services/Analytics.h"
#include "Services/ApplicationBadge.h"
#include "Services/DesktopNotificationPoster.h"
#include "Services/LauncherEntry.h"
#include "Services/LogCategories.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Services/UserNotificationCenter.h"
#include "Support/ZuvoDataKitError.h"
#include "UI/AlertSheet.h"
#include "UI/ExternalLink.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QEvent>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {
// Set by the constructor and cleared by the destructor, so shared() gives null outside the
// delegate's lifetime.
AppDelegate *sharedDelegate = nullptr;

void beep()
{
    QApplication::beep();
}

// An empty mode equals neither value, so a window without a view gives false.
bool showsBoard(const std::optional<MenuContext::ViewMode> &mode)
{
    return mode == MenuContext::ViewMode::kanban || mode == MenuContext::ViewMode::backlogBoard;
}
} // namespace

// m_settings is declared before m_lifecycle, so the settings pointer is read before dependencies
// is moved from. The life cycle receives *this while the members declared after it do not exist
// yet; it must not call back until this constructor has ended.
AppDelegate::AppDelegate(AppLifecycle::Dependencies dependencies, QObject *parent)
    : QObject(parent), m_settings(dependencies.settings), m_lifecycle(*this, std::move(dependencies))
{
    sharedDelegate = this;
    // The deleter does nothing because these pointers do not own the delegate; they exist only so
    // that the modules can hold weak pointers to it. Resetting them in the destructor makes those
    // weak pointers expire.
    m_asSignInDelegate = std::shared_ptr<SignInWindowWireframeDelegate>(this, [](SignInWindowWireframeDelegate *) {});
    m_asSmartbarDelegate
        = std::shared_ptr<SmartbarWindowPresenterDelegate>(this, [](SmartbarWindowPresenterDelegate *) {});
}

// The order matters: outside objects that call back into the delegate are detached first, then the
// windows go while the life cycle and the issue window delegate, both members, are still alive.
AppDelegate::~AppDelegate()
{
    // Cleared only if it is still the poster set here, so that one installed later by somebody
    // else stays in place. The menu delegate below is treated the same way.
    if (UserNotificationCenter::defaultCenter().poster() == m_notificationPoster)
        UserNotificationCenter::defaultCenter().setPoster(nullptr);
    if (m_mainMenuController && m_mainMenuController->delegate() == this)
        m_mainMenuController->setDelegate(nullptr);
    // qApp is null once the application object has been destroyed, which can happen before this
    // destructor runs.
    if (qApp)
        qApp->removeEventFilter(this);
    // The controller goes before its delegate pointer, so the Smartbar can still reach the
    // delegate while it is being taken down.
    m_smartbarWindowController.reset();
    m_asSmartbarDelegate.reset();
    // The wireframe's controllers own the main windows.
    m_mainWindowWireframe.reset();
    // Deletes the windows that outlived the wireframe. A window already destroyed has turned its
    // QPointer null, and deleting null does nothing, so no window is deleted twice.
    for (const QPointer<QMainWindow> &window : std::as_const(m_mainWindows))
        delete window.data();
    // Here the delegate pointer goes first: a sign-in module that calls back during its
    // destruction finds its weak pointer expired.
    m_asSignInDelegate.reset();
    m_signInWindowController.reset();
    if (sharedDelegate == this)
        sharedDelegate = nullptr;
}

AppDelegate *AppDelegate::shared()
{
    return sharedDelegate;
}

void AppDelegate::setMainMenuController(MainMenuController *controller)
{
    m_mainMenuController = controller;
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Quitting is decided here (it saves first), whether the last window closed or the
    // session asked.
    QApplication::setQuitOnLastWindowClosed(false);
    // Goes straight to terminate(), so closing the last window does not bring up the question
    // quit() asks. When the windows close as part of terminating, m_terminating makes this call
    // return at once.
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &AppDelegate::terminate);
    // A filter on the application object sees the events of every object in the main thread, which
    // is why eventFilter() checks the watched object first.
    qApp->installEventFilter(this);
    // Only the active and inactive states are passed on; hidden and suspended change nothing here.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_lifecycle.applicationDidBecomeActive();
        else if (state == Qt::ApplicationInactive)
            m_lifecycle.applicationDidResignActive();
    });
    // Done before the life cycle launches, so that a badge count or notification it causes already
    // has somewhere to go.
    startBadgeAndNotifications();
    m_lifecycle.applicationDidFinishLaunching();
}

void AppDelegate::startBadgeAndNotifications()
{
    const QString desktopEntry = QGuiApplication::desktopFileName();
    m_trayIcon = new TrayIcon(this);
    m_trayIcon->setActivationHandler([this] { m_lifecycle.applicationShouldHandleReopen(); });
    // Parented to the delegate like the tray icon, so Qt deletes both with it; the members are
    // QPointers and own nothing.
    m_launcherEntry = new LauncherEntry(desktopEntry, QDBusConnection::sessionBus(), this);
    connect(&ApplicationBadge::shared(), &ApplicationBadge::countChanged, m_launcherEntry.data(), &LauncherEntry::setCount);

    // A click on a notification brings the program forward, and the window that hears it
    // shows the event.
    const auto activated = [this](const QString &identifier) {
        bringFirstMainOrContainerWindowToFront();
        UserNotificationCenter::defaultCenter().activate(identifier);
    };
    m_notificationPoster = std::make_shared<DesktopNotificationPoster>(desktopEntry);
    m_notificationPoster->setActivationHandler(activated);
    // Captures a copy of the QPointer, not this: the notification centre shares ownership of the
    // poster, and if the tray icon has gone by then the notification is dropped.
    m_notificationPoster->setFallback([tray = m_trayIcon](const UserNotification &notification) {
        if (tray)
            tray->showNotification(notification);
    });
    m_trayIcon->setNotificationHandler(activated);
    // The centre holds the same shared pointer as m_notificationPoster, which is what the
    // destructor compares to see whether the poster is still this one.
    UserNotificationCenter::defaultCenter().setPoster(m_notificationPoster);
}

void AppDelegate::handleLaunchArguments(const LaunchArguments &arguments, bool fromLaterLaunch)
{
    if (fromLaterLaunch)
        qCInfo(lcApp).nospace() << "A later launch asks for " << arguments.files.size() << " files"
                                  << (arguments.newIssue ? ", a new issue" : "")
                                  << (arguments.smartbar ? ", the Smartbar" : "");
    // Empty arguments on the first launch do nothing here; from a later launch they count as a
    // request to reopen.
    if (arguments.isEmpty()) {
        if (fromLaterLaunch)
            m_lifecycle.applicationShouldHandleReopen();
        return;
    }
    // The wishes do not exclude each other and run in this order: a launch with two files and the
    // Smartbar opens both files in one call, then shows the Smartbar.
    if (!arguments.files.isEmpty())
        m_lifecycle.openFiles(arguments.files);
    if (arguments.newIssue)
        createIssueInNewWindow();
    if (arguments.smartbar)
        showSmartbar();
}

bool AppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // A request to quit the application arrives as this event. It is refused and quit() is run
    // from the event loop instead, so that a question to the user does not run inside the delivery
    // of the event. Once m_terminating is set the event passes through untouched.
    if (watched == qApp && event->type() == QEvent::Quit && !m_terminating) {
        QTimer::singleShot(0, this, &AppDelegate::quit);
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Preferences

PreferencesWindowController *AppDelegate::preferencesWindowController()
{
    if (!m_preferencesWindowController)
        m_preferencesWindowController = PreferencesWindowWireframe::createModule(*m_settings);
    return m_preferencesWindowController.get();
}

void AppDelegate::preferencesAction()
{
    if (PreferencesWindowController *controller = preferencesWindowController())
        controller->show();
}

void AppDelegate::checkForUpdatesInBackground()
{
    // qFatal ends the process, so the controller must have been set, and still be alive, before
    // this is called.
    if (!m_mainMenuController)
        qFatal("The main menu controller is not connected");
    m_mainMenuController->checkForUpdatesInBackground();
}

// The key window

MenuContext AppDelegate::menuContextOf(MainMenuControllerDelegate *delegate)
{
    MenuContext context;
    // For another kind of delegate the cast gives null and hasCurrentAccount keeps its default.
    if (auto *app = dynamic_cast<AppDelegate *>(delegate))
        context.hasCurrentAccount = app->m_lifecycle.hasCurrentAccount();
    // A setting that was never stored counts as off.
    context.showsTimeTracking = Settings::standard().boolValue(UserDefaultKeys::timeTrackingEnabled).value_or(false);
    QWidget *window = KeyWindow::keyWindow();
    // With no key window the context carries only the account and time tracking answers; the
    // window fields keep their defaults.
    if (!window)
        return context;
    if (MainWindowControllerProtocol *controller = KeyWindow::mainWindowController(window)) {
        context.keyWindow = MenuContext::KeyWindow::mainWindow;
        // An issue command can act only on an issue that is shown.
        const IssueDetailPresenterProtocol *detail = controller->currentIssueDetailPresenter();
        context.showsIssueDetail = detail && detail->issue();
        // The mode is empty when the window has no main view to show, so its presence also answers
        // hasMainViewPresenter. For the menu an empty mode then becomes ViewMode::none.
        const std::optional<MenuContext::ViewMode> mode = controller->viewMode();
        context.hasMainViewPresenter = mode.has_value();
        context.viewMode = mode.value_or(MenuContext::ViewMode::none);
        context.boardHasSprintsEnabled = controller->boardHasSprintsEnabled();
        context.quickFiltersBarVisible = controller->isQuickFiltersBarVisible();
        context.eventsPaneVisible = controller->isEventsPanelVisible();
        context.issueDetailPaneVisible = controller->isIssueDetailVisible();
        context.sidebarVisible = controller->isSidebarVisible();
        context.toolbarIconOnly = controller->isToolbarIconOnly();
        context.boardSegmentEnabled = controller->isBoardSegmentEnabled();
        context.backlogSegmentEnabled = controller->isBacklogSegmentEnabled();
    } else if (ContainerWindowControllerProtocol *container = KeyWindow::containerWindowController(window)) {
        context.keyWindow = MenuContext::KeyWindow::containerWindow;
        const IssueDetailPresenterProtocol *detail = container->issueDetailPresenter();
        context.showsIssueDetail = detail && detail->issue();
    } else {
        context.keyWindow = MenuContext::KeyWindow::other;
    }
    return context;
}

MenuContext AppDelegate::menuContext()
{
    return menuContextOf(this);
}

bool AppDelegate::isMenuActionEnabled(MenuActionKind kind)
{
    // The leading :: picks the free function; without it the name would find this member, which
    // takes one argument, and the call would not compile.
    return ::isMenuActionEnabled(kind, menuContext());
}

// Null when the key window is neither a main nor a container window, or shows no issue detail. The
// commands that delete, open or copy an issue take null as nothing to act on and beep.
IssueDetailPresenterProtocol *AppDelegate::keyWindowIssueDetailPresenter()
{
    QWidget *window = KeyWindow::keyWindow();
    if (MainWindowControllerProtocol *controller = KeyWindow::mainWindowController(window))
        return controller->hasPresenter() ? controller->currentIssueDetailPresenter() : nullptr;
    if (ContainerWindowControllerProtocol *container = KeyWindow::containerWindowController(window))
        return container->issueDetailPresenter();
    return nullptr;
}

// Windows

void AppDelegate::connectMainMenu()
{
    if (!m_mainMenuController)
        qFatal("The main menu controller is not connected");
    m_mainMenuController->setDelegate(this);
}

void AppDelegate::showSignInWindow()
{
    // The module is built once and kept until closeSignInWindow(); further calls only bring its
    // window forward.
    if (!m_signInWindowController) {
        const std::shared_ptr<JiraAPIClientProtocol> &client = m_lifecycle.jiraAPIClient();
        // The keychain the client's accounts read their secrets from.
        std::shared_ptr<KeychainStore> keychain;
        if (client) {
            // The resulting pointer shares ownership of the account manager but points at the
            // keychain inside it, so the keychain cannot go while the sign-in module uses it.
            // Secrets saved at sign-in thus land where the client reads them.
            if (auto accounts = std::dynamic_pointer_cast<AccountManager>(client->accountManager()))
                keychain = std::shared_ptr<KeychainStore>(accounts, &accounts->keychain());
        }
        // Reached with no client, or with a client whose account manager is of another type.
        if (!keychain)
            keychain = std::make_shared<QtKeychainStore>();
        m_signInWindowController = SignInWindowWireframe::createModule(m_asSignInDelegate, client, keychain);
    }
    QWidget *window = m_signInWindowController->window();
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget *AppDelegate::signInWindow() const
{
    return m_signInWindowController ? m_signInWindowController->window() : nullptr;
}

void AppDelegate::signInWindowDidSignIn(Account *)
{
    // Only the fact of signing in is passed on; the account itself is not.
    m_lifecycle.signInWindowDidSignIn();
}

void AppDelegate::closeSignInWindow()
{
    if (!m_signInWindowController)
        return;
    if (m_signInWindowController->isWindowLoaded())
        m_signInWindowController->window()->close();
    // The module may be the one telling us it is done: it goes once that call has returned.
    QTimer::singleShot(0, this, [module = std::move(m_signInWindowController)] {});
    // From here hasSignInWindow() answers false, though the old module lives until the timer's
    // lambda is gone. A call to showSignInWindow() in between builds a new module.
    m_signInWindowController = nullptr;
}

MainWindowWireframe *AppDelegate::mainWindowWireframe()
{
    // Null for as long as the life cycle has no client, so callers must check the result. Nothing
    // is remembered on failure: the next call tries again.
    const std::shared_ptr<JiraAPIClientProtocol> &client = m_lifecycle.jiraAPIClient();
    if (!m_mainWindowWireframe && client) {
        // The wireframe gets a plain pointer to m_issueWindowDelegate. That member is declared
        // before m_mainWindowWireframe and so is destroyed after it; keep the two in this order.
        m_mainWindowWireframe = std::make_shared<MainWindowWireframe>(client, &m_issueWindowDelegate);
        // Every main window has the menu, whoever opens it (a new tab from its tab bar, say).
        m_mainWindowWireframe->setMainWindowPreparer([this](QMainWindow *window) {
            if (m_mainMenuController)
                m_mainMenuController->installMenuBar(window);
            // Drops the entries of destroyed windows, so the list does not grow with every window
            // ever opened.
            m_mainWindows.removeAll(nullptr);
            m_mainWindows.append(window);
        });
    }
    return m_mainWindowWireframe.get();
}

// Null when the store is not loaded or there is no client; showMainWindow() then stays silent,
// while newWindow() and newTab() beep. The window comes back not yet shown, and the caller shows
// it or adds it as a tab.
QMainWindow *AppDelegate::makeMainWindow()
{
    CoreDataStackController *store = m_lifecycle.coreDataController();
    if (!store || !store->isLoaded())
        return nullptr;
    MainWindowWireframe *wireframe = mainWindowWireframe();
    if (!wireframe)
        return nullptr;
    // The window's presenter sets itself up for the signed-in account: the sidebar
    // synchronises the boards and projects, the central view what is picked.
    return wireframe->createMainWindow(this)->window();
}

void AppDelegate::showMainWindow()
{
    QMainWindow *window = makeMainWindow();
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// A destroyed window leaves a null entry until the next window is prepared, so nulls are skipped
// here.
QList<QMainWindow *> AppDelegate::mainWindows() const
{
    QList<QMainWindow *> windows;
    for (const QPointer<QMainWindow> &window : m_mainWindows) {
        if (window)
            windows.append(window.data());
    }
    return windows;
}

bool AppDelegate::bringFirstMainOrContainerWindowToFront()
{
    // First means first in Qt's list, not the frontmost on screen. Windows that were hidden are
    // passed over, and a minimised one is restored before it is raised. False tells the caller
    // that no such window is up; terminate() then asks the life cycle to reopen.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const bool ours = KeyWindow::mainWindowController(window) || KeyWindow::containerWindowController(window);
        if (!ours || !(window->isVisible() || window->isMinimized()))
            continue;
        if (window->isMinimized())
            window->showNormal();
        window->raise();
        window->activateWindow();
        return true;
    }
    return false;
}

void AppDelegate::openCreateIssueWindow(const QList<QUrl> &files)
{
    // A new issue needs the store and a signed-in site.
    CoreDataStackController *store = m_lifecycle.coreDataController();
    // Stricter than makeMainWindow(): a main window needs only the store and the client, a new
    // issue also needs a current account.
    MainWindowWireframe *wireframe = store && store->isLoaded() && m_lifecycle.hasCurrentAccount()
        ? mainWindowWireframe()
        : nullptr;
    if (!wireframe) {
        beep();
        return;
    }
    wireframe->openCreateIssueWindow(nullptr, files, this);
}

void AppDelegate::didCreateIssue(Issue *issue)
{
    if (MainWindowWireframe *wireframe = mainWindowWireframe(); wireframe && issue)
        wireframe->openIssueWindow(issue, true);
}

void AppDelegate::showSaveError(const PersistenceError &error)
{
    //% "Your changes could not be saved"
    const QString title = qtTrId("AppDelegate_save_failed_title");
    //% "Zuvo could not write your changes to its store on this computer. They are kept in memory; Zuvo tries again when it is next saved.\n\n%1"
    const QString message = qtTrId("AppDelegate_save_failed_message").arg(error.message);
    QWidget *window = KeyWindow::keyWindow();
    // On the window in front, as every error; with no window shown, on its own.
    if (window && window->isVisible() && !AlertSheet::hasSheet(window)) {
        // If no sheet comes back, the code goes on to the separate box below, so the error is
        // still shown.
        if (QMessageBox *sheet = AlertSheet::showError(window, ZuvoDataKitError::custom(title, message))) {
            sheet->setObjectName(QStringLiteral("AppDelegate.saveError"));
            return;
        }
    }
    // Also used when the window already has a sheet. open() returns at once, so the box lives on
    // the heap and deletes itself when closed; with a parent window it blocks only that window.
    auto *box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("AppDelegate.saveError"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (window)
        box->setWindowModality(Qt::WindowModal);
    box->open();
}

// Blocks until the user answers, since the caller needs the answer to go on. The messages are
// listed one to a line.
bool AppDelegate::confirmQuitAfterSaveFailure(const QList<PersistenceError> &errors)
{
    QStringList messages;
    for (const PersistenceError &error : errors)
        messages.append(error.message);
    //% "Your changes could not be saved"
    QMessageBox box(QMessageBox::Warning, qtTrId("AppDelegate_save_failed_title"),
                    //% "Zuvo could not write your latest changes to its store on this computer. If you quit now, they are lost.\n\n%1"
                    qtTrId("AppDelegate_quit_save_failed_message").arg(messages.join(u'\n')), QMessageBox::Cancel,
                    KeyWindow::keyWindow());
    box.setObjectName(QStringLiteral("AppDelegate.quitSaveError"));
    //% "Quit Anyway"
    QPushButton *quit = box.addButton(qtTrId("AppDelegate_quit_anyway"), QMessageBox::DestructiveRole);
    // Enter therefore keeps the program running.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    // Only a click on Quit Anyway gives true; Escape or closing the box counts as staying.
    return box.clickedButton() == quit;
}

bool AppDelegate::setAsideRefusedStore(const QString &storePath, const PersistenceError &error)
{
    // The exit is posted because exit() has no effect before the event loop runs, and the store
    // may be refused that early. Setting m_terminating makes quit() and terminate() return at once
    // until then. The false it returns becomes this method's answer.
    const auto quit = [this] {
        m_exitCode = 1;
        m_terminating = true;
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
        return false;
    };
    // With an empty path there is no file to set aside, so the user is not asked and the program
    // quits.
    if (storePath.isEmpty() || StoreRefusedAlert::ask(storePath, error.message, error.code == PersistenceError::Code::DiskFull)
                                     == StoreRefusedAlert::Choice::quit)
        return quit();
    const StoreSetAside::Result setAside = StoreSetAside::setAside(storePath, QDateTime::currentDateTime());
    if (!setAside.done) {
        qCWarning(lcApp) << "The store could not be set aside:" << setAside.error;
        StoreRefusedAlert::showSetAsideFailure(setAside.error);
        return quit();
    }
    qCInfo(lcApp) << "The store was set aside as" << setAside.renamedTo;
    // The old store has been renamed, not deleted, and its new name is in the log.
    return true;
}

void AppDelegate::quit()
{
    askAboutUnsavedWorkThen([this] { terminate(); });
}

void AppDelegate::logoutAndQuit()
{
    askAboutUnsavedWorkThen([this] { m_lifecycle.logoutAndQuit(); });
}

void AppDelegate::resetAndQuit()
{
    askAboutUnsavedWorkThen([this] { m_lifecycle.resetAndQuit(); });
}

void AppDelegate::askAboutUnsavedWorkThen(std::function<void()> proceed)
{
    // A second Ctrl+Q while the question is up, or while termination runs, is ignored.
    if (m_terminating || m_askingToQuit)
        return;
    // With no wireframe there are no main windows that could hold edits, so nothing counts as
    // unsaved.
    const UnsavedEdits::Unsaved unsaved
        = m_mainWindowWireframe ? m_mainWindowWireframe->unsavedWork() : UnsavedEdits::Unsaved();
    if (unsaved.isEmpty())
        return proceed();
    // Raised only around askThen(), since events, another quit among them, can arrive while the
    // question is shown.
    m_askingToQuit = true;
    // True means go on now, and proceed() is called below. Otherwise the user cancelled, or
    // askThen() keeps proceed to run it after the edits are saved.
    const bool goOn = UnsavedEdits::askThen(KeyWindow::keyWindow(), unsaved, true, this, proceed);
    m_askingToQuit = false;
    if (goOn)
        proceed();
}

void AppDelegate::terminate()
{
    if (m_terminating)
        return;
    // Raised during the call because the life cycle may put up a question of its own there, and a
    // second quit or a closing last window must not start this again. It is lowered afterwards, so
    // that a user who stays can quit later.
    m_terminating = true;
    const bool quit = m_lifecycle.applicationShouldTerminate();
    m_terminating = false;
    if (!quit) {
        // The user stays: make sure a window is there to stay with.
        if (!bringFirstMainOrContainerWindowToFront())
            m_lifecycle.applicationShouldHandleReopen();
        return;
    }
    // Raised for good this time: destroying the windows below may report the last window closed,
    // which leads back here.
    m_terminating = true;
    // Each window's presenter stops its central view's auto-sync as it goes.
    m_mainWindowWireframe.reset();
    // The code is 0 unless a refused store set it to 1.
    QCoreApplication::exit(m_exitCode);
}

// Menu commands

void AppDelegate::showSmartbar()
{
    // The maker runs only when no controller is kept yet; it also sets the delegate, so a chosen
    // issue comes back through openIssue().
    const std::shared_ptr<SmartbarWindowController> &controller = m_smartbarWindowController.get([this] {
        std::shared_ptr<SmartbarWindowController> made = SmartbarWindowWireframe::createModule(m_lifecycle.jiraAPIClient());
        if (made && made->presenter())
            made->presenter()->setDelegate(m_asSmartbarDelegate);
        return made;
    });
    if (!controller)
        return;
    Analytics::track(AnalyticsEvent::openSmartbar);
    // The window comes once the program is active, so that it takes the keys.
    QPointer<SmartbarWindowController> later(controller.get());
    QTimer::singleShot(100, controller.get(), [later] {
        if (later)
            later->showWindow();
    });
}

void AppDelegate::openIssue(Issue *issue)
{
    if (MainWindowWireframe *wireframe = mainWindowWireframe(); wireframe && issue)
        wireframe->openIssueWindow(issue, true);
}

void AppDelegate::createIssueInNewWindow()
{
    // Counts the wish: it is recorded even if openCreateIssueWindow() then only beeps.
    Analytics::track(AnalyticsEvent::createNewIssueWithNewWindow);
    openCreateIssueWindow({});
}

void AppDelegate::newWindow()
{
    QMainWindow *window = makeMainWindow();
    if (!window) {
        beep();
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void AppDelegate::newTab()
{
    MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
    if (!controller || !controller->hasPresenter()) {
        beep();
        return;
    }
    QMainWindow *window = makeMainWindow();
    if (!window) {
        beep();
        return;
    }
    // Asked for again, since another window may have become key while the new one was built.
    if (MainWindowControllerProtocol *key = KeyWindow::keyMainWindowController())
        key->addTabbedWindow(window);
}

void AppDelegate::setToolbarMinimised(bool minimised)
{
    const QList<MainWindowControllerProtocol *> controllers = KeyWindow::mainWindowControllers();
    // Stored before the windows are told, so one that reads the setting while it changes sees the
    // new value.
    m_settings->setBool(UserDefaultKeys::toolbarIsMinimized, minimised);
    for (MainWindowControllerProtocol *controller : controllers)
        controller->setToolbarMinimised(minimised);
}

void AppDelegate::minimiseToolbar()
{
    setToolbarMinimised(true);
}

void AppDelegate::expandToolbar()
{
    setToolbarMinimised(false);
}

void AppDelegate::setQuickFiltersShown(bool shown)
{
    for (MainWindowControllerProtocol *controller : KeyWindow::mainWindowControllers())
        controller->setQuickFiltersBarShown(shown);
    // The setting holds the opposite of the argument: showing the filters (true) stores
    // quickFiltersIsHidden as false.
    m_settings->setBool(UserDefaultKeys::quickFiltersIsHidden, !shown);
}

void AppDelegate::showQuickFilters()
{
    setQuickFiltersShown(true);
}

void AppDelegate::hideQuickFilters()
{
    setQuickFiltersShown(false);
}

void AppDelegate::synchronizeBoardsAndProjects()
{
    for (MainWindowControllerProtocol *controller : KeyWindow::mainWindowControllers())
        controller->synchronizeBoardsAndProjects();
}

void AppDelegate::deepSynchronizeCurrentView()
{
    MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
    // Empty both without a key main window and when that window has no view, so one check covers
    // the two. Past it, controller cannot be null.
    const std::optional<MenuContext::ViewMode> mode = controller ? controller->viewMode() : std::nullopt;
    if (!mode) {
        beep();
        return;
    }
    // Kanban and backlogBoard switch the backlog segment off here, before the resync; other modes
    // switch it on.
    controller->setBacklogSegmentEnabled(!showsBoard(mode));
    controller->resetAndResync();
}

void AppDelegate::synchronizeCurrentView()
{
    QWidget *window = KeyWindow::keyWindow();
    // A main window without a presenter falls through to the container check, and if nothing fits
    // the command ends without a beep.
    if (MainWindowControllerProtocol *controller = KeyWindow::mainWindowController(window)) {
        if (controller->hasPresenter()) {
            controller->refresh();
            return;
        }
    }
    if (ContainerWindowControllerProtocol *container = KeyWindow::containerWindowController(window)) {
        if (IssueDetailPresenterProtocol *presenter = container->issueDetailPresenter())
            presenter->refresh(false);
    }
}

void AppDelegate::collapseAllBacklog()
{
    MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
    if (!controller || !controller->viewMode()) {
        beep();
        return;
    }
    // A view without a backlog, unlike no view at all, is passed over without a beep.
    if (controller->hasBacklog())
        controller->collapseAllBacklog();
}

void AppDelegate::expandAllBacklog()
{
    MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
    if (!controller || !controller->viewMode()) {
        beep();
        return;
    }
    if (controller->hasBacklog())
        controller->expandAllBacklog();
}

void AppDelegate::boardView()
{
    MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
    if (!controller || !controller->hasPresenter()) {
        beep();
        return;
    }
    // The view is switched first, then the segments are set to match it: board on, backlog off.
    // backlogView() passes the reverse.
    controller->showBoardView();
    controller->selectViewTypeSegments(true, false);
}

void AppDelegate::backlogView()
{
    MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
    if (!controller || !controller->hasPresenter()) {
        beep();
        return;
    }
    controller->showBacklogView();
    controller->selectViewTypeSegments(false, true);
}

void AppDelegate::newSprint()
{
    MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
    // This command and the two below do nothing, without a beep, when no main window with a
    // presenter is key.
    if (controller && controller->hasPresenter())
        controller->showCreateSprint();
}

void AppDelegate::newList()
{
    MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
    // One query builder serves both commands: false asks for a list, true in newQuickFilter() for
    // a quick filter.
    if (controller && controller->hasPresenter())
        controller->presentQueryBuilder(false);
}

void AppDelegate::newQuickFilter()
{
    MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
    if (controller && controller->hasPresenter())
        controller->presentQueryBuilder(true);
}

void AppDelegate::deleteIssue()
{
    IssueDetailPresenterProtocol *presenter = keyWindowIssueDetailPresenter();
    if (!presenter) {
        beep();
        return;
    }
    // A presenter without an issue does nothing. With one, this only brings up the alert; nothing
    // is deleted here.
    if (presenter->issue())
        presenter->showDeleteIssueAlert();
}

void AppDelegate::viewOnWebsite()
{
    IssueDetailPresenterProtocol *presenter = keyWindowIssueDetailPresenter();
    const std::optional<QUrl> url = presenter ? presenter->issueWebURL() : std::nullopt;
    // Covers both no presenter and an issue without a web address.
    if (!url) {
        beep();
        return;
    }
    ExternalLink::open(*url, KeyWindow::keyWindow());
}

void AppDelegate::copyMetadata()
{
    IssueDetailPresenterProtocol *presenter = keyWindowIssueDetailPresenter();
    const std::optional<QString> text = presenter ? presenter->clipboardText() : std::nullopt;
    if (!text) {
        beep();
        return;
    }
    QGuiApplication::clipboard()->setText(*text);
}

void AppDelegate::copyURL()
{
    IssueDetailPresenterProtocol *presenter = keyWindowIssueDetailPresenter();
    const std::optional<QUrl> url = presenter ? presenter->issueWebURL() : std::nullopt;
    if (!url) {
        beep();
        return;
    }
    // Fully encoded, so the address stays in one piece when pasted: a space, for instance, is
    // copied as %20.
    QGuiApplication::clipboard()->setText(url->toString(QUrl::FullyEncoded));
}

void AppDelegate::copyIdentifier()
{
    IssueDetailPresenterProtocol *presenter = keyWindowIssueDetailPresenter();
    Issue *issue = presenter ? presenter->issue() : nullptr;
    const QString key = issue ? issue->key() : QString();
    // Beeping on an empty key also keeps the clipboard's present text from being replaced by
    // nothing.
    if (key.isEmpty()) {
        beep();
        return;
    }
    QGuiApplication::clipboard()->setText(key);
}
