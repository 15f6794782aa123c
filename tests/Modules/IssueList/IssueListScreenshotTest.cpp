// The demo site's "Assigned to me" list under the quick-filter bar, with no quick filter
// on and then with "Incomplete" on; the query builder with nested rows; light and dark.
// With ZUVO_SCREENSHOTS_DIR set the pictures are saved there to be looked at.
#include "../MainView/MainViewTestSupport.h"
#include "../StoreScreenTest.h"

#include "Accounts/AccountManager.h"
#include "IssueCollections/IssueOutlineModel.h"
#include "Model/IssueList.h"
#include "Modules/CreateQuery/QueryPredicateText.h"
#include "Modules/CreateQuery/Views/CreateQueryViewController.h"
#include "Modules/CreateQuery/Views/CreateQueryWireframe.h"
#include "Modules/CreateQuery/Views/QueryPredicateEditor.h"
#include "Modules/IssueList/IssueListPresenter.h"
#include "Modules/MainView/MainViewPresenter.h"
#include "Modules/MainView/Views/MainViewWireframe.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenter.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterDelegate.h"
#include "Modules/QuickFiltersTitlebar/Views/QuickFilterButton.h"
#include "Modules/QuickFiltersTitlebar/Views/QuickFiltersTitlebarViewController.h"
#include "Modules/QuickFiltersTitlebar/Views/QuickFiltersTitlebarWireframe.h"
#include "Modules/Sidebar/IssueListDefault.h"
#include "NetworkKit/JiraAPIClient.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/DemoSession.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

using namespace Qt::StringLiterals;

// The bar's changes go to the central view, as the main window passes them on.
class BarToCentralView final : public QuickFiltersTitlebarPresenterDelegate
{
public:
    // Takes a plain pointer, so the presenter given here has to outlive each change that the bar
    // reports through this object.
    explicit BarToCentralView(MainViewPresenter *central) : m_central(central) { }
    void quickFiltersDidChange(const QList<QuickFilter *> &quickFilters, const std::optional<QList<Sprint *>> &sprints,
        const std::optional<QStringList> &assignees, const std::optional<QString> &text) override
    {
        m_central->applyQuickFilters(quickFilters, sprints, assignees, text);
    }
    void quickFiltersDidRequestNewQuickFilter() override { }

private:
    MainViewPresenter *m_central;
};

// Runs once for each value of the bool parameter. Modules and windows are members rather than
// locals, so TearDown can take them apart even when an ASSERT has left the test body half way.
class IssueListScreenshotTest : public StoreScreenTest
{
protected:
    IssueListScreenshotTest() : StoreScreenTest(QStringLiteral("IssueList")) { }

    void TearDown() override
    {
        // Widgets go first, while their presenters still exist. Deleting the window also deletes
        // the bar's and the central view's widgets, which the layout made its children. A test
        // that stopped early leaves these pointers null, and deleting null does nothing. The store
        // goes last, in the base class.
        delete m_window.data();
        delete m_sheet.data();
        m_bar.reset();
        m_builder.reset();
        m_presenter.reset();
        StoreScreenTest::TearDown();
    }

    std::shared_ptr<MainViewPresenter> m_presenter;
    std::shared_ptr<QuickFiltersTitlebarPresenter> m_bar;
    std::shared_ptr<CreateQueryPresenter> m_builder;
    // A QPointer turns null by itself when its widget is destroyed, so TearDown cannot delete the
    // same widget twice.
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_sheet;
};

TEST_P(IssueListScreenshotTest, AListUnderTheBarWithAQuickFilterOffAndOnAndTheBuilderWithNestedRows)
{
    ManagedObjectContext &context = *m_stack->mainManagedObjectContext();
    auto client = demoSiteClient();
    auto accounts = std::dynamic_pointer_cast<AccountManager>(client->accountManager());
    // The sign-in below takes the concrete AccountManager, so the client's manager is cast down to
    // it. The ASSERT stops the test before a null pointer would be dereferenced.
    ASSERT_TRUE(accounts);
    ASSERT_TRUE(DemoSession::signIn(*accounts, client->urlSession().get(), context));
    // Title and query both come from the app's own default for this list, so the picture shows
    // what the sidebar's entry would show and not a query made up for the test.
    IssueList *list = IssueList::create(IssueListDefault::title(IssueListDefault::assignedToMe),
        IssueListDefault::query(IssueListDefault::assignedToMe), context);
    ASSERT_TRUE(context.save().ok());

    m_presenter = MainViewWireframe::createModule(client, nullptr);
    m_bar = QuickFiltersTitlebarWireframe::createModule();
    // This local shared_ptr keeps the forwarder alive to the end of the test body, past the last
    // click on the bar, whatever the bar itself holds on to.
    auto delegate = std::make_shared<BarToCentralView>(m_presenter.get());
    m_bar->setDelegate(delegate);
    m_bar->setEventTracker(nullptr);
    // The concrete controller is needed for view() here and for quickFilterButtons() further down.
    auto *barController = qobject_cast<QuickFiltersTitlebarViewController *>(m_bar->viewController());
    ASSERT_TRUE(barController);
    m_window = new QWidget;
    m_window->setWindowTitle(QStringLiteral("Zuvo"));
    m_window->resize(900, 640);
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barController->view());
    // The stretch of 1 gives this view the height that the bar, added without a stretch, leaves
    // over.
    layout->addWidget(dynamic_cast<QWidget *>(m_presenter->viewController()), 1);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));

    m_presenter->showIssueList(list);
    // qWaitFor runs the event loop and returns as soon as the condition holds. The 20 seconds are
    // only the limit after which the test fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_presenter->viewMode() == MainViewViewMode::issueList(list); }, 20000));
    auto issues = std::dynamic_pointer_cast<IssueListPresenter>(m_presenter->issueListPresenter());
    ASSERT_TRUE(issues && issues->results());
    // Reaching the view mode does not prove that rows are there, so the first row is waited for
    // separately. With an empty list the strict comparison after the click could not hold, as no
    // count is below 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return issues->results()->numberOfObjects() > 0; }, 5000));
    // The count without a quick filter is what both later checks compare with: fewer rows with the
    // filter on, and exactly this many once it is off again.
    const int all = issues->results()->numberOfObjects();
    // Lets pending layout and paint events run before the window is grabbed.
    QTest::qWait(300);
    save(m_window->grab().toImage(), "assignedToMe");

    // "Incomplete" on: the list narrows at once, and the button is lit.
    QuickFilterButton *incomplete = barController->quickFilterButtons().at(1);
    // The button was picked by its position, so its title is checked before it is clicked. If the
    // order in the bar changes, the test fails here instead of filtering by something else.
    ASSERT_EQ(incomplete->title(), u"Incomplete"_s);
    QTest::mouseClick(incomplete, Qt::LeftButton);
    EXPECT_TRUE(incomplete->isChecked());
    // No wait stands between the click and this count: the bar, the forwarder and the central view
    // have to pass the filter on within the click itself. A change that makes any of these steps
    // asynchronous breaks this line.
    EXPECT_LT(issues->results()->numberOfObjects(), all);
    QTest::qWait(100);
    save(m_window->grab().toImage(), "incompleteOn");
    QTest::mouseClick(incomplete, Qt::LeftButton);
    EXPECT_EQ(issues->results()->numberOfObjects(), all) << "a second click shows everything again";

    // The builder with a group among its rows.
    m_builder = CreateQueryWireframe::createModule(CreateQueryPresenter::Mode::issueList);
    auto *builder = qobject_cast<CreateQueryViewController *>(m_builder->viewControllerObject());
    ASSERT_TRUE(builder);
    CreateQueryView *sheet = builder->rootView();
    // Kept in the member as soon as it is known, so that TearDown deletes the sheet even if one of
    // the checks below ends the test.
    m_sheet = sheet;
    sheet->resize(640, CreateQueryViewController::maximumWindowSize.height());
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    // The brackets make the AND a group of its own. The OR therefore has two parts, the assignee
    // comparison and a group of two comparisons, which is what gives the builder a nested row to
    // draw.
    const auto rows = QueryPredicateText::parse(
        u"\"·assignee·\" == \"Me\" OR (\"·status·\" != \"Done\" AND \"·summary·\" CONTAINS \"crash\")"_s);
    // Parsing can fail, so the result is checked before value() is read.
    ASSERT_TRUE(rows.ok());
    ASSERT_TRUE(sheet->predicateEditor()->setPredicate(rows.value()));
    // The name is typed key by key, so the field goes through the same events as with a user at
    // the keyboard.
    QTest::keyClicks(sheet->filterNameTextField(), u"Mine or open crashes"_s);
    QTest::qWait(50);
    save(sheet->grab().toImage(), "queryBuilder");
}

// The function turns the parameter into the last part of the test's name: false ends in "/Light"
// and true in "/Dark".
INSTANTIATE_TEST_SUITE_P(LightAndDark, IssueListScreenshotTest, ::testing::Values(false, true),
    [](const auto &info) { return info.param ? std::string("Dark") : std::string("Light"); });

} // namespace
