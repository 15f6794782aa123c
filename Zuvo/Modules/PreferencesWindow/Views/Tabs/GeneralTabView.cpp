/*
 * Lays out three rows of title and checkbox on the shared preferences grid. The boxes start
 * unchecked; the tab's controller fills them from the settings and connects their clicks, so
 * nothing here reads or stores a value.
 */
#include "Modules/PreferencesWindow/Views/Tabs/GeneralTabView.h"

#include "Modules/PreferencesWindow/Views/Tabs/PreferencesTabLayout.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

using namespace PreferencesTabLayout;

GeneralTabView::GeneralTabView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GeneralTabView"));
    // Has to come first, because it installs the layout that the rows go into.
    m_gridView = makeGrid(this);
    //% "Time tracking:"
    m_enableTimeTrackingTitle = makeTitle(qtTrId("GeneralTabView_time_tracking_title"), this);
    //% "Show time tracking in issues"
    m_enableTimeTrackingButton = makeCheckbox(qtTrId("GeneralTabView_time_tracking_button"),
                                              QStringLiteral("GeneralTabView.enableTimeTrackingCheckbox"), this);
    //% "Editing:"
    m_enableMarkdownTitle = makeTitle(qtTrId("GeneralTabView_markdown_title"), this);
    //% "Write descriptions and comments in Markdown"
    m_enableMarkdownButton = makeCheckbox(qtTrId("GeneralTabView_markdown_button"),
                                          QStringLiteral("GeneralTabView.enableMarkdownCheckbox"), this);
    //% "Synchronisation:"
    m_enabledAutoSyncTitle = makeTitle(qtTrId("GeneralTabView_auto_sync"), this);
    //% "Synchronise the current view every minute"
    m_enableAutomaticSynchronsationButton =
        makeCheckbox(qtTrId("GeneralTabView_auto_sync_button"),
                     QStringLiteral("GeneralTabView.enableAutomaticSynchronsationButton"), this);
    // Each call takes the next free row, so their order is the order on screen: time tracking in
    // row 0, Markdown in row 1, synchronisation in row 2.
    addRow(m_gridView, m_enableTimeTrackingTitle, m_enableTimeTrackingButton);
    addRow(m_gridView, m_enableMarkdownTitle, m_enableMarkdownButton);
    addRow(m_gridView, m_enabledAutoSyncTitle, m_enableAutomaticSynchronsationButton);
}

// The view controller is not used: the size follows from the rows alone, which the constructor has
// already added.
void GeneralTabView::setupConstraints(QObject *)
{
    fitView(this);
}
