// The search screen's view part: the page each state shows (a failure says so), the query
// editor's rows for a searched text, the editor that never stays without its first row, and
// hiding the editor.
#include "Modules/CreateQuery/QueryPredicateRow.h"
#include "Modules/CreateQuery/Views/QueryPredicateEditor.h"
#include "Modules/Search/Views/SearchView.h"
#include "Modules/Search/Views/SearchViewController.h"
#include "UI/ProgressIndicator.h"

#include <QFrame>
#include <QLabel>
#include <QStackedLayout>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "IssueCollections/Views/IssueOutlineView.h"

namespace {

using namespace Qt::StringLiterals;

// One controller goes through the states in turn, so each step also proves that the page before it
// is left: the spinner that loading starts must have stopped again by the time the empty page
// shows.
TEST(SearchViewControllerTest, EachStateShowsItsPage)
{
    SearchViewController controller;
    controller.resize(700, 500);
    controller.show();
    // A widget counts as visible only when its window is shown too, so without this wait the
    // visibility checks below would say nothing about the pages.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    SearchView *view = controller.rootView();

    controller.setLoading(SearchResultsState::loading);
    EXPECT_TRUE(view->progressIndicator()->isAnimating());
    EXPECT_FALSE(view->outlineView()->isVisible());
    EXPECT_FALSE(view->emptyTextField()->isVisible());

    controller.setLoading(SearchResultsState::empty);
    EXPECT_FALSE(view->progressIndicator()->isAnimating());
    EXPECT_TRUE(view->emptyTextField()->isVisible());
    // Kept for comparison, since an empty result and a failure both show in this one text field
    // and differ only by their words.
    const QString nothing = view->emptyTextField()->text();

    controller.setLoading(SearchResultsState::failed, u"The site is down"_s);
    EXPECT_TRUE(view->emptyTextField()->isVisible());
    EXPECT_TRUE(view->emptyTextField()->text().contains(u"The site is down"_s));
    EXPECT_NE(view->emptyTextField()->text(), nothing) << "a failure is not told as no result";

    controller.setLoading(SearchResultsState::results);
    EXPECT_TRUE(view->outlineView()->isVisible());
    EXPECT_FALSE(view->progressIndicator()->isAnimating());
}

TEST(SearchViewControllerTest, TheEditorStartsWithRowsForTheText)
{
    SearchViewController controller;
    QueryPredicateEditor *editor = controller.rootView()->predicateEditor();
    // Each text comes with the row keys it must produce, in order. "ZV-12" has the form of an
    // issue key and gets the issueKey row ahead of the two text rows; "login" gets the text rows
    // alone.
    const struct
    {
        const char *text;
        QStringList keys;
    } cases[] = {
        { "login", { u"·description·"_s, u"·summary·"_s } },
        { "ZV-12", { u"·issueKey·"_s, u"·description·"_s, u"·summary·"_s } }, // the key only for a key
        { "say \"hi\"", { u"·description·"_s, u"·summary·"_s } },
    };
    // The cases share one controller on purpose: rows left over from "ZV-12" would show up as
    // extra keys when the quoted text comes next.
    for (const auto &c : cases) {
        controller.showSearchText(QString::fromUtf8(c.text));
        const QueryPredicateRow root = editor->predicate();
        EXPECT_EQ(root.compoundType, QueryPredicateRow::CompoundType::orType) << c.text;
        QStringList keys;
        for (const QueryPredicateRow &row : root.children) {
            keys.append(row.key);
            // The row holds the text exactly as typed, quotes included. A value of another type
            // than QString would make std::get throw, which fails the test.
            EXPECT_EQ(std::get<QString>(row.value), QString::fromUtf8(c.text)) << c.text;
        }
        EXPECT_EQ(keys, c.keys) << c.text << ": the rows of the new text only";
        EXPECT_FALSE(controller.editorQuery().isEmpty()) << c.text;
    }

    // Removing the first row, and every row with it, puts a compound row back at once.
    editor->removeRow(0);
    // Row 0 is the root that holds the others, so removing it would leave nothing to add a row to.
    EXPECT_GT(editor->numberOfRows(), 0);
}

TEST(SearchViewControllerTest, TheDisclosureButtonHidesTheEditor)
{
    SearchViewController controller;
    controller.resize(700, 500);
    controller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller));
    SearchView *view = controller.rootView();
    controller.showSearchText(u"login"_s);
    controller.setLoading(SearchResultsState::results);
    // Gives the layout time to place the editor's rows before the heights are measured.
    QTest::qWait(20);
    // Where the results start: below the query area.
    const auto resultsTop = [&] { return view->outlineView()->viewport()->mapTo(view, QPoint(0, 0)).y(); };
    // Both measures are taken with the editor open; they are what the hidden state is compared
    // with, and what showing the editor again must restore to the pixel.
    const int outlineTop = resultsTop();
    const int queryHeight = view->queryWrapperView()->height();
    QTest::mouseClick(view->disclosurePredicateEditorButton(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_FALSE(view->isPredicateEditorShown());
    EXPECT_LT(view->queryWrapperView()->height(), queryHeight);
    EXPECT_LT(resultsTop(), outlineTop) << "the results take the room";
    QTest::mouseClick(view->disclosurePredicateEditorButton(), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_TRUE(view->isPredicateEditorShown());
    EXPECT_EQ(resultsTop(), outlineTop);
}

} // namespace
