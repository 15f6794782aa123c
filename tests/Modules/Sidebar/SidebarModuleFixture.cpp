/*
 * Builds the sidebar module around the test store and a scripted site, and lets tests play the
 * site's part. Building makes fresh module objects and wires them both ways, while the store and
 * the site stay the same. A test then changes the store or answers a sync step, and reads the
 * outcome from the tree as text.
 */
#include "SidebarModuleFixture.h"

#include "Model/SidebarTreeNode.h"
#include "NetworkKit/JiraAPIClient.h"

void SidebarModuleTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(SidebarStoreTest::SetUp());
    build(sidebarClient(AccountType::cloud, std::make_shared<SidebarSiteSession>()));
}

void SidebarModuleTest::TearDown()
{
    // The presenter got the view as a raw pointer, so it is let go before the view. The base takes
    // its turn last, after the module's own objects.
    presenter.reset();
    interactor.reset();
    remote.reset();
    view.reset();
    SidebarStoreTest::TearDown();
}

void SidebarModuleTest::build(std::shared_ptr<JiraAPIClientProtocol> client)
{
    presenter = std::make_shared<SidebarPresenter>();
    interactor = std::make_shared<SidebarInteractor>();
    remote = std::make_shared<SidebarRemoteDataManager>(std::move(client), site.maker());
    delegate = std::make_shared<RecordingSidebarDelegate>();
    view = std::make_unique<RecordingSidebarView>();
    presenter->setViewController(view.get(), view.get());
    presenter->setInteractor(interactor);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(store);
    interactor->setRemoteDataManager(remote);
    store->setLocalRequestHandler(interactor);
    remote->setRemoteRequestHandler(interactor);
    presenter->setDelegate(delegate);
    // Comes after all the wiring, so that whatever loading starts finds every partner in place.
    presenter->viewDidLoad();
}

QString SidebarModuleTest::shownTree()
{
    tree().fetch();
    QStringList rows;
    // Goes two levels deep only: a folder inside a folder shows by name, without its own rows.
    for (const QModelIndex &root : tree().arrangedObjects()) {
        QStringList children;
        for (const QModelIndex &child : tree().childIndexes(root))
            children.append(child.data().toString());
        rows.append(root.data().toString() + u'[' + children.join(QStringLiteral(", ")) + u']');
    }
    return rows.join(u' ');
}

SidebarFetchedObjects SidebarModuleTest::fetched(const QList<ManagedObject *> &objects, bool complete)
{
    save();
    SidebarFetchedObjects result;
    for (ManagedObject *object : objects)
        result.objectIds.append(object->objectID());
    result.isCompleteList = complete;
    return result;
}

void SidebarModuleTest::answer(SidebarSyncOperation step, const SidebarSyncResult &result)
{
    auto operation = site.latest(step);
    ASSERT_TRUE(operation);
    // Queued work runs before the answer, so that the answer meets a settled module, and again
    // after it, so that the caller can check the outcome directly.
    settle();
    operation->answer(result);
    settle();
}
