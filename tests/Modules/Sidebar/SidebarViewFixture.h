#pragma once

#include "SidebarTestSupport.h"

#include "Modules/Sidebar/SidebarPresenter.h"
#include "Modules/Sidebar/SidebarTreeController.h"
#include "Modules/Sidebar/Views/SidebarViewController.h"
#include "Modules/Sidebar/Views/SidebarWireframe.h"

#include <QWidget>

#include <memory>

class SidebarOutlineView;

// The sidebar module as the wireframe builds it, in a window of its own, over a test store
// with a few of everything: Favorites[Web board, Mobile], Lists[four lists, Bugs, Reports[]],
// Projects[Mobile[App board, Release board], Tools[Web[Web board]], Zeta] (Tools a folder,
// Zeta a project without boards; the Web board fully synchronised).
class SidebarViewTest : public SidebarStoreTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    void fillStore();
    // A module (again, as after a relaunch) shown in a window, its stored tree loaded.
    void openSidebar();
    void closeSidebar();

    SidebarOutlineView *outline();
    QModelIndex indexOf(const QString &name);
    SidebarTreeNode *node(const QString &name);

    ScriptedSite site;
    std::shared_ptr<RecordingSidebarDelegate> delegate;
    SidebarWireframe::Module module;
    std::unique_ptr<QWidget> window;
};
