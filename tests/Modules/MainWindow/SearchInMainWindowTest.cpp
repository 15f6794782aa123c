// Searching from the main window of the demo site, as a person does it: a search typed in
// the toolbar and ended again, the content around it, and a list kept from it.
#include "../MainView/MainViewTestSupport.h"
#include "../StoreScreenTest.h"

#include "IssueCollections/IssueOutlineModel.h"
#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Modules/IssueList/IssueListPresenter.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "Modules/Search/SearchPresenter.h"
#include "Modules/Search/Views/SearchViewController.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList keysOf(const IssueOutlineModel *rows)
{
    QStringList keys;
    for (int section = 0; rows && section < rows->sectionCount(); ++section)
        for (const Issue *issue : rows->issuesInSection(section))
            keys.append(issue->key());
    return keys;
}

class SearchInMainWindowTest : public StoreScreenTest
{
protected:
    SearchInMainWindowTest() : StoreScreenTest(u"SearchInMainWindow"_s) { }

    void TearDown() override
    {
        m_wireframe.reset();
        QTest::qWait(20);
        StoreScreenTest::TearDown();
    }

    // The main window on the demo site, its sidebar loaded.
    void open()
    {
        m_wireframe = std::make_shared<MainWindowWireframe>(demoSiteClient(), nullptr);
        controller = m_wireframe->createMainWindow(nullptr);
        window = controller->window();
        window->resize(1240, 700);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        presenter = controller->presenter().get();
        mainView = std::dynamic_pointer_cast<MainViewPresenter>(presenter->mainViewPresenter()).get();
        ASSERT_TRUE(mainView);
        // The sidebar has loaded its groups and the site's boards.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return board(2) != nullptr
                    && mainView->viewMode() == MainViewViewMode::none(MainViewViewState::noSelection());
            },
            10000));
    }

    ManagedObjectContext &context() const { return *m_stack->mainManagedObjectContext(); }

    template<class Entity> Entity *first(const QString &format, const QVariantList &arguments) const
    {
        FetchRequest request(Entity::entityName());
        request.setPredicate(Predicate::fromFormat(format, arguments));
        const auto found = context().fetch<Entity>(request);
        return found && !found.value().isEmpty() ? found.value().constFirst() : nullptr;
    }
    Board *board(qint64 id) const { return first<Board>(u"id == %@"_s, { id }); }
    IssueList *list(const QString &name) const
    {
        const auto all = context().fetch<IssueList>(FetchRequest(IssueList::entityName()));
        for (IssueList *list : all ? all.value() : QList<IssueList *>())
            if (list->name() == name)
                return list;
        return nullptr;
    }

    // The text typed in the toolbar's field and Return pressed; true once both answers came.
    bool search(const QString &text)
    {
        QLineEdit *field = controller->searchField();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        return QTest::qWaitFor([&] { return searchPresenter()->state() != SearchResultsState::loading; }, 10000);
    }

    SearchPresenter *searchPresenter() const { return dynamic_cast<SearchPresenter *>(mainView->searchPresenter().get()); }
    IssueListPresenter *issueListPresenter() const
    {
        return dynamic_cast<IssueListPresenter *>(mainView->issueListPresenter().get());
    }

    std::shared_ptr<MainWindowWireframe> m_wireframe;
    MainWindowController *controller = nullptr;
    QMainWindow *window = nullptr;
    MainWindowPresenter *presenter = nullptr;
    MainViewPresenter *mainView = nullptr;
};

// A list kept from a search holds the search's query, the phrase's quotes included, and is
// named as asked, the searched text by default.
TEST_P(SearchInMainWindowTest, AListKeptFromASearchHoldsItsQueryUnderTheNameAskedFor)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(search(u"\"web page\""_s));
    ASSERT_TRUE(keysOf(searchPresenter()->results()).contains(u"ZUV-17"_s));

    auto *results = qobject_cast<SearchViewController *>(searchPresenter()->viewController());
    ASSERT_TRUE(results);
    results->createNewListFromSearch();
    auto *ask = window->findChild<QInputDialog *>(u"SearchView.listNameDialog"_s);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->textValue(), u"\"web page\""_s);
    ask->setTextValue(u"Web pages"_s);
    ask->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list(u"Web pages"_s) != nullptr; }, 2000));

    presenter->sidebarDidSelectIssueList(list(u"Web pages"_s));
    EXPECT_TRUE(QTest::qWaitFor([&] { return keysOf(issueListPresenter()->results()).contains(u"ZUV-17"_s); }, 10000))
        << keysOf(issueListPresenter()->results()).join(u' ').toStdString();
    save(window->grab().toImage(), "listFromSearch");
}

INSTANTIATE_TEST_SUITE_P(Light, SearchInMainWindowTest, ::testing::Values(false),
    [](const ::testing::TestParamInfo<bool> &) { return "Light"; });

} // namespace
