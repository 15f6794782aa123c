// The pick list's presenter: its rows, selection and reports, with a view controller that
// records what it is asked.
#include "Modules/List/ListArrayController.h"
#include "Modules/List/ListPresenter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <ostream>

using namespace Qt::StringLiterals;

// Kept out of the unnamed namespace because GoogleTest looks for it by the argument's namespace,
// and QString is in the global one.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Records requests, and for selections also plays the table's part by writing the rows back to the
// array controller. That is how selected() comes to see a move that went through the view.
class RecordingListViewController final : public QObject, public ListViewControllerProtocol
{
public:
    void bind(ListArrayController *arrayController) override { bound = arrayController; }
    void selectRows(const QList<int> &rows, bool scrollToVisible) override
    {
        // Nothing is bound until the presenter calls bind, so an earlier selection is recorded
        // without being applied.
        if (bound)
            bound->setSelectionIndexes(rows);
        selections.append({ rows, scrollToVisible });
    }
    void updateViewState(ListViewState state) override { states.append(state); }
    void setPreferredWidth(qreal width) override { widths.append(width); }
    bool isSearchEnabled() const override { return search; }
    void setSearchEnabled(bool enabled) override { search = enabled; }

    ListArrayController *bound = nullptr;
    QList<QPair<QList<int>, bool>> selections;
    QList<ListViewState> states;
    QList<qreal> widths;
    bool search = true;
};

// Joins the value and the field's key in one string, as in "Bea for assignee", so one comparison
// proves both what was reported and for which field.
class RecordingListOwner final : public ListPresenterDelegate
{
public:
    void didSelect(const Listable &item, const IssueField &issueField) override
    {
        picks.append(item.name() + u" for "_s + issueField.key());
    }
    void searchTextDidChange(const QString &text, const IssueField &issueField) override
    {
        searches.append(text + u" for "_s + issueField.key());
    }
    QStringList picks;
    QStringList searches;
};

// The identifier is the name in lower case, so two rows of the same name would share it. The rows
// carry neither an icon address nor an icon size.
ListItem row(const QString &name, qint64 order)
{
    return ListItem(name.toLower(), order, name, std::nullopt, std::nullopt);
}

const IssueField assignee(CustomFieldSystem::assignee);
const IssueField labels(CustomFieldSystem::labels);

class ListPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The one double serves as both arguments, being a QObject as well as the view controller
        // protocol.
        presenter->setViewController(view, view);
        presenter->setDelegate(owner);
        // Ten points a letter.
        presenter->setTextMeasure([](const QString &name) { return 10.0 * name.size(); });
        // Called after the view is set, so that the loading state is recorded before a test body
        // starts; the first test counts on it.
        presenter->viewDidLoad();
    }
    // No event loop runs in these tests, so objects handed to deleteLater would stay until such
    // events are sent by hand.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Reads the arranged rows, so the names come in display order and not in the order given to
    // show.
    QStringList names() const
    {
        QStringList shown;
        for (const ListItem &item : presenter->arrayController()->arrangedObjects())
            shown.append(item.name());
        return shown;
    }
    std::optional<int> selected() const { return presenter->arrayController()->selectionIndex(); }

    RecordingListViewController *view = new RecordingListViewController;
    std::shared_ptr<RecordingListOwner> owner = std::make_shared<RecordingListOwner>();
    std::shared_ptr<ListPresenter> presenter = std::make_shared<ListPresenter>();
};

TEST_F(ListPresenterTest, rowsShowByOrderWithTheFirstSelected)
{
    EXPECT_EQ(view->bound, presenter->arrayController());
    EXPECT_EQ(view->states, QList<ListViewState> { ListViewState::loading });
    EXPECT_TRUE(presenter->isEmpty());
    EXPECT_FALSE(presenter->item(0));

    // The orders 3, 1, 2, 1 must sort to Ann, Abe, Bea, Carl: Ann and Abe tie at 1 and stay as
    // given. The longest name has four letters, which at ten points each makes the width of 40
    // checked below.
    presenter->show({ row(u"Carl"_s, 3), row(u"Ann"_s, 1), row(u"Bea"_s, 2), row(u"Abe"_s, 1) }, assignee);
    EXPECT_EQ(names(), (QStringList { u"Ann"_s, u"Abe"_s, u"Bea"_s, u"Carl"_s })) << "equal orders keep theirs";
    EXPECT_EQ(presenter->item(0)->name(), u"Ann"_s);
    // With four rows the valid positions are 0 to 3, so 4 and -1 probe just past either end.
    EXPECT_FALSE(presenter->item(4));
    EXPECT_FALSE(presenter->item(-1));
    EXPECT_EQ(selected(), 0) << "right after show, the first row";
    EXPECT_EQ(view->states.constLast(), ListViewState::loaded);
    EXPECT_EQ(presenter->items()->first().name(), u"Carl"_s) << "the rows as given";
    // The widest name, wherever it stands.
    EXPECT_EQ(view->widths.constLast(), 40.0);

    presenter->show({}, labels);
    // An empty show reports two states in turn, loaded and then empty. Only the last two are
    // compared, as earlier ones are still in the list.
    EXPECT_EQ(view->states.mid(view->states.size() - 2),
        (QList<ListViewState> { ListViewState::loaded, ListViewState::empty }));
    EXPECT_TRUE(presenter->isEmpty());
    EXPECT_EQ(presenter->preferredWidth(), 0.0);
    EXPECT_FALSE(selected());
}

// The view of a pick list loads the first time it is shown: rows given before that (a
// field's suggestions filtered from an earlier answer) are not covered by a spinner.
TEST_F(ListPresenterTest, aViewLoadedAfterTheRowsCameShowsThem)
{
    // A presenter of its own, since the fixture's has already loaded its view. The usual order is
    // turned round here: rows first, then the view.
    auto later = std::make_shared<ListPresenter>();
    later->show({ row(u"Sprint 8"_s, 1), row(u"Sprint 9"_s, 2) }, assignee);
    auto *shown = new RecordingListViewController;
    later->setViewController(shown, shown);
    later->viewDidLoad();
    // The whole list is compared, so a loading state sent even briefly before loaded would fail.
    EXPECT_EQ(shown->states, QList<ListViewState> { ListViewState::loaded });
    EXPECT_EQ(later->state(), ListViewState::loaded);
    // The presenter goes first, so that any deletion it defers is carried out by the next line and
    // not left for a later test.
    later.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ListPresenterTest, theArrowsMoveTheSelectionAndStopAtTheEnds)
{
    presenter->show({ row(u"Ann"_s, 0), row(u"Bea"_s, 1), row(u"Carl"_s, 2) }, assignee);
    // The show selected row 0, so two steps reach row 2, the last.
    presenter->selectNext();
    presenter->selectNext();
    EXPECT_EQ(selected(), 2);
    presenter->selectNext();
    EXPECT_EQ(selected(), 2) << "stays on the last row";
    // The step that could not move still reached the view, with scrolling asked for, so a last row
    // scrolled out of sight comes back.
    EXPECT_EQ(view->selections.constLast(), (QPair<QList<int>, bool> { { 2 }, true })) << "and keeps it in view";
    // Three steps up from row 2 go to 1, to 0, and then stay at 0.
    presenter->selectPrevious();
    presenter->selectPrevious();
    presenter->selectPrevious();
    EXPECT_EQ(selected(), 0);

    // The pointer selects without scrolling; over no row it changes nothing.
    presenter->select(1);
    EXPECT_EQ(view->selections.constLast(), (QPair<QList<int>, bool> { { 1 }, false }));
    // Comparing the number of requests as well as the selection proves that a row out of range is
    // dropped before it reaches the view.
    const qsizetype asked = view->selections.size();
    presenter->select(-1);
    presenter->select(3);
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(view->selections.size(), asked);

    // With nothing selected the keys do nothing.
    presenter->arrayController()->setSelectionIndexes({});
    presenter->selectNext();
    presenter->selectPrevious();
    presenter->selectCurrentItem();
    EXPECT_FALSE(selected());
    EXPECT_TRUE(owner->picks.isEmpty());
}

TEST_F(ListPresenterTest, aPickAndASearchGoToTheOwnerWithTheFieldOfTheRows)
{
    presenter->show({ row(u"Ann"_s, 0), row(u"Bea"_s, 1) }, assignee);
    presenter->selectNext();
    presenter->selectCurrentItem();
    presenter->searchTextDidChange(u"be"_s);
    EXPECT_EQ(owner->picks, QStringList { u"Bea for assignee"_s });
    EXPECT_EQ(owner->searches, QStringList { u"be for assignee"_s });
    // Had picking cleared or moved the selection, a repeated Return would act on something else.
    EXPECT_EQ(selected(), 1) << "picking leaves the selection";

    // A second show replaces the field too.
    presenter->show({ row(u"ux"_s, 0) }, labels);
    // No move is needed: the new show selected its first row, so "ux" is picked, now for labels.
    presenter->selectCurrentItem();
    EXPECT_EQ(owner->picks.constLast(), u"ux for labels"_s);

    // Rows for no field: nothing is reported.
    presenter->show({ row(u"ux"_s, 0) }, std::nullopt);
    presenter->selectCurrentItem();
    presenter->searchTextDidChange(u"u"_s);
    // The two picks are the earlier "Bea for assignee" and "ux for labels"; the call without a
    // field added none.
    EXPECT_EQ(owner->picks.size(), 2);
    EXPECT_EQ(owner->searches.size(), 1);

    // An owner that went hears nothing; the list does not mind.
    presenter->show({ row(u"ux"_s, 0) }, labels);
    owner.reset();
    // The owner's records can no longer be read, so getting through this call is the whole check.
    presenter->selectCurrentItem();
}

TEST(ListCellIconSizeTest, exactlyTwoSides)
{
    EXPECT_EQ(listCellIconSize(18.0), ListCellIconSize::small);
    EXPECT_EQ(listCellIconSize(30.0), ListCellIconSize::regular);
    // A size between the two gives no value; it is not rounded to the nearer one.
    EXPECT_FALSE(listCellIconSize(24.0));
    EXPECT_EQ(rawValue(ListCellIconSize::regular), 30.0);
}

} // namespace
