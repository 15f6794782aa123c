// The issues of a column: fetched, filtered and sorted, with the pending issue of the
// new-issue row always first, and in step with the store.
#include "KanbanColumnTestSupport.h"

#include "Model/Column.h"
#include "Model/Issue.h"
#include "Persistence/ManagedObjectContext.h"

#include <QAbstractItemModelTester>

namespace {

using namespace KanbanColumnTesting;

class IssueArrayControllerTest : public KanbanColumnTest
{
protected:
    std::unique_ptr<IssueArrayController> controller(const QString &sortKey = QStringLiteral("lexoRank"))
    {
        auto made = std::make_unique<IssueArrayController>(&mainContext(),
            Predicate::fromFormat(
                QStringLiteral("ANY self.columns = %@"), { QVariant::fromValue<ManagedObject *>(todo) }),
            QList<SortDescriptor> { { sortKey, true } });
        EXPECT_TRUE(made->fetch().ok());
        return made;
    }

    static QStringList keysOf(const IssueArrayController &controller)
    {
        QStringList keys;
        for (const Issue *issue : controller.arrangedObjectsIssues())
            keys.append(issue->key());
        return keys;
    }

    Issue *pending(const QString &key, const QString &rank)
    {
        Issue *issue = makeIssue(0, key, rank, todo);
        issue->setIsBeingCreated(true);
        return issue;
    }
};

TEST_F(IssueArrayControllerTest, TheFirstIssueBeingCreatedComesFirst)
{
    struct Case
    {
        const char *name;
        QList<const char *> pendingKeys; // of the issues below, those being created
        const char *expected;
    };
    // By rank the full set runs 0, A, B, P, C, Q. In the second case P and Q are both pending: P,
    // the first of them by rank, moves to the front, and Q stays in its sorted place at the end.
    const QList<Case> cases {
        { "one in the middle", { "P" }, "P A B C" },
        { "two: only the first moves", { "P", "Q" }, "P A B C Q" },
        { "already first", { "0" }, "0 A B C" },
        { "none", {}, "A B C" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case makes its issues anew with ids from 1, so what the last one left has to go:
        // rollback() drops the unsaved changes and deleteAll() the issues that remain.
        mainContext().rollback();
        Issue::deleteAll(mainContext());
        const QList<std::pair<QString, QString>> issues { { QStringLiteral("0"), QStringLiteral("0") },
            { QStringLiteral("A"), QStringLiteral("a") }, { QStringLiteral("B"), QStringLiteral("b") },
            { QStringLiteral("P"), QStringLiteral("bb") }, { QStringLiteral("C"), QStringLiteral("c") },
            { QStringLiteral("Q"), QStringLiteral("d") } };
        qint64 id = 1;
        for (const auto &[key, rank] : issues) {
            const bool isPending = std::any_of(c.pendingKeys.begin(), c.pendingKeys.end(),
                [&key](const char *k) { return key == QLatin1String(k); });
            // A, B and C are in each case; 0, P and Q exist only where the case lists them as
            // pending.
            const bool shown = isPending || (key != u"0" && key != u"P" && key != u"Q");
            if (!shown)
                continue;
            Issue *issue = makeIssue(id++, key, rank, todo);
            issue->setIsBeingCreated(isPending);
        }
        EXPECT_EQ(keysOf(*controller()), words(c.expected));
    }
}

TEST_F(IssueArrayControllerTest, FilterAndSortChangesReachTheArrangedIssues)
{
    makeIssue(1, QStringLiteral("A-1"), QStringLiteral("c"), todo)->setSummary(QStringLiteral("zebra"));
    makeIssue(2, QStringLiteral("A-2"), QStringLiteral("a"), todo)->setSummary(QStringLiteral("apple"));
    makeIssue(3, QStringLiteral("A-3"), QStringLiteral("b"), progress);
    pending(QStringLiteral("P"), QStringLiteral("z"));
    auto issues = controller();
    // Checks the model's signals and indexes during the changes below and aborts the test run at
    // the first inconsistency.
    QAbstractItemModelTester tester(issues.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // By rank the order is a, c, z, so P would come last without its special place. A-3 is in the
    // other column.
    EXPECT_EQ(
        keysOf(*issues), (QStringList { QStringLiteral("P"), QStringLiteral("A-2"), QStringLiteral("A-1") }));

    // The second half of the filter is there for the pending issue, whose summary is not zebra;
    // A-2 drops out.
    issues->setFilterPredicate(
        Predicate::fromFormat(QStringLiteral("summary == 'zebra' OR isBeingCreated == true")));
    EXPECT_EQ(keysOf(*issues), (QStringList { QStringLiteral("P"), QStringLiteral("A-1") }));

    issues->setFilterPredicate(Predicate());
    issues->setSortDescriptors({ { QStringLiteral("summary"), false } });
    EXPECT_EQ(
        keysOf(*issues), (QStringList { QStringLiteral("P"), QStringLiteral("A-1"), QStringLiteral("A-2") }));
    EXPECT_TRUE(issues->isSortedBy(QStringLiteral("summary")));
    EXPECT_FALSE(issues->isSortedBy(QStringLiteral("lexoRank")));
}

// Ranks compare by code point: 9 is 57, B is 66 and a is 97. A locale's collation would usually
// put a before B and so disagree with the order expected here.
TEST_F(IssueArrayControllerTest, RanksSortInCodePointOrder)
{
    makeIssue(1, QStringLiteral("lower"), QStringLiteral("0|a"), todo);
    makeIssue(2, QStringLiteral("upper"), QStringLiteral("0|B"), todo);
    makeIssue(3, QStringLiteral("digit"), QStringLiteral("0|9"), todo);
    EXPECT_EQ(keysOf(*controller()),
        (QStringList { QStringLiteral("digit"), QStringLiteral("upper"), QStringLiteral("lower") }));
}

TEST_F(IssueArrayControllerTest, AnEmptyColumnHasNoIssues)
{
    makeIssue(1, QStringLiteral("A-1"), QStringLiteral("a"), progress);
    EXPECT_TRUE(controller()->arrangedObjectsIssues().isEmpty());
}

// The issues are saved first so that the worker context can find them in the store. Its insert and
// delete must then reach the controller of the main context without another fetch() by the test.
TEST_F(IssueArrayControllerTest, FollowsSavesOfTheOtherContextAndKeepsTheSelection)
{
    makeIssue(1, QStringLiteral("A-1"), QStringLiteral("a"), todo);
    makeIssue(2, QStringLiteral("A-2"), QStringLiteral("c"), todo);
    saveMain();
    auto issues = controller();
    issues->setSelectedObjects({ issues->arrangedObjectsIssues().at(1) });

    workerContext()->performAndWait([this] {
        // The worker looks the column and the issue up by id in its own context instead of using
        // the main context's objects. A failed ASSERT leaves only this lambda; the wait below then
        // fails the test.
        auto column = Column::find(0, *workerContext());
        ASSERT_TRUE(column && column.value());
        Issue *inserted = Issue::create(3, *workerContext());
        inserted->setKey(QStringLiteral("A-3"));
        inserted->setLexoRank(QStringLiteral("b"));
        inserted->addToColumns(column.value());
        auto gone = Issue::find(1, *workerContext());
        workerContext()->deleteObject(gone.value());
        ASSERT_TRUE(workerContext()->save().ok());
    });
    // The save may reach the main context later, so the order is waited for. Rank b puts A-3
    // before A-2 with rank c, and A-1 is gone.
    ASSERT_TRUE(waitFor([&] {
        return keysOf(*issues) == QStringList { QStringLiteral("A-3"), QStringLiteral("A-2") };
    }));
    ASSERT_EQ(issues->selectedObjects().size(), 1);
    EXPECT_EQ(issues->selectedObjects().first()->key(), QStringLiteral("A-2"));
}

} // namespace
