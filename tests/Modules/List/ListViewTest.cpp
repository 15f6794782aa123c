// The pick list on screen: keys in its search field, the pointer, its states and sizes,
// and its rows' icons.
#include "ListTestSupport.h"

#include "Modules/List/ListArrayController.h"
#include "Modules/List/ListPresenter.h"
#include "Modules/List/Views/ListCellView.h"
#include "Modules/List/Views/ListView.h"
#include "Modules/List/Views/ListViewController.h"
#include "Modules/List/Views/ListWireframe.h"
#include "UI/AutoDismissableWindow.h"
#include "UI/ImageLoader.h"
#include "UI/NoVibrancySearchField.h"
#include "UI/ProgressIndicator.h"
#include "UI/SearchTableHeaderView.h"
#include "UI/SuggestionWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

#include <ostream>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Leaves out the field, because the tests here show rows for assignee only.
class PickRecorder final : public ListPresenterDelegate
{
public:
    void didSelect(const Listable &item, const IssueField &) override { picks.append(item.name()); }
    void searchTextDidChange(const QString &text, const IssueField &) override { searches.append(text); }
    QStringList picks;
    QStringList searches;
};

const IssueField assignee(CustomFieldSystem::assignee);

class ListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        images = new ImageLoader(session, nullptr, &window);
        list = ListWireframe::createModule(nullptr, images);
        list->setDelegate(owner);
        controller = qobject_cast<ListViewController *>(list->viewControllerObject());
        // A failed assertion here ends SetUp, and GoogleTest then skips the test body, so no test
        // uses a null controller.
        ASSERT_NE(controller, nullptr);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The layout makes the controller a child of the window. With no margins it fills the 300
        // by 300 area.
        layout->addWidget(controller);
        window.resize(300, 300);
    }
    void TearDown() override
    {
        // The list is released while the window, a member of the fixture, still exists. Deletions
        // this defers are then carried out at once, and a deleted controller leaves a living
        // parent.
        list.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void showWindow()
    {
        window.show();
        window.activateWindow();
        // Focus, visibility and row positions mean little before the window is exposed. A failure
        // here leaves only this helper, so the calling test is marked failed but carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Covers three cases: a large icon, no icon, and a small icon whose address already has a
    // query. The orders 0, 1, 2 match the sequence given, so row 2 is Carl, and only two addresses
    // can be requested.
    QList<ListItem> people() const
    {
        return { ListItem(u"ann"_s, 0, u"Ann Lee"_s, u"https://jira.example.com/avatars/ann.png"_s,
                     ListCellIconSize::regular),
            ListItem(u"bob"_s, 1, u"Bob Stone"_s, std::nullopt, std::nullopt),
            ListItem(u"carl"_s, 2, u"Carl Berg"_s, u"https://jira.example.com/avatars/carl.png?size=small"_s,
                ListCellIconSize::small) };
    }
    ListView *view() const { return controller->rootView(); }
    QListView *table() const { return view()->tableView(); }
    std::optional<int> selected() const { return list->arrayController()->selectionIndex(); }

    std::shared_ptr<AvatarSession> session = std::make_shared<AvatarSession>();
    ImageLoader *images = nullptr;
    QWidget window;
    std::shared_ptr<PickRecorder> owner = std::make_shared<PickRecorder>();
    std::shared_ptr<ListPresenterProtocol> list;
    ListViewController *controller = nullptr;
};

TEST_F(ListViewTest, upDownAndReturnInTheSearchFieldPickARow)
{
    showWindow();
    list->show(people(), assignee);
    QLineEdit *search = view()->searchHeader()->searchField();
    EXPECT_TRUE(search->hasFocus()) << "the search field takes the keyboard when the list appears";
    // The keys go to the search field and not to the table, so this also proves that the field
    // passes them on. Two steps lead from row 0 to row 2.
    QTest::keyClick(search, Qt::Key_Down);
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(selected(), 2);
    QTest::keyClick(search, Qt::Key_Down);
    EXPECT_EQ(selected(), 2);
    QTest::keyClick(search, Qt::Key_Up);
    EXPECT_EQ(selected(), 1);
    QTest::keyClicks(search, u"bo"_s);
    // Each letter is reported with the full text so far. The recorder supplies no new rows, so the
    // list keeps all three and Bob stays selected for the Return below.
    EXPECT_EQ(owner->searches, (QStringList { u"b"_s, u"bo"_s }));
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(owner->picks, QStringList { u"Bob Stone"_s });

    // Once hidden, the list starts again with an empty search, which is no change to report.
    window.hide();
    EXPECT_TRUE(search->text().isEmpty());
    // Still the two searches from typing: clearing the field on hiding was not reported as a
    // third.
    EXPECT_EQ(owner->searches.size(), 2);
}

TEST_F(ListViewTest, theSelectionFollowsThePointerAndAClickPicks)
{
    showWindow();
    list->show(people(), assignee);
    // The rectangle is in the viewport's coordinates, which is why the mouse events go to the
    // viewport and not to the table.
    const QRect third = table()->visualRect(list->arrayController()->index(2));
    QTest::mouseMove(table()->viewport(), third.center());
    EXPECT_EQ(selected(), 2);
    // Below the last row there is none: the selection stays.
    QTest::mouseMove(table()->viewport(), QPoint(10, third.bottom() + 40));
    // Row 2 is selected already, so this shows that empty space does not clear the selection.
    EXPECT_EQ(selected(), 2);
    const QRect first = table()->visualRect(list->arrayController()->index(0));
    QTest::mouseMove(table()->viewport(), first.center());
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(owner->picks, QStringList { u"Ann Lee"_s });
    EXPECT_EQ(first.height(), ListCellView::rowHeight);
}

TEST_F(ListViewTest, spinsUntilTheRowsComeThenSaysThereAreNone)
{
    showWindow();
    // No rows have been shown yet, so the list is still loading and the spinner covers for the
    // hidden table.
    EXPECT_TRUE(view()->progressIndicator()->isAnimating());
    EXPECT_FALSE(table()->isVisible());
    list->show({}, assignee);
    EXPECT_FALSE(view()->progressIndicator()->isAnimating());
    // The table returns even without rows; the message is shown along with it, not in its place.
    EXPECT_TRUE(table()->isVisible());
    EXPECT_TRUE(view()->noResultsTextField()->isVisible());
    EXPECT_EQ(view()->noResultsTextField()->y(), 60);
    EXPECT_EQ(table()->y(), ListView::searchHeaderHeight);

    controller->setSearchEnabled(false);
    // Without the search header the message moves up by 50, from 60 to 10, and the table starts at
    // 0. Turning search on again must restore the first layout.
    EXPECT_EQ(view()->noResultsTextField()->y(), 10);
    EXPECT_EQ(table()->y(), 0) << "the table starts at the top";
    EXPECT_FALSE(view()->searchHeader()->isVisible());
    controller->setSearchEnabled(true);
    EXPECT_EQ(view()->noResultsTextField()->y(), 60);
}

TEST_F(ListViewTest, inAPopoverItIsAsWideAsItsWidestNamePlus40)
{
    // The fixture holds the list by its protocol, so the cast is needed to reach the presenter's
    // own setter.
    auto presenter = std::dynamic_pointer_cast<ListPresenter>(list);
    qreal width = 160;
    // Captures width by reference, so a new value takes effect the next time the presenter
    // measures. The names themselves do not matter: each one measures the same.
    presenter->setTextMeasure([&width](const QString &) { return width; });
    list->show(people(), assignee);
    // 160 for the widest name plus 40 makes 200; with 300 below it makes 340. The height is 300
    // both times.
    EXPECT_EQ(controller->sizeHint(), QSize(200, 300));
    width = 300;
    list->show(people(), assignee);
    EXPECT_EQ(controller->sizeHint(), QSize(340, 300));

    // In the suggestion window the field it serves sizes it.
    AutoDismissableWindow *shared = SuggestionWindow::shared();
    shared->setContentWidget(controller);
    // By the rule above this would make 540, but the hint must stay at 340 while the suggestion
    // window holds the list.
    width = 500;
    list->show(people(), assignee);
    EXPECT_EQ(controller->sizeHint(), QSize(340, 300));
    // The window is shared, so the controller is taken out again before TearDown releases the
    // list.
    shared->setContentWidget(nullptr);
}

TEST_F(ListViewTest, iconsLoadOnceInTheirAvatarFormAndRowsPlaceThem)
{
    showWindow();
    list->show(people(), assignee);
    // Bob has no address, so three rows lead to two requests. The check polls, because the
    // requests need not have gone out when show returns.
    QTRY_COMPARE(session->urls().size(), 2);
    // Icons are looked up by the rewritten address, not by the one the row was given.
    const QUrl ann = *ListCellView::iconAddress(u"https://jira.example.com/avatars/ann.png"_s);
    QTRY_VERIFY(!controller->cellView()->icon(ann).isNull());
    // Paints at once, so the count that follows proves that drawing rows whose icons have loaded
    // asks for nothing again.
    table()->viewport()->repaint();
    EXPECT_EQ(session->urls().size(), 2) << "each address once";
    EXPECT_TRUE(session->urls().contains(QUrl(u"https://jira.example.com/avatars/ann.png?size=xxxlarge&format=png"_s)));
    // The size=small that Carl's address came with is replaced, not joined by a second size.
    EXPECT_TRUE(session->urls().contains(QUrl(u"https://jira.example.com/avatars/carl.png?size=xxxlarge&format=png"_s)));

    const QRect row(0, 0, 300, 48);
    EXPECT_EQ(ListCellView::textRect(row, false, std::nullopt).left(), 20) << "no icon: the name at 20";
    // Icons start at 20 and are centred in the 48-point row: (48 - 18) / 2 is 15, and (48 - 30) /
    // 2 is 9 for the larger one.
    EXPECT_EQ(ListCellView::iconRect(row, ListCellIconSize::small), QRect(20, 15, 18, 18));
    // The name starts 10 after the icon: 20 + 18 + 10 is 48, and with the larger icon 20 + 30 + 10
    // is 60.
    EXPECT_EQ(ListCellView::textRect(row, true, ListCellIconSize::small).left(), 48);
    EXPECT_EQ(ListCellView::iconRect(row, ListCellIconSize::regular), QRect(20, 9, 30, 30));
    EXPECT_EQ(ListCellView::textRect(row, true, ListCellIconSize::regular).left(), 60);
    // QRect::right() is the last column inside the rectangle, so 289 in a row of 300 leaves 10
    // free at the edge.
    EXPECT_EQ(ListCellView::textRect(row, true, ListCellIconSize::regular).right(), 289);
    // Text that is no address, and an empty variant, give no value, so such a row has nothing to
    // request.
    EXPECT_FALSE(ListCellView::iconAddress(u"not an address"_s));
    EXPECT_FALSE(ListCellView::iconAddress(QVariant()));
    // For this host the query is kept and only the format is added, with no size.
    EXPECT_EQ(*ListCellView::iconAddress(u"https://www.gravatar.com/avatar/x?d=mm"_s),
        QUrl(u"https://www.gravatar.com/avatar/x?d=mm&format=png"_s));
}

} // namespace
