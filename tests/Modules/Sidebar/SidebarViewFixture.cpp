/*
 * Builds the sample tree and the live sidebar that the view tests run on. SetUp only fills the
 * store; a test calls openSidebar itself, and may call it again to get a fresh module over the
 * same store. node() and indexOf() then turn a row's name into a store node and a model index.
 */
#include "SidebarViewFixture.h"

#include "Conversion/Query.h"
#include "Model/Board.h"
#include "Model/Project.h"
#include "Model/SidebarTreeNode.h"
#include "Modules/Sidebar/SidebarInteractor.h"
#include "Modules/Sidebar/SidebarTreeModel.h"
#include "Modules/Sidebar/Views/SidebarOutlineView.h"
#include "Modules/Sidebar/Views/SidebarView.h"
#include "NetworkKit/JiraAPIClient.h"

#include <QDateTime>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void SidebarViewTest::SetUp()
{
    // A fatal failure in the base would otherwise only leave that function, and fillStore would
    // run without a usable store.
    ASSERT_NO_FATAL_FAILURE(SidebarStoreTest::SetUp());
    fillStore();
}

void SidebarViewTest::TearDown()
{
    // The views and the presenter work on the store, so they go before the base class takes it
    // down.
    closeSidebar();
    SidebarStoreTest::TearDown();
}

void SidebarViewTest::fillStore()
{
    store->createRootGroupsIfNeeded();
    Project *mobile = makeProject(1, u"Mobile"_s, u"MO"_s);
    Project *web = makeProject(2, u"Web"_s, u"WE"_s);
    Project *zeta = makeProject(3, u"Zeta"_s, u"ZE"_s);
    makeBoard(1, u"App board"_s, u"MO"_s);
    makeBoard(2, u"Release board"_s, u"MO"_s);
    Board *webBoard = makeBoard(3, u"Web board"_s, u"WE"_s);
    webBoard->setLastFullSync(QDateTime(QDate(2024, 3, 1), QTime(9, 0)).toSecsSinceEpoch());
    ASSERT_TRUE(store->updateProjectNodes({ mobile, web, zeta }, true).ok());
    // Takes order 1, which Web gives up by moving inside: Mobile 0, Tools 1, Zeta 2.
    SidebarTreeNode *tools = makeFolder(u"Tools"_s, projects(), 1);
    child(projects(), u"Web"_s)->setParent(tools);
    ASSERT_TRUE(store->addIssueList(Query(u"\"·priority·\" == \"High\""_s), u"Bugs"_s).ok());
    makeFolder(u"Reports"_s, lists(), 5);

    SidebarInteractor favorites;
    favorites.setLocalDataManager(store);
    favorites.addToFavorites(child(child(tools, u"Web"_s), u"Web board"_s));
    favorites.addToFavorites(child(projects(), u"Mobile"_s));
    save();
    settle();
}

void SidebarViewTest::openSidebar()
{
    closeSidebar();
    delegate = std::make_shared<RecordingSidebarDelegate>();
    module = SidebarWireframe::createModule(
        sidebarClient(AccountType::cloud, std::make_shared<SidebarSiteSession>()), store, site.maker());
    window = std::make_unique<QWidget>();
    window->setObjectName(u"TestWindow"_s);
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(module.viewController);
    window->resize(260, 560);
    module.presenter->setDelegate(delegate);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The delegate is set beforehand, so it can record whatever loading reports.
    module.presenter->synchronize();
    settle();
}

void SidebarViewTest::closeSidebar()
{
    // The layout made the window the view controller's parent, so this deletes it; the module's
    // pointers are cleared afterwards.
    window.reset();
    module = {};
}

SidebarOutlineView *SidebarViewTest::outline()
{
    return module.viewController->rootView()->outlineView();
}

SidebarTreeNode *SidebarViewTest::node(const QString &name)
{
    for (SidebarTreeNode *candidate : SidebarTreeNode::findAll(context()).valueOr({})) {
        // Skips favourite copies, so a name such as Web board finds the node under its project.
        const bool copy = candidate->parent() && candidate->parent()->isInsideRootGroupFavorites();
        if (!candidate->isDeleted() && candidate->name() == name && !copy)
            return candidate;
    }
    return nullptr;
}

QModelIndex SidebarViewTest::indexOf(const QString &name)
{
    return module.presenter->treeController()->indexOf(node(name));
}
