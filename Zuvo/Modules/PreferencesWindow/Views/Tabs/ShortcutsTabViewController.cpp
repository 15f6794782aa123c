/*
 * Gives the tab its translated title and its icon at construction, then connects both recorders to
 * the settings once the view has loaded.
 */
#include "Modules/PreferencesWindow/Views/Tabs/ShortcutsTabViewController.h"

#include "Modules/PreferencesWindow/Views/PreferencesIcons.h"
#include "Modules/PreferencesWindow/Views/Tabs/ShortcutRecorderView.h"
#include "Services/Settings.h"

#include <QCoreApplication>
#include <QLayout>

ShortcutsTabViewController::ShortcutsTabViewController(Settings &settings, QObject *parent)
    : BaseViewController(parent), m_settings(&settings),
      //% "Shortcuts"
      m_title(qtTrId("ShortcutsTabViewController_title")), m_icon(PreferencesIcons::shortcuts())
{
    setTitle(m_title);
}

void ShortcutsTabViewController::viewDidLoad()
{
    ShortcutsTabView *root = rootView();
    // The settings may be destroyed before the view loads; the pointer is then null and the
    // recorders stay unbound.
    if (m_settings) {
        root->newIssueShortcutView()->bind(*m_settings);
        root->smartbarShortcutView()->bind(*m_settings);
    }
    root->layout()->activate();
}
