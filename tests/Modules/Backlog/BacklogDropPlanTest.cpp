// Where issues dropped into a section go: the neighbours, the new local ranks and the rank
// requests, for the positions a drop can have.
#include "BacklogTestSupport.h"

#include "Model/Issue.h"
#include "Model/LexoRank.h"
#include "Modules/Backlog/BacklogDropPlan.h"
#include "Persistence/ManagedObjectContext.h"

using namespace BacklogTesting;

namespace {

// Translates between the tables' short texts and the model: keys become issues, and the plan's
// neighbours and requests become text again, so that a row can be compared as strings.
class BacklogDropPlanTest : public BacklogTest
{
protected:
    // Keeps the order of the keys, which for dropped issues is the drag order. A "*" stands for
    // the issue being created, which has no key to look up.
    QList<Issue *> issues(const char *keys)
    {
        QList<Issue *> found;
        for (const QString &key : words(keys))
            found.append(key == u"*" ? pending() : issue(key));
        return found;
    }

    // Made on first use and then reused, so that every "*" within a test means the same issue.
    Issue *pending()
    {
        if (!m_pending) {
            m_pending = Issue::insertNew(mainContext());
            m_pending->setIsBeingCreated(true);
        }
        return m_pending;
    }

    static QString keyOf(const Issue *issue) { return issue ? issue->key() : QStringLiteral("-"); }

    // "KEYS before KEY" or "KEYS after KEY", one per request.
    static QStringList requests(const BacklogDropPlan &plan)
    {
        QStringList described;
        // A request is described by its before issue if it has one, and by its after issue
        // otherwise.
        for (const auto &request : plan.requests()) {
            QStringList keys;
            for (const Issue *issue : request.issues)
                keys.append(issue->key());
            described.append(keys.join(u',')
                + (request.before ? u" before "_qs + keyOf(request.before) : u" after "_qs + keyOf(request.after)));
        }
        return described;
    }

private:
    Issue *m_pending = nullptr;
};

TEST_F(BacklogDropPlanTest, DropPositionsGiveNeighboursRanksAndRequests)
{
    struct Row
    {
        const char *name;
        const char *section;
        const char *dropped;
        // Counts the rows of the section as displayed, dragged ones included; -1 is a drop onto
        // the section row itself. With ZUV-6 dragged to index 2 of ZUV-5 ZUV-6 ZUV-7, the gap lies
        // between ZUV-6 and ZUV-7, but ZUV-6 is skipped and the previous issue is ZUV-5.
        int childIndex;
        const char *previous;
        const char *next;
        // One request after the other, "; " between them.
        const char *requests;
    };
    const QList<Row> rows {
        { "at the top (index 0)", "ZUV-5 ZUV-6 ZUV-7", "ZUV-3", 0, "-", "ZUV-5", "ZUV-3 before ZUV-5" },
        { "at the end", "ZUV-5 ZUV-6 ZUV-7", "ZUV-3", 3, "ZUV-7", "-", "ZUV-3 after ZUV-7" },
        { "onto the section row: at its end", "ZUV-5 ZUV-6 ZUV-7", "ZUV-3", -1, "ZUV-7", "-",
            "ZUV-3 after ZUV-7" },
        { "three issues between A and B, in drag order", "ZUV-5 ZUV-6 ZUV-7", "ZUV-3 ZUV-1 ZUV-2", 1, "ZUV-5",
            "ZUV-6", "ZUV-3,ZUV-1,ZUV-2 before ZUV-6" },
        { "a dragged issue beside the drop is no neighbour", "ZUV-5 ZUV-6 ZUV-7", "ZUV-6", 2, "ZUV-5", "ZUV-7",
            "ZUV-6 before ZUV-7" },
        { "dragged issues below the drop are skipped too", "ZUV-5 ZUV-6 ZUV-7", "ZUV-6 ZUV-7", 1, "ZUV-5", "-",
            "ZUV-6,ZUV-7 after ZUV-5" },
        { "a section of only the dragged issues: the first stays, the rest follow it", "ZUV-5 ZUV-6 ZUV-7",
            "ZUV-7 ZUV-5 ZUV-6", 1, "-", "-", "ZUV-5,ZUV-6 after ZUV-7" },
        { "one issue into an empty section: nothing to rank against", "", "ZUV-1", -1, "-", "-", "" },
        { "the issue being created is no neighbour", "* ZUV-5 ZUV-6", "ZUV-3", 1, "-", "ZUV-5",
            "ZUV-3 before ZUV-5" },
        { "an index past the end is the end", "ZUV-5 ZUV-6", "ZUV-3", 9, "ZUV-6", "-", "ZUV-3 after ZUV-6" },
    };
    for (const Row &row : rows) {
        const QList<Issue *> dropped = issues(row.dropped);
        const BacklogDropPlan plan(issues(row.section), dropped, row.childIndex);
        EXPECT_EQ(keyOf(plan.previous()), QString::fromUtf8(row.previous)) << row.name;
        EXPECT_EQ(keyOf(plan.next()), QString::fromUtf8(row.next)) << row.name;
        EXPECT_EQ(requests(plan).join(u"; "_qs), QString::fromUtf8(row.requests)) << row.name;
        // Ascending in drag order, strictly between the neighbours.
        ASSERT_EQ(plan.ranks().size(), dropped.size()) << row.name;
        // Without a previous issue the lowest character serves as the bound, so even the first
        // rank must lie above it.
        QString lower = plan.previous() ? plan.previous()->lexoRank() : LexoRank::minCharacter;
        for (qsizetype i = 0; i < plan.ranks().size(); ++i) {
            // With no neighbour on either side the first issue is the fixed point and is not
            // compared. For ZUV-7 ZUV-5 ZUV-6 dropped on their own section, ZUV-7 is passed over,
            // then ZUV-5 must rank above it and ZUV-6 above ZUV-5.
            const bool keptFirst = !plan.previous() && !plan.next() && i == 0;
            if (!keptFirst) {
                EXPECT_GT(LexoRank::compare(plan.ranks().at(i), lower), 0) << row.name << " rank " << i;
            }
            lower = plan.ranks().at(i);
        }
        // The loop has left the last rank in lower. As the ranks ascend, that one being below the
        // next issue means they all are.
        if (plan.next()) {
            EXPECT_LT(LexoRank::compare(lower, plan.next()->lexoRank()), 0) << row.name;
        }
    }
}

TEST_F(BacklogDropPlanTest, MoreIssuesThanOneRequestTakesGoOneAfterTheOther)
{
    QList<Issue *> many;
    // Sixty issues are ten more than one request takes, so the plan has to split them into fifty
    // and ten.
    for (int i = 0; i < 60; ++i) {
        Issue *made = makeIssue(30000 + i, QStringLiteral("ZUV-%1").arg(100 + i), QStringLiteral("1|%1").arg(i), nullptr);
        many.append(made);
    }
    // Index 1 is the gap between ZUV-5 and ZUV-6. The first request is placed before ZUV-6, the
    // second after the fiftieth issue, ZUV-149, which keeps the drag order across the split.
    const BacklogDropPlan plan(issues("ZUV-5 ZUV-6"), many, 1);
    ASSERT_EQ(plan.requests().size(), 2);
    EXPECT_EQ(plan.requests().at(0).issues, many.mid(0, 50));
    EXPECT_EQ(plan.requests().at(0).before, issue(QStringLiteral("ZUV-6")));
    EXPECT_EQ(plan.requests().at(1).issues, many.mid(50));
    EXPECT_EQ(plan.requests().at(1).after, many.at(49)) << "the rest goes right after the first fifty";
    // A request names one neighbour only; here that is the after issue.
    EXPECT_EQ(plan.requests().at(1).before, nullptr);
}

} // namespace
