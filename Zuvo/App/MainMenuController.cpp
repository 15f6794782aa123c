/*
 * Builds the menus once from MainMenuDescription; each plain item carries its command in a lambda
 * that calls perform, which routes it to whoever carries it out. validateMenu is the one place
 * where tags turn into titles and enabled states, and it runs both when a menu opens and when a
 * key press is about to be matched. Windows without the menu bar share the same QAction objects,
 * so one validation covers them too. Update checks go through a SoftwareUpdater made on demand,
 * which gets its feed address from feedURLString and reports back to showUpdateResult.
 */
#include "App/MainMenuController.h"

#include "App/AppDelegate.h"
#include "App/GlobalShortcutBinder.h"
#include "App/KeyWindow.h"
#include "Modules/IssueDetail/IssueDetailPresenterDelegate.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Modules/MainWindow/Views/MainWindowControllerProtocol.h"
#include "Modules/MainWindow/Views/MainWindowTabGroup.h"
#include "NetworkKit/URLSession.h"
#include "Services/MainMenuControllerDelegate.h"
#include "Services/MainMenuValidation.h"
#include "Services/MenuContext.h"
#include "Services/Settings.h"
#include "Services/SoftwareUpdater.h"
#include "Services/UserDefaultKeys.h"
#include "UI/ExternalLink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QUrlQuery>

using Command = MainMenuDescription::Command;

namespace {
// Name of the dynamic property that holds an item's tag. Separators do not have it, which is how
// validateMenu recognises them.
const char *const tagProperty = "menuTag";

void beep()
{
    QApplication::beep();
}
} // namespace

MainMenuController::MainMenuController(Settings &settings, QObject *parent) : QObject(parent), m_settings(&settings)
{
    build();
    // Shortcuts are matched against the enabled state of their items: it is brought up to
    // date before each key press is matched.
    qApp->installEventFilter(this);
}

MainMenuController::~MainMenuController()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // The menus have no parent, and a menu bar does not own the menus added to it, so they are
    // deleted here. Their actions and the board columns submenu are their children and go with
    // them.
    qDeleteAll(m_menus);
}

void MainMenuController::build()
{
    for (const MainMenuDescription::Menu &description : MainMenuDescription::menus()) {
        auto *menu = new QMenu(description.title);
        menu->setObjectName(description.name);
        for (const MainMenuDescription::Item &item : description.items) {
            if (item.separatorBefore)
                menu->addSeparator();
            QAction *action = nullptr;
            if (item.command == Command::boardColumns) {
                // This item only opens its submenu, so its action comes from addMenu and is not
                // connected to perform.
                m_boardColumnsMenu = new QMenu(item.title, menu);
                m_boardColumnsMenu->setObjectName(QStringLiteral("boardColumnsMenu"));
                action = menu->addMenu(m_boardColumnsMenu);
            } else {
                action = menu->addAction(item.title);
                const Command command = item.command;
                connect(action, &QAction::triggered, this, [this, command] { perform(command); });
            }
            action->setObjectName(item.actionName);
            action->setProperty(tagProperty, item.tag);
            if (!item.shortcut.isEmpty())
                action->setShortcut(QKeySequence::fromString(item.shortcut, QKeySequence::PortableText));
            // On macOS, Qt moves items with a role into the application menu and by default
            // guesses the role from the title. NoRole stops that guess, so an item whose title
            // merely resembles a settings or quit item stays where the description puts it.
            if (item.command == Command::preferences)
                action->setMenuRole(QAction::PreferencesRole);
            else if (item.command == Command::quit)
                action->setMenuRole(QAction::QuitRole);
            else
                action->setMenuRole(QAction::NoRole);
            m_actions.insert(item.command, action);
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            // The submenu is filled before validation, because validateMenu passes the number of
            // its items on. Validation also comes last, so its enabled state replaces the one set
            // by menuNeedsUpdate.
            if (menu->findChild<QMenu *>() == m_boardColumnsMenu)
                menuNeedsUpdate();
            validateMenu(menu);
        });
        m_menus.append(menu);
    }
}

QMenuBar *MainMenuController::installMenuBar(QMainWindow *window)
{
    auto *bar = new QMenuBar(window);
    // addApplicationShortcuts searches for this name to tell which windows already have the menu's
    // shortcuts; the two must stay the same.
    bar->setObjectName(QStringLiteral("mainMenu"));
    for (QMenu *menu : std::as_const(m_menus))
        bar->addMenu(menu);
    // The window takes ownership of the bar and deletes the one it had; the shared menus are not
    // affected.
    window->setMenuBar(bar);
    return bar;
}

void MainMenuController::validateMenu(QMenu *menu)
{
    // The context is taken once, so all items of the menu are judged against the same state.
    // Without a delegate they are validated against an empty context.
    const MenuContext context = m_delegate ? AppDelegate::menuContextOf(m_delegate) : MenuContext{};
    for (QAction *action : menu->actions()) {
        const QVariant tag = action->property(tagProperty);
        if (!tag.isValid())
            continue;
        // Only an item with a submenu has a count; a plain item passes 0.
        const int submenuItems = action->menu() ? int(action->menu()->actions().size()) : 0;
        const MainMenuValidation::ItemState state =
            MainMenuValidation::validate(tag.toInt(), m_delegate, context, submenuItems);
        // Without a title from validation the item keeps its current text, which may be one set by
        // an earlier validation.
        if (state.title)
            action->setText(menuTitleText(*state.title));
        action->setEnabled(state.enabled);
    }
}

void MainMenuController::validateAllMenus()
{
    for (QMenu *menu : std::as_const(m_menus))
        validateMenu(menu);
}

void MainMenuController::menuNeedsUpdate()
{
    QAction *columns = m_actions.value(Command::boardColumns);
    if (!columns)
        return;
    MainWindowControllerProtocol *controller = m_delegate ? KeyWindow::keyMainWindowController() : nullptr;
    const std::optional<QList<QAction *>> items = controller ? controller->columnMenuItems() : std::nullopt;
    // No value, which also covers no delegate and no key main window, disables the item and leaves
    // the old entries in place. An empty list is a different case: it clears the submenu and
    // enables the item, until a following validateMenu decides from a count of 0.
    if (!items) {
        columns->setEnabled(false);
        return;
    }
    // clear deletes the actions the submenu owns and merely takes out the others. addActions does
    // not take ownership, so the controller's actions stay with their owner.
    m_boardColumnsMenu->clear();
    m_boardColumnsMenu->addActions(*items);
    columns->setEnabled(true);
}

bool MainMenuController::eventFilter(QObject *watched, QEvent *event)
{
    // The event is observed and passed on, so the focused widget can still claim the key for
    // itself, as a text field does. The widget check also keeps the cast below valid, since the
    // filter sees the events of every QObject.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType())
        validateAllMenus();
    else if (event->type() == QEvent::Show && watched->isWidgetType())
        addApplicationShortcuts(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}

void MainMenuController::addApplicationShortcuts(QWidget *window)
{
    // A window without the menu bar (an issue window, the create-issue window, the sign-in
    // window, the preferences) takes every item's shortcut as the main window does; each is
    // validated for the key window before a key press is matched, so a command that does
    // not apply there stays off. Sheets and popups keep their own keys.
    if (!window->isWindow() || window->windowType() != Qt::Window
        || window->findChild<QMenuBar *>(QStringLiteral("mainMenu")))
        return;
    // The shared action itself is added, not a copy, so a shortcut pressed here obeys the same
    // enabled state and ends in perform. A window can be shown many times; the contains check
    // skips actions it already has.
    for (QAction *action : std::as_const(m_actions)) {
        if (!action->shortcut().isEmpty() && !window->actions().contains(action))
            window->addAction(action);
    }
}

void MainMenuController::perform(Command command)
{
    MainMenuControllerDelegate *delegate = m_delegate;
    // Each case returns and there is no default, so a compiler that warns about unhandled
    // enumerators can point out a command added without a case here. Delegate commands do nothing
    // while no delegate is set.
    switch (command) {
    // Forwarded to the delegate.
    case Command::newIssue: if (delegate) delegate->createIssueInNewWindow(); return;
    case Command::newTab: if (delegate) delegate->newTab(); return;
    case Command::newList: if (delegate) delegate->newList(); return;
    case Command::newQuickFilter: if (delegate) delegate->newQuickFilter(); return;
    case Command::newSprint: if (delegate) delegate->newSprint(); return;
    case Command::boardView: if (delegate) delegate->boardView(); return;
    case Command::backlogView: if (delegate) delegate->backlogView(); return;
    case Command::synchronizeBoardsAndProjects: if (delegate) delegate->synchronizeBoardsAndProjects(); return;
    case Command::deepSynchronizeCurrentView: if (delegate) delegate->deepSynchronizeCurrentView(); return;
    case Command::synchronizeCurrentView: if (delegate) delegate->synchronizeCurrentView(); return;
    case Command::collapseAllBacklog: if (delegate) delegate->collapseAllBacklog(); return;
    case Command::expandAllBacklog: if (delegate) delegate->expandAllBacklog(); return;
    case Command::deleteIssue: if (delegate) delegate->deleteIssue(); return;
    case Command::viewOnWebsite: if (delegate) delegate->viewOnWebsite(); return;
    case Command::copyMetadata: if (delegate) delegate->copyMetadata(); return;
    case Command::copyURL: if (delegate) delegate->copyURL(); return;
    case Command::copyIdentifier: if (delegate) delegate->copyIdentifier(); return;
    case Command::newWindow: if (delegate) delegate->newWindow(); return;

    // On the key main window.
    case Command::toggleNotificationList:
    case Command::toggleIssueDetail:
    case Command::toggleSidebar:
    case Command::find:
        toggleOnKeyMainWindow(command);
        return;
    case Command::toggleToolbar: {
        if (!delegate)
            return;
        MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
        // Without a key main window the toolbar counts as not icon-only, so the delegate is asked
        // to minimise it.
        if (controller && controller->isToolbarIconOnly())
            delegate->expandToolbar();
        else
            delegate->minimiseToolbar();
        return;
    }
    case Command::toggleQuickFilters: {
        if (!delegate)
            return;
        MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
        // The same holds here: without a key main window the bar counts as hidden and the delegate
        // is asked to show it.
        if (controller && controller->isQuickFiltersBarVisible())
            delegate->hideQuickFilters();
        else
            delegate->showQuickFilters();
        return;
    }
    // The entries of the submenu do the work through their own actions, so there is nothing to run
    // for the item itself.
    case Command::boardColumns:
        return;

    // On the key window's issue detail.
    case Command::assignToMe:
    case Command::assignTo:
    case Command::toggleFlagIssue:
    case Command::toggleWatchIssue:
    case Command::logTime:
    case Command::addComment:
    case Command::addAttachment:
    case Command::addSubtask:
    case Command::cloneIssue:
    case Command::openInNewWindow:
        performIssueCommand(command);
        return;

    // The application's own.
    case Command::preferences:
        if (AppDelegate *app = AppDelegate::shared())
            app->preferencesAction();
        return;
    case Command::logoutAndQuit:
        if (AppDelegate *app = AppDelegate::shared())
            app->logoutAndQuit();
        return;
    case Command::resetAndQuit:
        if (AppDelegate *app = AppDelegate::shared())
            app->resetAndQuit();
        return;
    case Command::quit:
        if (AppDelegate *app = AppDelegate::shared())
            app->quit();
        return;
    case Command::closeWindow:
        // In a window of tabs, the selected tab.
        if (auto *tabs = qobject_cast<MainWindowTabGroup *>(KeyWindow::keyWindow()))
            tabs->closeCurrentTab();
        else if (QWidget *window = KeyWindow::keyWindow())
            window->close();
        return;
    case Command::checkForUpdates:
        // The keyboard is queried directly, as the modifiers Qt remembers from its last input
        // event can be out of date. Alt is the Option key on macOS.
        checkForUpdates(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
        return;
    case Command::feedback:
        // An unset or unsuitable address gives an invalid URL, and the command then does nothing.
        if (const QUrl url = feedbackURL(); url.isValid())
            ExternalLink::open(url, KeyWindow::keyWindow());
        return;
    case Command::contactSupport:
        if (const QUrl url = contactSupportURL(); url.isValid())
            ExternalLink::open(url, KeyWindow::keyWindow());
        return;
    }
}

void MainMenuController::toggleOnKeyMainWindow(Command command)
{
    if (!m_delegate)
        return;
    MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController();
    // A missing delegate is passed over in silence, but a command that finds no key main window
    // beeps, so the user hears that it had no target.
    if (!controller) {
        beep();
        return;
    }
    switch (command) {
    case Command::toggleNotificationList: controller->toggleEventsPane(); break;
    case Command::toggleIssueDetail: controller->toggleIssueDetailPane(); break;
    case Command::toggleSidebar: controller->toggleSidebar(); break;
    case Command::find: controller->focusSearchField(); break;
    default: break;
    }
}

void MainMenuController::performIssueCommand(Command command)
{
    if (!m_delegate)
        return;
    // The delegate decides which issue detail belongs to the key window; without one the command
    // beeps as above.
    IssueDetailPresenterProtocol *presenter = m_delegate->keyWindowIssueDetailPresenter();
    if (!presenter) {
        beep();
        return;
    }
    switch (command) {
    case Command::assignToMe: presenter->assignToMe(); break;
    case Command::assignTo: presenter->showAssigneePickerFromMenu(); break;
    case Command::toggleFlagIssue: presenter->toggleFlag(); break;
    case Command::toggleWatchIssue: presenter->toggleWatch(); break;
    case Command::logTime: presenter->showAddWorklogFromMenu(); break;
    case Command::addComment: presenter->focusCommentField(); break;
    case Command::addAttachment: presenter->showAddAttachmentPanel(); break;
    case Command::addSubtask: presenter->createSubtask(); break;
    case Command::cloneIssue: presenter->cloneIssue(); break;
    case Command::openInNewWindow:
        // The new window is opened by the detail's own delegate, so both it and a loaded issue are
        // needed.
        if (presenter->issue() && presenter->delegate())
            presenter->delegate()->openIssueInNewWindow(presenter->issue());
        break;
    default: break;
    }
}

void MainMenuController::bindGlobalShortcuts()
{
    // A second call must not create a second binder: each window would then hold two shortcuts of
    // one sequence, which Qt treats as ambiguous, and neither action would run.
    if (m_shortcuts || !m_settings)
        return;
    m_shortcuts = new GlobalShortcutBinder(*m_settings, this);
    // The delegate is looked up each time a shortcut fires.
    m_shortcuts->bind(UserDefaultKeys::newIssueShortcut, [this] {
        if (m_delegate)
            m_delegate->createIssueInNewWindow();
    });
    // Bound second, so if both settings hold the same sequence, the new issue shortcut keeps it
    // and this one stays unbound.
    m_shortcuts->bind(UserDefaultKeys::smartbarShortcut, [this] {
        if (m_delegate)
            m_delegate->showSmartbar();
    });
}

SoftwareUpdater *MainMenuController::updaterController()
{
    if (!m_updaterController) {
        // The session is handed over only when the updater is made, so setUpdateSession has to be
        // called before the first use of updaterController. A later call does not reach the
        // existing updater.
        if (!m_updateSession)
            m_updateSession = std::make_shared<URLSession>();
        m_updaterController = new SoftwareUpdater(this, m_updateSession, QCoreApplication::applicationVersion(), this);
        m_updaterController->setAutomaticallyChecksForUpdates(false);
        connect(m_updaterController, &SoftwareUpdater::checkFinished, this, &MainMenuController::showUpdateResult);
    }
    return m_updaterController;
}

void MainMenuController::checkForUpdates(bool optionKeyHeld)
{
    // The flag is set before the check starts, because feedURLString reads it to choose the feed.
    // It is not reset, so after one check with the key held, later checks, including those in the
    // background, use the testing feed as well.
    if (optionKeyHeld)
        m_checkForTestingBuild = true;
    updaterController()->checkForUpdates();
}

void MainMenuController::checkForUpdatesInBackground()
{
    updaterController()->checkForUpdatesInBackground();
}

std::optional<QString> MainMenuController::feedURLString()
{
    if (!m_settings)
        return std::nullopt;
    const QString address = m_settings->stringValue(m_checkForTestingBuild ? UserDefaultKeys::testingUpdateFeedAddress
                                                                           : UserDefaultKeys::updateFeedAddress);
    // An empty setting is reported as no address at all, so the updater does not get an empty
    // string to load.
    if (address.isEmpty())
        return std::nullopt;
    return address;
}

void MainMenuController::showUpdateResult(const UpdateCheckResult &result)
{
    // A check in the background only speaks up about a newer version.
    if (!result.requested && result.outcome != UpdateCheckResult::Outcome::newerVersionAvailable)
        return;
    // The box deletes itself when closed and the QPointer then becomes null, so a pointer that is
    // set means a message is still open. It is closed first so that results do not pile up.
    if (m_updateMessage)
        m_updateMessage->close();
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Information;
    // The two versions go into one arg call, which fills both places in a single pass: 2.1
    // available and 2.0 installed gives "Zuvo 2.1 is available; you have 2.0." A translation may
    // put %2 before %1 without a change here.
    switch (result.outcome) {
    case UpdateCheckResult::Outcome::newerVersionAvailable:
        //% "A new version of Zuvo is available"
        title = qtTrId("MainMenuController_update_available_title");
        //% "Zuvo %1 is available; you have %2."
        text = qtTrId("MainMenuController_update_available_message").arg(result.availableVersion, result.currentVersion);
        break;
    case UpdateCheckResult::Outcome::upToDate:
        //% "Zuvo is up to date"
        title = qtTrId("MainMenuController_up_to_date_title");
        //% "You have the newest version, %1."
        text = qtTrId("MainMenuController_up_to_date_message").arg(result.currentVersion);
        break;
    case UpdateCheckResult::Outcome::failed:
        icon = QMessageBox::Warning;
        //% "Zuvo could not check for updates"
        title = qtTrId("MainMenuController_update_failed_title");
        //% "The list of versions could not be read (%1). Try again later."
        text = qtTrId("MainMenuController_update_failed_message").arg(result.failureDetail);
        break;
    }
    // The key window becomes the parent, so the message is deleted along with it; with no active
    // window the box stands alone.
    m_updateMessage = new QMessageBox(icon, title, text, QMessageBox::Ok, KeyWindow::keyWindow());
    m_updateMessage->setObjectName(QStringLiteral("MainMenuController.updateMessage"));
    m_updateMessage->setAttribute(Qt::WA_DeleteOnClose);
    // open returns at once, unlike exec, so the updater's signal handler does not block while the
    // message is on screen.
    m_updateMessage->open();
}

QUrl MainMenuController::contactSupportURL() const
{
    const QString address = m_settings ? m_settings->stringValue(UserDefaultKeys::supportAddress) : QString();
    // Without an address the empty URL is invalid, which is what perform checks before opening it.
    if (address.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    // The result has the form mailto:address?subject=...&body=..., with spaces in the translated
    // texts encoded as %20, not as a plus sign that a mail program could show literally.
    QUrlQuery query;
    //% "Zuvo support request"
    query.addQueryItem(QStringLiteral("subject"), qtTrId("MainMenuController_contact_subject"));
    //% "Please describe what you did and what happened:"
    query.addQueryItem(QStringLiteral("body"), qtTrId("MainMenuController_contact_content"));
    url.setQuery(query);
    return url;
}

QUrl MainMenuController::feedbackURL() const
{
    // Strict mode makes a malformed address invalid, where the default mode would try to repair
    // it.
    const QUrl url(m_settings ? m_settings->stringValue(UserDefaultKeys::feedbackAddress) : QString(),
                   QUrl::StrictMode);
    // Validity alone is not enough: "feedback/form" parses as a valid relative URL but has no
    // scheme, and a file or mailto address has the wrong one. QUrl lowercases the scheme, so an
    // address starting with "HTTPS:" passes.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return {};
    return url;
}
