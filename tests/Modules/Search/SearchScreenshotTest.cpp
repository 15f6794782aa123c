// The search screen in the central view after a search of the demo site's board (the
// mirror's answer, then the site's), and the Smartbar with rows of a key prefix; light and
// dark. With ZUVO_SCREENSHOTS_DIR set the pictures are saved there to be looked at.
#include "../MainView/MainViewTestSupport.h"
#include "../StoreScreenTest.h"

#include "Accounts/AccountManager.h"
#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/Views/IssueOutlineView.h"
#include "Model/Board.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainView/Views/MainViewWireframe.h"
#include "Modules/Search/SearchPresenter.h"
#include "Modules/Search/Views/SearchView.h"
#include "Modules/Search/Views/SearchViewController.h"
#include "Modules/SmartbarWindow/SmartbarWindowPresenter.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindow.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowController.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowView.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowWireframe.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/DemoSession.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace Qt::StringLiterals;

class SearchScreenshotTest : public StoreScreenTest
{
protected:
    SearchScreenshotTest() : StoreScreenTest(QStringLiteral("Search")) { }

    void TearDown() override
    {
        delete m_window.data();
        m_smartbar.reset();
        m_presenter.reset();
        StoreScreenTest::TearDown();
    }

    std::shared_ptr<MainViewPresenter> m_presenter;
    std::unique_ptr<SmartbarWindowController> m_smartbar;
    QPointer<QWidget> m_window;
};

TEST_P(SearchScreenshotTest, ResultsOfTheMirrorAndTheSiteAndTheSmartbarWithRows)
{
    ManagedObjectContext &context = *m_stack->mainManagedObjectContext();
    auto client = demoSiteClient();
    auto accounts = std::dynamic_pointer_cast<AccountManager>(client->accountManager());
    ASSERT_TRUE(accounts);
    ASSERT_TRUE(DemoSession::signIn(*accounts, client->urlSession().get(), context));
    Board *board = Board::insertNew(context);
    board->setId(1);
    board->setName(u"Zuvo Desktop Scrum"_s);
    ASSERT_TRUE(context.save().ok());

    m_presenter = MainViewWireframe::createModule(client, nullptr);
    m_window = new QWidget;
    m_window->setWindowTitle(u"Zuvo"_s);
    m_window->resize(900, 640);
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dynamic_cast<QWidget *>(m_presenter->viewController()), 1);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
    // The board's issues come into the mirror.
    m_presenter->showBoard(board);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_presenter->viewMode() == MainViewViewMode::kanban(board); }, 20000));

    m_presenter->search(u"sync"_s);
    auto search = std::dynamic_pointer_cast<SearchPresenter>(m_presenter->searchPresenter());
    ASSERT_TRUE(search && search->results());
    const int local = search->results()->numberOfObjects();
    EXPECT_GT(local, 0) << "the mirror answers at once";
    // The site's answer: the issues whose description alone holds the word join.
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->results()->sectionCount() == 2; }, 10000));
    EXPECT_EQ(search->state(), SearchResultsState::results);
    EXPECT_EQ(search->groupTitle(0), u"Found in the mirror"_s);
    EXPECT_EQ(search->groupTitle(1), u"From the server"_s);
    QTest::qWait(200);
    save(m_window->grab().toImage(), "results");

    // The Smartbar over the same mirror, its rows for a key prefix.
    m_smartbar = SmartbarWindowWireframe::createModule(client);
    m_smartbar->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_smartbar->window()));
    QTest::keyClicks(m_smartbar->contentView()->searchTextField(), u"zuv-1"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_smartbar->presenter()->numberOfRows() > 0; }, 3000));
    QTest::keyClick(m_smartbar->contentView()->searchTextField(), Qt::Key_Down);
    QTest::qWait(300);
    EXPECT_EQ(m_smartbar->window()->height(), 306);
    save(m_smartbar->window()->grab().toImage(), "smartbar");

    // A key that the site does not know: its answer, said as it is.
    m_smartbar->contentView()->searchTextField()->clear();
    QTest::keyClicks(m_smartbar->contentView()->searchTextField(), u"ZUV-999"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_smartbar->contentView()->noResultsTextField()->isVisible(); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(m_smartbar->window()->height(), 56);
    save(m_smartbar->window()->grab().toImage(), "smartbarUnknownKey");
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, SearchScreenshotTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
