/*
 * Runs the preferences window: builds it, fills its tabs, shows it and announces switched
 * settings. windowDidLoad turns the four tab controllers into toolbar items and hands them to the
 * animated tab controller, which does the switching. A switch in the General tab comes back
 * through the generalTabDidToggle methods and goes out as a notification with the presenter as its
 * object.
 */
#include "Modules/PreferencesWindow/Views/PreferencesWindowController.h"

#include "Modules/PreferencesWindow/PreferencesWindowPresenter.h"
#include "Modules/PreferencesWindow/Views/AnimatedTabViewController.h"
#include "Modules/PreferencesWindow/Views/Tabs/AdvancedTabViewController.h"
#include "Modules/PreferencesWindow/Views/Tabs/GeneralTabViewController.h"
#include "Modules/PreferencesWindow/Views/Tabs/NotificationsTabViewController.h"
#include "Modules/PreferencesWindow/Views/Tabs/ShortcutsTabViewController.h"
#include "Services/Settings.h"
#include "Support/NotificationCenter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QShortcut>

PreferencesWindowController::PreferencesWindowController(Settings &settings, QString cacheFolder, QObject *parent)
    : BaseWindowController(parent), m_settings(&settings), m_cacheFolder(std::move(cacheFolder))
{
}

PreferencesWindowController::~PreferencesWindowController()
{
    // The presenter is shared and may outlive this object, so its plain pointer back is cleared.
    if (m_presenter)
        m_presenter->setWindowController(nullptr);
}

void PreferencesWindowController::setPresenter(std::shared_ptr<PreferencesWindowPresenter> presenter)
{
    m_presenter = std::move(presenter);
}

AnimatedTabViewController *PreferencesWindowController::tabViewController()
{
    if (!m_tabViewController)
        m_tabViewController = new AnimatedTabViewController(this);
    return m_tabViewController;
}

const QList<Preferenceable *> &PreferencesWindowController::preferenceableViewControllers()
{
    // Made on the first call; without settings the list stays empty and the next call tries again.
    // The order is the toolbar's, so General opens first.
    if (m_preferenceableViewControllers.isEmpty() && m_settings) {
        m_preferenceableViewControllers = {
            new GeneralTabViewController(*m_settings, this, this),
            new ShortcutsTabViewController(*m_settings, this),
            new NotificationsTabViewController(*m_settings, this),
            new AdvancedTabViewController(m_cacheFolder, this),
        };
    }
    return m_preferenceableViewControllers;
}

QMainWindow *PreferencesWindowController::makeWindow()
{
    auto *window = new QMainWindow;
    // Holds the place until windowDidLoad sets the tabs' view, when QMainWindow deletes this one.
    window->setCentralWidget(new PreferencesWindowView);
    return window;
}

void PreferencesWindowController::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    QMainWindow *window = windowIfLoaded();
    window->setObjectName(QStringLiteral("Windows.preferences"));
    //% "Preferences"
    window->setWindowTitle(qtTrId("PreferencesWindowController_title"));
    window->setAccessibleName(window->windowTitle());
    AnimatedTabViewController *tabs = tabViewController();
    window->setCentralWidget(tabs->view());
    QList<AnimatedTabViewController::Item> items;
    // Preferenceable is no view controller, so the cast goes across to the object's other base. It
    // would give null for a tab lacking that base, so a tab class must derive from both.
    for (Preferenceable *tab : preferenceableViewControllers())
        items.append({tab->toolbarItemTitle(), tab->toolbarItemTitle(), tab->toolbarItemIcon(),
                      dynamic_cast<AbstractViewController *>(tab)});
    // Items before toolbar: installToolbar sizes the window to the selected tab, which setItems
    // chooses.
    tabs->setItems(items);
    tabs->installToolbar(window);
    // Escape closes the window, as in other settings windows (a shortcut being recorded takes
    // Escape itself).
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    connect(escape, &QShortcut::activated, window, &QWidget::close);
}

void PreferencesWindowController::show()
{
    QMainWindow *shown = window();
    if (!shown)
        return;
    if (!shown->isVisible()) {
        QScreen *screen = shown->screen() ? shown->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            // frameGeometry and move both count the window's frame. On a free area of 1920 x 1040
            // at the origin, a 500 x 400 frame goes to (710, 320).
            QRect frame = shown->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            shown->move(frame.topLeft());
        }
    }
    showWindow();
}

void PreferencesWindowController::generalTabDidToggleAutoSync(bool isEnabled)
{
    postSettingToggled(Notification::autoSync, isEnabled);
}

void PreferencesWindowController::generalTabDidToggleTimeTracking(bool isEnabled)
{
    postSettingToggled(Notification::timeTracking, isEnabled);
}

void PreferencesWindowController::postSettingToggled(const QString &name, bool isEnabled)
{
    // Without a presenter there is no object to post for, so nothing is sent.
    if (!m_presenter)
        return;
    NotificationCenter::defaultCenter().post(name, m_presenter.get(), {{Notification::isEnabledKey, isEnabled}});
}
