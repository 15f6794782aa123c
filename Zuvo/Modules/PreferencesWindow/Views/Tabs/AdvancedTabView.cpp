/*
 * Builds the Advanced tab's single row, a title and a push button, on the shared preferences grid;
 * the tab's controller connects the click.
 */
#include "Modules/PreferencesWindow/Views/Tabs/AdvancedTabView.h"

#include "Modules/PreferencesWindow/Views/Tabs/PreferencesTabLayout.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using namespace PreferencesTabLayout;

AdvancedTabView::AdvancedTabView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AdvancedTabView"));
    m_gridView = makeGrid(this);
    //% "Cache:"
    m_clearCacheTitle = makeTitle(qtTrId("AdvancedTabViewController_clearCache_title"), this);
    //% "Clear Cache…"
    m_clearCacheButton = makePushButton(qtTrId("AdvancedTabViewController_clearCache_button"),
                                        QStringLiteral("AdvancedTabView.clearCacheButton"), this);
    // The button's size policy is Fixed, so it takes its hint's width, but at least 190.
    m_clearCacheButton->setMinimumWidth(190);
    addRow(m_gridView, m_clearCacheTitle, m_clearCacheButton);
}

void AdvancedTabView::setupConstraints(QObject *)
{
    fitView(this);
}
