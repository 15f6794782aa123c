/*
 * Converts query texts into predicates with a null user and checks each predicate twice, once by
 * evaluating it on three issues in memory and once by fetching with it through the same context.
 * Both results are held against one table of expected matches. A last query is converted with a
 * real user, as the contrast to the cases before it.
 */
#include "Conversion/Query.h"
#include "Model/Issue.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

// With nobody signed in, a stored query's conditions on "me" match no one, and its other
// conditions still narrow: an unassigned issue is not "assigned to me".
TEST(QueryWithoutUserTest, ConditionsOnTheUserMatchNobodyAndTheOthersStillApply)
{
    // Declared before the container so that it is destroyed after it: the directory goes only once
    // the store in it is closed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PersistentContainer container(zuvoModel(), dir.filePath(u"Zuvo.sqlite"_s));
    ASSERT_TRUE(container.load().ok());
    ManagedObjectContext &context = *container.viewContext();
    User *ann = User::insertNew(context);
    ann->setDisplayName(u"Ann"_s);
    // Each call inserts a Status of its own, so the two open issues share a status name but not a
    // status object. No reporter is set on any issue.
    auto issue = [&](const QString &key, const QString &status, User *assignee) {
        Issue *i = Issue::insertNew(context);
        i->setKey(key);
        Status *s = Status::insertNew(context);
        s->setName(status);
        i->setStatus(s);
        i->setAssignee(assignee);
        return i;
    };
    Issue *openAnn = issue(u"A-1"_s, u"Open"_s, ann);
    Issue *openNobody = issue(u"A-2"_s, u"Open"_s, nullptr);
    Issue *doneNobody = issue(u"A-3"_s, u"Done"_s, nullptr);

    struct Case
    {
        const char *name;
        QString query;
        QList<Issue *> matched;
    };
    // With no user, == "Me" is false and != "Me" is true for every issue, assigned or not. In the
    // fourth case the reporter condition therefore holds throughout and the status alone leaves
    // A-1 and A-2.
    const Case cases[] = {
        {"me", u"\"·assignee·\" == \"Me\""_s, {}},
        {"not me", u"\"·assignee·\" != \"Me\""_s, {openAnn, openNobody, doneNobody}},
        {"me or open", u"\"·assignee·\" == \"Me\" OR \"·status·\" == \"Open\""_s, {openAnn, openNobody}},
        {"open, not reported by me", u"\"·status·\" == \"Open\" AND \"·reporter·\" != \"Me\""_s, {openAnn, openNobody}},
        {"no user in it", u"\"·status·\" != \"Open\""_s, {doneNobody}},
    };
    for (const Case &c : cases) {
        const auto predicate = queryPredicate(c.query, nullptr);
        ASSERT_TRUE(predicate.ok()) << c.name << ": " << predicate.error().message.toStdString();
        // Tested apart from ok(), because the value is dereferenced below.
        ASSERT_TRUE(predicate.value()) << c.name;
        QList<Issue *> matched;
        for (Issue *i : {openAnn, openNobody, doneNobody}) {
            if (predicate.value()->evaluate(i))
                matched.append(i);
        }
        EXPECT_EQ(matched, c.matched) << c.name;
        // The store answers the same.
        FetchRequest request = Issue::fetchRequest();
        request.setPredicate(*predicate.value());
        const auto fetched = context.fetch<Issue>(request);
        ASSERT_TRUE(fetched.ok()) << c.name;
        // Nothing has been saved, so the fetch has to count the pending inserts too. Only sizes
        // are compared, as the request is given no sort order here.
        EXPECT_EQ(fetched.value().size(), c.matched.size()) << c.name;
    }
    // With a user, "me" is that user.
    const auto mine = queryPredicate(u"\"·assignee·\" == \"Me\""_s, ann);
    ASSERT_TRUE(mine.ok() && mine.value());
    EXPECT_TRUE(mine.value()->evaluate(openAnn));
    EXPECT_FALSE(mine.value()->evaluate(openNobody));
}
