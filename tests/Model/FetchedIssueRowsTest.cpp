// Fetched issues (objects too large for room of their own) keep their rows one after
// another in blocks shared by many: whichever comes first for each (a value, a
// relationship, a change, nothing at all), every issue reads back as stored, and the
// blocks outlive none of what they hold and fail none of what still needs them.
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/User.h"
#include "ModelTestSupport.h"

#include "Persistence/ObjectRef.h"
#include "Persistence/Predicate.h"

namespace {

struct StoredIssue
{
    qint64 id;
    QString key;
    QString summary;
    QDateTime created; // null for none
    bool flagged;
    qint64 votes;
    int assignee; // index among the users, -1 for none
    int epic;     // index among the epics, -1 for none
};

class FetchedIssueRows : public ModelTest
{
protected:
    static constexpr int issueCount = 150; // rows of several blocks
    static constexpr int userCount = 3;
    static constexpr int epicCount = 2;

    static StoredIssue expected(int i)
    {
        // Texts short and long: some rows are too long to be kept and read at once.
        const QString summary = i % 7 == 0 ? QString(3000 + i, QChar(0x00E9))
            : i % 5 == 0                 ? QString()
                                         : QStringLiteral("Ärger %1 😀").arg(i);
        const QDateTime created = i % 4 == 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(1700000000000 + i * 1000, Qt::UTC);
        return {1000 + i, QStringLiteral("ZV-%1").arg(i), summary, created, i % 2 == 0, i * 3, i % 4 == 3 ? -1 : i % userCount,
                i % 6 == 1 ? -1 : i % epicCount};
    }

    void storeIssues()
    {
        QList<User *> users;
        for (int u = 0; u < userCount; ++u) {
            auto *user = User::insertNew(context());
            user->setName(QStringLiteral("user%1").arg(u));
            users.append(user);
        }
        QList<Epic *> epics;
        for (int p = 0; p < epicCount; ++p) {
            auto *epic = Epic::insertNew(context());
            epic->setId(900 + p);
            epic->setName(QStringLiteral("epic%1").arg(p));
            epics.append(epic);
        }
        for (int i = 0; i < issueCount; ++i) {
            const StoredIssue e = expected(i);
            auto *issue = Issue::insertNew(context());
            issue->setId(e.id);
            issue->setKey(e.key);
            issue->setSummary(e.summary);
            issue->setCreatedAt(e.created);
            issue->setIsFlagged(e.flagged);
            issue->setVoteCount(e.votes);
            issue->setAssignee(e.assignee >= 0 ? users[e.assignee] : nullptr);
            issue->setEpic(e.epic >= 0 ? epics[e.epic] : nullptr);
        }
        save();
        context().reset();
    }

    // The stored issues fetched by id (as a board asks for them), by position, not read;
    // every step-th one from the first.
    QList<Issue *> fetchAll(int first = 0, int step = 1)
    {
        QVariantList ids;
        for (int i = first; i < issueCount; i += step)
            ids.append(expected(i).id);
        FetchRequest request = Issue::fetchRequest();
        request.setPredicate(Predicate::fromFormat(QStringLiteral("id IN %@"), {QVariant(ids)}));
        auto fetched = context().execute(request);
        EXPECT_TRUE(fetched.ok());
        // One object for each row, in the order of the rows.
        EXPECT_EQ(fetched.valueOr({}).size(), ids.size());
        qint64 lastRowId = 0;
        for (ManagedObject *o : fetched.valueOr({})) {
            EXPECT_NE(o, nullptr);
            if (!o)
                return {};
            EXPECT_GT(o->objectID().rowId, lastRowId);
            lastRowId = o->objectID().rowId;
        }
        QList<Issue *> byPosition(issueCount, nullptr);
        for (ManagedObject *o : fetched.valueOr({})) {
            auto *issue = static_cast<Issue *>(o);
            byPosition[int(issue->id() - 1000)] = issue;
        }
        return byPosition;
    }

    static void expectIssue(const Issue *issue, int i)
    {
        const StoredIssue e = expected(i);
        ASSERT_NE(issue, nullptr) << i;
        EXPECT_EQ(issue->id(), e.id) << i;
        EXPECT_EQ(issue->key(), e.key) << i;
        EXPECT_EQ(issue->summary(), e.summary) << i;
        EXPECT_EQ(issue->summary().isNull(), e.summary.isNull()) << i;
        EXPECT_EQ(issue->createdAt(), e.created) << i;
        EXPECT_EQ(issue->isFlagged(), e.flagged) << i;
        EXPECT_EQ(issue->voteCount(), e.votes) << i;
        if (e.assignee < 0)
            EXPECT_EQ(issue->assignee(), nullptr) << i;
        else
            EXPECT_EQ(issue->assignee() ? issue->assignee()->name() : QString(), QStringLiteral("user%1").arg(e.assignee))
                << i;
        EXPECT_EQ(issue->epic() ? issue->epic()->name() : QString(), e.epic < 0 ? QString() : QStringLiteral("epic%1").arg(e.epic))
            << i;
    }
};

TEST_F(FetchedIssueRows, EachIssueReadsAsStoredWhateverIsUsedFirst)
{
    storeIssues();
    const QList<Issue *> issues = fetchAll();
    // In an order that leaves the rows of every block half read for a while.
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = issueCount - 1 - pass; i >= 0; i -= 3) {
            Issue *issue = issues[i];
            switch (i % 3) {
            case 0: // a relationship before any value
                (void)issue->assignee();
                break;
            case 1: // a value (a text's: a number is told from the kept row)
                (void)issue->key();
                break;
            default: // a change before any value is read
                issue->setVoteCount(-1);
                EXPECT_EQ(issue->changedKeys(), QStringList{QStringLiteral("voteCount")}) << i;
                issue->setVoteCount(expected(i).votes);
                break;
            }
        }
    }
    for (int i = 0; i < issueCount; ++i)
        expectIssue(issues[i], i);
}

TEST_F(FetchedIssueRows, RowsNeverReadGoWithTheirIssuesAndAReadAfterAFetchAgainFindsThem)
{
    storeIssues();
    // Some rows read, the others left kept when the context lets them all go.
    QList<Issue *> issues = fetchAll();
    for (int i = 0; i < issueCount; i += 2)
        expectIssue(issues[i], i);
    context().reset();
    // A second fetch into the same context after a first whose rows are all still kept.
    issues = fetchAll();
    const QList<Issue *> again = fetchAll();
    EXPECT_EQ(again, issues);
    for (int i = issueCount - 1; i >= 0; --i)
        expectIssue(issues[i], i);
    // Changed and saved while some are kept, then read in a context that never saw them.
    issues[1]->setSummary(QStringLiteral("changed"));
    save();
    context().reset();
    issues = fetchAll();
    EXPECT_EQ(issues[1]->summary(), QStringLiteral("changed"));
    for (int i = 2; i < issueCount; ++i)
        expectIssue(issues[i], i);
}

TEST_F(FetchedIssueRows, AFetchOfKnownAndNewIssuesGivesEachOnceInRowOrder)
{
    storeIssues();
    // Every third issue known, one of them read and one changed, before all are fetched.
    const QList<Issue *> known = fetchAll(1, 3);
    expectIssue(known[4], 4);
    known[7]->setVoteCount(-7);
    const QList<Issue *> issues = fetchAll();
    for (int i = 1; i < issueCount; i += 3)
        EXPECT_EQ(issues[i], known[i]) << i;
    EXPECT_EQ(issues[7]->voteCount(), -7);
    issues[7]->setVoteCount(expected(7).votes);
    for (int i = 0; i < issueCount; ++i)
        expectIssue(issues[i], i);
}

// The issues of a fetch are made together, in blocks they share: those a reference holds
// outlive the others' going at a reset, and read back as stored.
TEST_F(FetchedIssueRows, HeldIssuesOutliveTheOthersMadeWithThem)
{
    storeIssues();
    QList<ObjectRef<Issue>> held;
    {
        const QList<Issue *> issues = fetchAll();
        for (int i = 0; i < issueCount; i += 10) {
            held.append(ObjectRef<Issue>(issues[i]));
            if (i % 20 == 0)
                expectIssue(issues[i], i);
        }
    }
    context().reset();
    for (int n = 0; n < held.size(); ++n)
        expectIssue(held[n].get(), n * 10);
    // Fetched again, the held ones are found among new ones made together.
    const QList<Issue *> again = fetchAll();
    for (int n = 0; n < held.size(); ++n)
        EXPECT_EQ(again[n * 10], held[n].get()) << n;
    for (int i = 0; i < issueCount; ++i)
        expectIssue(again[i], i);
    held.clear();
    context().reset();
}

} // namespace
