#pragma once

#include "SidebarTestSupport.h"

#include "Modules/Sidebar/SidebarInteractor.h"
#include "Modules/Sidebar/SidebarPresenter.h"
#include "Modules/Sidebar/SidebarTreeController.h"
#include "Modules/Sidebar/SidebarTreeModel.h"

class JiraAPIClient;

// The sidebar module without widgets: presenter, interactor, both data managers (the
// remote one with scripted steps), a recording view and a recording window.
class SidebarModuleTest : public SidebarStoreTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The module again, over another client (say, of an account without type).
    void build(std::shared_ptr<JiraAPIClientProtocol> client);

    SidebarTreeController &tree() { return *presenter->treeController(); }
    QModelIndex indexOf(SidebarTreeNode *node) { return tree().indexOf(node); }
    // The top-level rows and, below each, its rows: "Favorites[a, b]".
    QString shownTree();

    // Saves the objects so that their ids are the ones a fetch step reports.
    SidebarFetchedObjects fetched(const QList<ManagedObject *> &objects, bool complete = true);
    void answer(SidebarSyncOperation step, const SidebarSyncResult &result);

    ScriptedSite site;
    std::shared_ptr<SidebarPresenter> presenter;
    std::shared_ptr<SidebarInteractor> interactor;
    std::shared_ptr<SidebarRemoteDataManager> remote;
    std::shared_ptr<RecordingSidebarDelegate> delegate;
    std::unique_ptr<RecordingSidebarView> view;
};
