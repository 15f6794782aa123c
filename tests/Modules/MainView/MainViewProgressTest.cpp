/*
 * Tests the order of the synchronisation steps, the text shown for each one and the progress
 * values derived from them. A chain is walked by asking for the successor of its last step until
 * none comes back, and the progress values are compared row by row with a table. Nothing is
 * fetched or stored here; only the return values of MainViewProgress are examined.
 */
#include "Modules/MainView/MainViewProgress.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Step = MainViewSyncOperation;
using Target = MainViewProgress::SyncTarget;

TEST(MainViewProgress, TheNextStepOfEachFullChain)
{
    // The loop ends only when next returns nothing, so a chain must have a last step.
    QList<Step> board { Step::boardConfiguration };
    while (auto next = MainViewProgress::next(board.last(), Target::board))
        board.append(*next);
    EXPECT_EQ(board, MainViewProgress::allSyncOperations()) << "0-1-2-3-4-5-6-7-8";

    QList<Step> project { Step::issues };
    while (auto next = MainViewProgress::next(project.last(), Target::project))
        project.append(*next);
    EXPECT_EQ(project, (QList<Step> { Step::issues, Step::permissions, Step::createMeta })) << "7-2-8";

    // The last project step and the steps that only a board has must not have a successor here, or
    // a project would run on into board steps.
    for (Step step : MainViewProgress::allSyncOperations()) {
        if (step != Step::issues && step != Step::permissions) {
            EXPECT_FALSE(MainViewProgress::next(step, Target::project)) << int(step);
        }
    }
}

TEST(MainViewProgress, EveryStepHasItsOwnText)
{
    QStringList texts;
    for (Step step : MainViewProgress::allSyncOperations()) {
        const QString text = MainViewProgress::progressText(step);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.startsWith(u"MainViewViewController_")) << "a raw key";
        EXPECT_FALSE(texts.contains(text));
        texts.append(text);
    }
}

TEST(MainViewProgress, TheProgressOfEachFirstSynchronisation)
{
    const auto text = [](Step step) { return MainViewProgress::progressText(step); };
    struct Row
    {
        const char *moment;
        MainViewViewState state;
        double current;
        double max;
        QString message;
    };
    // The board value counts finished steps out of nine: the backlog is the seventh, so finishing
    // it gives 7. During the issues the finished share is added, so 150 of 300 gives 7 + 0.5 =
    // 7.5, and a total of 0 adds nothing. The started rows of projects and lists have a maximum of
    // nine, which at 0 is the same empty bar as 0 of 3 or 0 of 1.
    const QList<Row> rows = {
        { "board started", MainViewProgress::fullBoardStarted(), 0, 9, text(Step::boardConfiguration) },
        { "board after its configuration", MainViewProgress::fullBoardStepFinished(Step::boardConfiguration), 1, 9,
            text(Step::boardProjects) },
        { "board after its backlog", MainViewProgress::fullBoardStepFinished(Step::backlog), 7, 9, text(Step::issues) },
        { "board halfway through the issues", MainViewProgress::fullBoardIssues(150, 300), 7.5, 9, text(Step::issues) },
        { "board after the create metadata", MainViewProgress::fullBoardStepFinished(Step::createMeta), 9, 9, QString() },
        { "project started", MainViewProgress::fullProjectStarted(), 0, 9, text(Step::issues) },
        { "project at 50 of 200 issues", MainViewProgress::fullProjectIssues(50, 200), 0.25, 3, text(Step::issues) },
        { "project after its issues", MainViewProgress::fullProjectStepFinished(Step::issues), 1, 3,
            text(Step::permissions) },
        { "project after its permissions", MainViewProgress::fullProjectStepFinished(Step::permissions), 2, 3,
            text(Step::createMeta) },
        { "project after its create metadata", MainViewProgress::fullProjectStepFinished(Step::createMeta), 3, 3,
            QString() },
        { "project after a step of another chain", MainViewProgress::fullProjectStepFinished(Step::board), 0, 3,
            QString() },
        { "list started", MainViewProgress::issueListStarted(), 0, 9, text(Step::issues) },
        { "list at 50 of 200 issues", MainViewProgress::issueListIssues(50, 200), 0.25, 1, text(Step::issues) },
        { "list after its issues", MainViewProgress::issueListStepFinished(Step::issues), 1, 1, QString() },
        { "a total not known yet", MainViewProgress::fullBoardIssues(150, 0), 7, 9, text(Step::issues) },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.moment);
        EXPECT_EQ(row.state.kind(), MainViewViewState::Kind::synchronizing);
        EXPECT_EQ(row.state.minValue(), 0);
        // A missing current value becomes -1, which no row expects, so it cannot pass for the 0 of
        // a chain that just started.
        EXPECT_DOUBLE_EQ(row.state.current().value_or(-1), row.current);
        EXPECT_EQ(row.state.max(), row.max);
        EXPECT_EQ(row.state.message(), row.message);
    }
}

} // namespace
