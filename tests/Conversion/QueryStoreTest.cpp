/*
 * Runs converted queries against a real store in a temporary directory, to show that they select
 * the intended issues and not merely that their text looks right. SetUp creates three issues that
 * differ in age, assignee, labels and time spent. keysMatching converts a query, fetches with it
 * and returns the sorted keys. The test goes through its table before and after saving, so
 * matching on pending objects must agree with matching on stored ones.
 */
#include "Conversion/Query.h"
#include "Model/Issue.h"
#include "Model/Label.h"
#include "Model/User.h"
#include "Model/ZuvoComment.h"
#include "Model/ZuvoModel.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The ages of the issues and the relative dates in the queries both count from this instant, so
// results do not depend on the day the test runs.
const QueryClock clockAt{QDateTime(QDate(2020, 12, 17), QTime(15, 30), QTimeZone::utc()), QTimeZone::utc(), Qt::Monday};

// Converted stored queries run against a real store, saved and unsaved.
class QueryStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so the body can count on an
        // open store.
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<PersistentContainer>(zuvoModel(), m_dir.filePath(u"Zuvo.sqlite"_s));
        ASSERT_TRUE(m_container->load().ok());
        ManagedObjectContext &c = context();
        m_me = User::insertNew(c);
        m_me->setDisplayName(u"Me Myself"_s);
        User *other = User::insertNew(c);
        other->setDisplayName(u"Someone"_s);
        Label *ui = Label::insertNew(c);
        ui->setName(u"ui"_s);
        Label *db = Label::insertNew(c);
        db->setName(u"db"_s);
        ZuvoComment *comment = ZuvoComment::insertNew(c);
        comment->setBody(u"Oops, it broke again"_s);

        Issue *a = issue(u"A-1"_s, u"Crash on start"_s, 2);
        a->setAssignee(m_me);
        a->addToLabels(ui);
        a->addToComments(comment);
        // Above the 93600 seconds of "1d 2h", while B-1 with 10 stays well below.
        a->setTimeSpentSeconds(100000);
        a->setIsWatching(true);
        Issue *b = issue(u"B-1"_s, u"Slow list"_s, 10);
        b->setAssignee(other);
        b->addToLabels(db);
        b->setTimeSpentSeconds(10);
        // Left without assignee, labels and attachments, so it answers the query for unassigned
        // issues.
        issue(u"C-1"_s, u"a==b is wrong"_s, 1);
    }

    Issue *issue(const QString &key, const QString &summary, int daysOld)
    {
        Issue *i = Issue::insertNew(context());
        i->setKey(key);
        i->setSummary(summary);
        i->setCreatedAt(clockAt.now.addDays(-daysOld));
        return i;
    }

    ManagedObjectContext &context() { return *m_container->viewContext(); }

    QStringList keysMatching(const QString &stored)
    {
        const auto predicate = queryPredicate(stored, m_me, clockAt);
        EXPECT_TRUE(predicate.ok() && predicate.value()) << stored.toStdString();
        // Returns a marker that no row expects, since there is no predicate to dereference.
        if (!predicate.ok() || !predicate.value())
            return {u"<no predicate>"_s};
        FetchRequest request(Issue::entityName());
        request.setPredicate(*predicate.value());
        const auto issues = context().fetch<Issue>(request);
        EXPECT_TRUE(issues.ok()) << (issues.ok() ? "" : issues.error().message.toStdString());
        QStringList keys;
        for (Issue *i : issues.valueOr({}))
            keys.append(i->key());
        // The request sets no order, so sorting makes the result comparable; expected keys must be
        // listed in ascending order.
        keys.sort();
        return keys;
    }

    // Declared before the container on purpose of lifetime: members are destroyed in reverse, so
    // the container goes before its directory is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
    User *m_me = nullptr;
};

} // namespace

TEST_F(QueryStoreTest, ConvertedQueriesSelectTheRightIssues)
{
    // "-1w" keeps A-1 and C-1, two days and one day old, and drops B-1 at ten. In the last row the
    // unreadable date matches nothing, which leaves the label condition to find B-1.
    const QList<std::tuple<const char *, QString, QStringList>> rows = {
        {"comment text, any case", u"\"·comments·\" CONTAINS \"oops\""_s, {u"A-1"_s}},
        {"label", u"\"·labels·\" == \"ui\""_s, {u"A-1"_s}},
        {"assigned to me", u"\"·assignee·\" == \"Me\""_s, {u"A-1"_s}},
        {"unassigned", u"\"·assignee·\" == \"Unassigned\""_s, {u"C-1"_s}},
        {"created this week", u"\"·created·\" >= \"-1w\""_s, {u"A-1"_s, u"C-1"_s}},
        {"time spent", u"\"·timeSpent·\" > \"1d 2h\""_s, {u"A-1"_s}},
        {"watching", u"\"·watcher·\" == \"YES\""_s, {u"A-1"_s}},
        {"no attachments", u"\"·attachments·\" == \"EMPTY\""_s, {u"A-1"_s, u"B-1"_s, u"C-1"_s}},
        {"== inside a value", u"\"·summary·\" CONTAINS \"A==B\""_s, {u"C-1"_s}},
        {"unreadable date", u"\"·created·\" >= \"yesterday\" OR \"·labels·\" == \"db\""_s, {u"B-1"_s}},
    };
    // The unsaved pass has to come first, because saving changes the state of the same objects for
    // the rest of the test.
    for (const bool saved : {false, true}) {
        if (saved) {
            ASSERT_TRUE(context().save().ok());
        }
        for (const auto &[name, stored, keys] : rows) {
            SCOPED_TRACE(std::string(name) + (saved ? ", saved" : ", unsaved"));
            EXPECT_EQ(keysMatching(stored), keys);
        }
    }
}
