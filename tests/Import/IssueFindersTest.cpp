/*
 * Checks how stored issues are found by key, by id and by a list of ids, and which values an issue
 * works out from its own data. Both tests build the objects they need in the fixture's context.
 * The first goes from plain lookups to find-or-create and ends by deleting the issues; the second
 * starts with an issue that has no key and adds relations step by step, checking each derived
 * value as its source appears.
 */
#include "ImportTestSupport.h"

#include "Model/Issue.h"
#include "Model/IssueComponent.h"
#include "Model/Version.h"
#include "Model/ZuvoComment.h"

class IssueFindersTest : public ImportTest
{
};

TEST_F(IssueFindersTest, FindsByIdIdsAndKey)
{
    Issue *issue = Issue::create(QStringLiteral("ABC-1"), context());
    issue->setId(5);
    save();
    // The last argument decides whether letter case is ignored: with false "abc-1" misses the
    // stored "ABC-1", with true it finds it.
    EXPECT_EQ(valueOf(Issue::find(QStringLiteral("abc-1"), context(), false)), nullptr);
    EXPECT_EQ(valueOf(Issue::find(QStringLiteral("abc-1"), context(), true)), issue);
    EXPECT_EQ(valueOf(Issue::find(QStringLiteral("ABC-1"), context(), false)), issue);
    // Unknown ids and an empty list give an empty result, and in {5, 6} the unknown 6 is left out
    // without a null in its place.
    EXPECT_TRUE(valueOf(Issue::find(QList<qint64>{6, 7}, context())).isEmpty());
    EXPECT_TRUE(valueOf(Issue::find(QList<qint64>{}, context())).isEmpty());
    EXPECT_EQ(valueOf(Issue::find(QList<qint64>{5, 6}, context())), QList<Issue *>{issue});

    EXPECT_EQ(valueOf(Issue::findOrCreate(QStringLiteral("ABC-1"), context())), issue);
    Issue *made = valueOf(Issue::findOrCreate(QStringLiteral("NEW-1"), context()));
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->isBeingCreated());
    EXPECT_EQ(valueOf(Issue::findOrCreate(QStringLiteral("NEW-1"), context())), made); // before any save
    // Whichever of the two calls runs first makes the issue with id 9, and the other must find it.
    EXPECT_EQ(valueOf(Issue::findOrCreate(9, context())), valueOf(Issue::findOrCreate(9, context())));
    EXPECT_EQ(count(QStringLiteral("Issue")), 3);

    Issue::deleteAll(context());
    EXPECT_EQ(count(QStringLiteral("Issue")), 0);
}

TEST_F(IssueFindersTest, DerivedValues)
{
    Issue *issue = Issue::create(1, context());
    EXPECT_FALSE(issue->linkToWebsiteURL(QStringLiteral("https://"), QStringLiteral("jira.example.com")).has_value());
    issue->setKey(QStringLiteral("ABC-1"));
    auto url = issue->linkToWebsiteURL(QStringLiteral("https://"), QStringLiteral("jira.example.com"));
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(), QStringLiteral("https://jira.example.com/browse/ABC-1"));
    EXPECT_EQ(url->path(), QStringLiteral("/browse/ABC-1"));

    EXPECT_EQ(issue->joinedComponents(QStringLiteral(", ")), QString());
    IssueComponent *named = IssueComponent::insertNew(context());
    named->setName(QStringLiteral("Core"));
    issue->addToComponents(named);
    issue->addToComponents(IssueComponent::insertNew(context())); // no name: left out
    EXPECT_EQ(issue->joinedComponents(QStringLiteral(", ")), QStringLiteral("Core"));
    Version *version = Version::create(1, context());
    version->setName(QStringLiteral("1.0"));
    issue->addToFixVersions(version);
    EXPECT_EQ(issue->joinedFixVersions(QStringLiteral("/")), QStringLiteral("1.0"));
    EXPECT_EQ(issue->joinedAffectedVersions(QStringLiteral("/")), QString());

    // Added as 3, 1, 2, so the order 1, 2, 3 below has to come from sortedComments().
    for (qint64 id : {3, 1, 2}) {
        ZuvoComment *comment = ZuvoComment::insertNew(context());
        comment->setId(id);
        issue->addToComments(comment);
    }
    QList<qint64> order;
    for (ZuvoComment *comment : issue->sortedComments())
        order.append(comment->id());
    EXPECT_EQ(order, (QList<qint64>{1, 2, 3}));

    EXPECT_FALSE(issue->editMetas().has_value()); // no issue type, no project
    EXPECT_FALSE(issue->createMetas().has_value());
}
