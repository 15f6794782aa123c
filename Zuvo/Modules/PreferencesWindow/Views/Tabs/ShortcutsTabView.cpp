/*
 * Builds the tab as a grid of two rows, each a title beside a recorder made for one setting key.
 * The constructor creates the widgets and fills the grid, but ties the recorders to no settings:
 * the tab's view controller does that with bind once the view has loaded. Until then a recorder
 * only knows its key.
 */
#include "Modules/PreferencesWindow/Views/Tabs/ShortcutsTabView.h"

#include "Modules/PreferencesWindow/Views/Tabs/PreferencesTabLayout.h"
#include "Modules/PreferencesWindow/Views/Tabs/ShortcutRecorderView.h"
#include "Services/UserDefaultKeys.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

using namespace PreferencesTabLayout;

ShortcutsTabView::ShortcutsTabView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ShortcutsTabView"));
    m_gridView = makeGrid(this);
    //% "New issue window:"
    m_showNewIssueWindowTitle = makeTitle(qtTrId("GeneralTabView_show_new_issue_title"), this);
    m_newIssueShortcutView = new ShortcutRecorderView(UserDefaultKeys::newIssueShortcut, this);
    m_newIssueShortcutView->setObjectName(QStringLiteral("ShortcutsTabView.newIssueShortcutView"));
    // The recorder is named from the title's translated text, so the title has to be made before
    // this call.
    m_newIssueShortcutView->setLabel(m_showNewIssueWindowTitle->text());
    //% "Smartbar:"
    m_showSmartbarWindowTitle = makeTitle(qtTrId("GeneralTabView_show_smart_bar"), this);
    m_smartbarShortcutView = new ShortcutRecorderView(UserDefaultKeys::smartbarShortcut, this);
    m_smartbarShortcutView->setObjectName(QStringLiteral("ShortcutsTabView.smartbarShortcutView"));
    m_smartbarShortcutView->setLabel(m_showSmartbarWindowTitle->text());
    addRow(m_gridView, m_showNewIssueWindowTitle, m_newIssueShortcutView);
    addRow(m_gridView, m_showSmartbarWindowTitle, m_smartbarShortcutView);
}

void ShortcutsTabView::setupConstraints(QObject *)
{
    fitView(this);
}
