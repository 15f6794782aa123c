// The readers of what an issue carries: comments, work logs, attachments, components,
// labels and links.

#include "ImportTestSupport.h"

#include "Model/Attachment.h"
#include "Model/Issue.h"
#include "Model/IssueComponent.h"
#include "Model/IssueLink.h"
#include "Model/IssueLinkType.h"
#include "Model/Label.h"
#include "Model/User.h"
#include "Model/Worklog.h"
#include "Model/ZuvoComment.h"

class IssueCollectionsTest : public ImportTest
{
protected:
    // Keeps the order of the list, so a caller that does not want to depend on the reader's order
    // sorts first.
    template <class T>
    static QList<qint64> ids(const QList<T *> &objects)
    {
        QList<qint64> list;
        for (T *o : objects)
            list.append(o->id());
        return list;
    }
};

// The rendered list decides which comments exist and gives their bodies; the raw list only
// supplies dates for them. The three calls cover new comments, stored comments and an empty
// rendered list.
TEST_F(IssueCollectionsTest, CommentsMergeTheRenderedAndRawLists)
{
    const char *rendered = R"([
        {"id": "1", "body": "<p>one</p>", "created": "r1", "updated": "r1u", "self": "u1",
         "author": {"accountId": "acc", "key": "key", "displayName": "Ann", "avatarUrls": {"48x48": "a"}}},
        {"id": 2, "body": "numeric id", "created": "x"},
        {"id": "3", "body": "<p>three</p>", "created": "r3", "updated": "r3u",
         "author": {"key": "bob", "displayName": "Bob"}},
        {"id": "4", "created": "no body"},
        {"id": "1", "body": "<p>one, later</p>", "created": "r1", "updated": "r1u", "self": "u1",
         "author": {"accountId": "acc", "key": "key", "displayName": "Ann", "avatarUrls": {"48x48": "a"}}}])";
    const char *raw = R"([{"id": "1", "created": "2012-01-11T10:02:14.430+1300"}, {"id": "9", "created": "x"}])";
    auto read = ZuvoComment::parseJSON(array(rendered), array(raw), context());
    ASSERT_TRUE(read.ok());
    QList<ZuvoComment *> comments = read.value();
    // Sorted by id so that the checks below can index the list without relying on the order of the
    // result.
    std::sort(comments.begin(), comments.end(), [](auto *a, auto *b) { return a->id() < b->id(); });
    // Id 2 is skipped because it is a number and not a text, id 4 because a new comment needs a
    // body, and id 9 because it appears in the raw list alone.
    ASSERT_EQ(ids(comments), (QList<qint64>{1, 3}));
    ZuvoComment *first = comments[0];
    EXPECT_EQ(first->body(), QStringLiteral("<p>one, later</p>"));
    // The raw date replaces the rendered "r1" of the same comment.
    EXPECT_EQ(first->createdAt(), QStringLiteral("2012-01-11T10:02:14.430+1300"));
    EXPECT_TRUE(first->updatedAt().isNull()); // the raw element has no "updated"
    EXPECT_EQ(first->url(), QStringLiteral("u1"));
    ASSERT_TRUE(first->author());
    EXPECT_EQ(first->author()->accountId(), QStringLiteral("acc")); // found by account id, key kept
    EXPECT_EQ(first->author()->userKey(), QStringLiteral("key"));
    EXPECT_EQ(comments[1]->createdAt(), QStringLiteral("r3")); // new and without a raw element
    EXPECT_EQ(comments[1]->author(), nullptr); // the author object lacks its avatar
    // Only Ann was made. Bob's object is incomplete, so no user is inserted for him.
    EXPECT_EQ(count(QStringLiteral("User")), 1);

    // Stored comments: the body follows the rendered list, the dates the raw one only.
    auto second = ZuvoComment::parseJSON(array(R"([{"id": "3", "created": "new"}, {"id": "1", "body": "b"}])"),
                                         QJsonArray(), context());
    ASSERT_TRUE(second.ok());
    // Id 3 has no body here and is still returned: a body is required to make a comment, not to
    // find a stored one.
    EXPECT_EQ(second.value().size(), 2);
    EXPECT_TRUE(comments[1]->body().isNull());
    // The rendered "new" is ignored, because without a raw element a stored comment keeps its
    // dates.
    EXPECT_EQ(comments[1]->createdAt(), QStringLiteral("r3"));
    EXPECT_EQ(count(QStringLiteral("Comment")), 2);

    auto empty = ZuvoComment::parseJSON(QJsonArray(), array(raw), context());
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().isEmpty());
}

// Few comments are looked up along the list, many through an index: both keep the first
// order of the ids, take an id's later entry and give the raw dates to the right one.
TEST_F(IssueCollectionsTest, CommentsReadKeepTheOrderAndTheLaterEntryOfAnId)
{
    // The two sizes take the two lookup paths. For 3 the rendered ids are 1, 2, 3, 2, 3, which
    // must give the order 1, 2, 3 with the body "first" for 1 and "later" for 2 and 3.
    for (const qint64 n : {3, 40}) {
        QJsonArray rendered;
        auto comment = [](qint64 id, const QString &body) {
            return QJsonObject{{QStringLiteral("id"), QString::number(id)}, {QStringLiteral("body"), body},
                               {QStringLiteral("created"), QStringLiteral("c")}};
        };
        for (qint64 id = 1; id <= n; ++id)
            rendered.append(comment(id, QStringLiteral("first")));
        rendered.append(comment(2, QStringLiteral("later")));
        rendered.append(comment(n, QStringLiteral("later")));
        // Only the last id gets a raw element, so a date given to the wrong comment would show on
        // id 1 or be absent on id n.
        const QJsonArray raw{QJsonObject{{QStringLiteral("id"), QString::number(n)},
                                         {QStringLiteral("created"), QStringLiteral("raw")}}};
        const CommentsValues read = ZuvoComment::read(rendered, raw);
        QList<qint64> expected;
        for (qint64 id = 1; id <= n; ++id)
            expected.append(id);
        EXPECT_EQ(read.order, expected) << n;
        ASSERT_EQ(read.values.size(), n);
        // find() answers null for an id it does not hold, so the three pointers are tested before
        // they are dereferenced.
        ASSERT_TRUE(read.find(2) && read.find(n) && read.find(1)) << n;
        EXPECT_EQ(read.find(2)->body.value_or(QString()), QStringLiteral("later")) << n;
        EXPECT_EQ(read.find(1)->body.value_or(QString()), QStringLiteral("first")) << n;
        EXPECT_TRUE(read.find(n)->hasRaw) << n;
        EXPECT_EQ(read.find(n)->rawCreated, QStringLiteral("raw")) << n;
        EXPECT_FALSE(read.find(1)->hasRaw) << n;
        EXPECT_EQ(read.find(n + 1), nullptr) << n;
    }
}

// Authors and issues are looked up but not created here, in contrast to the comment reader, which
// makes its authors.
TEST_F(IssueCollectionsTest, WorkLogsAreMadeOnceAndLinkToStoredUsersAndIssuesOnly)
{
    User *author = User::insertNew(context());
    author->setUserKey(QStringLiteral("admin"));
    // The issue shares its number with one of the work logs below; ids are separate for each
    // entity.
    Issue *issue = Issue::create(10002, context());
    const char *json = R"([
        {"id": "10000", "author": {"key": "admin"}, "comment": "Some work.", "created": "2012-01-11T13:33:25.604+1300",
         "updated": "2012-01-11T13:33:25.604+1300", "started": "not a date", "timeSpent": "18w 2d",
         "timeSpentSeconds": 648000, "issue": "10002"},
        {"id": 10001, "comment": "numeric id"},
        {"id": "10002", "author": {"accountId": "stranger"}, "issue": "4711"},
        {"id": "10002", "author": {"accountId": "stranger"}, "issue": "4711", "comment": "later"}])";
    auto read = Worklog::parseJSON(array(json), context());
    ASSERT_TRUE(read.ok());
    QList<Worklog *> worklogs = read.value();
    std::sort(worklogs.begin(), worklogs.end(), [](auto *a, auto *b) { return a->id() < b->id(); });
    // The numeric id 10001 is skipped, and the two elements with id 10002 become one work log.
    ASSERT_EQ(ids(worklogs), (QList<qint64>{10000, 10002}));
    Worklog *first = worklogs[0];
    EXPECT_EQ(first->author(), author);
    EXPECT_EQ(first->issue(), issue);
    // 13:33:25.604 at +13:00 is 00:33:25.604 UTC on the same day; the comparison is between
    // instants, not texts.
    EXPECT_EQ(first->created(), QDateTime::fromString(QStringLiteral("2012-01-11T00:33:25.604Z"), Qt::ISODateWithMs));
    // An unreadable date leaves this one field invalid and does not stop the work log from being
    // made.
    EXPECT_FALSE(first->started().isValid());
    EXPECT_EQ(first->timeSpentSeconds(), 648000);
    // Within one list the later element of an id wins.
    EXPECT_EQ(worklogs[1]->comment(), QStringLiteral("later"));
    EXPECT_EQ(worklogs[1]->author(), nullptr);
    EXPECT_EQ(worklogs[1]->issue(), nullptr);
    EXPECT_TRUE(worklogs[1]->timeSpent().isNull());
    EXPECT_EQ(worklogs[1]->timeSpentSeconds(), 0);
    // The unknown account "stranger" and issue 4711 left no placeholder rows; only the objects
    // made at the start exist.
    EXPECT_EQ(count(QStringLiteral("User")), 1);
    EXPECT_EQ(count(QStringLiteral("Issue")), 1);

    // A stored work log is returned unchanged.
    auto again = Worklog::parseJSON(array(R"([{"id": "10000", "comment": "changed", "timeSpent": "1h"}])"), context());
    ASSERT_TRUE(again.ok());
    ASSERT_EQ(again.value().size(), 1);
    EXPECT_EQ(again.value()[0], first);
    // Once stored, a work log ignores later readings, unlike a repeated id within a single list.
    EXPECT_EQ(first->comment(), QStringLiteral("Some work."));
    EXPECT_EQ(count(QStringLiteral("Worklog")), 2);
}

// A stored attachment or component is not changed by a later call, but of two elements with one id
// in the same list the later is used.
TEST_F(IssueCollectionsTest, AttachmentsAndComponentsKeepTheirFirstReading)
{
    const char *attachments = R"([
        {"id": "10000", "filename": "ballmer.png", "mimeType": "image/png",
         "content": "http://localhost:2990/jira/secure/attachment/10000/ballmer.png"},
        {"id": "10001", "filename": "no-type.bin", "content": "c"},
        {"id": 10002, "mimeType": "text/plain", "content": "c"}])";
    auto read = Attachment::parseJSON(array(attachments), context());
    ASSERT_TRUE(read.ok());
    // 10001 is dropped for its missing mimeType and 10002 for its numeric id.
    ASSERT_EQ(ids(read.value()), (QList<qint64>{10000}));
    Attachment *attachment = read.value()[0];
    EXPECT_TRUE(attachment->thumbnail().isNull());

    // An upload answer that repeats the stored attachment gives it back unchanged.
    Issue *issue = Issue::create(1, context());
    // Added before the upload is read, so that the stored attachment is already in the set when
    // the answer repeats it.
    issue->addToAttachments(attachment);
    auto upload = Attachment::parseJSON(
        array(R"([{"id": "10000", "filename": "renamed.png", "mimeType": "image/png", "content": "c"},
                  {"id": "10003", "filename": "new.txt", "mimeType": "text/plain", "content": "c3"}])"),
        context());
    ASSERT_TRUE(upload.ok());
    ASSERT_EQ(upload.value().size(), 2);
    // The repeated attachment keeps its place in the answer, ahead of the new one.
    EXPECT_EQ(upload.value()[0], attachment);
    EXPECT_EQ(attachment->filename(), QStringLiteral("ballmer.png"));
    for (Attachment *a : upload.value())
        issue->addToAttachments(a);
    // Adding 10000 a second time changes nothing, so the set holds 10000 and 10003.
    EXPECT_EQ(issue->attachmentsCount(), 2);
    EXPECT_EQ(count(QStringLiteral("Attachment")), 2);

    auto components = IssueComponent::parseJSON(
        array(R"([{"id": "10000", "name": "Jammy", "description": "Description!"}, {"id": "10001"},
                  {"id": "10000", "name": "Jammy, later"}])"),
        context());
    ASSERT_TRUE(components.ok());
    // 10001 is made although it has no name; a component needs only its id.
    ASSERT_EQ(components.value().size(), 2);
    IssueComponent *jammy = valueOf(IssueComponent::find(10000, context()));
    ASSERT_TRUE(jammy);
    EXPECT_EQ(jammy->name(), QStringLiteral("Jammy, later"));
    // The later element replaces the earlier one as a whole. It has no description, so
    // "Description!" is not carried over.
    EXPECT_TRUE(jammy->summary().isNull());
    auto renamed = IssueComponent::parseJSON(array(R"([{"id": "10000", "name": "Renamed"}])"), context());
    ASSERT_TRUE(renamed.ok());
    // The rename came in a separate call, after the component was stored, and so has no effect.
    EXPECT_EQ(jammy->name(), QStringLiteral("Jammy, later"));
    EXPECT_EQ(count(QStringLiteral("IssueComponent")), 2);
}

// The result has one entry for each name given, so a repeated name yields the same object twice
// instead of being dropped.
TEST_F(IssueCollectionsTest, LabelsAreFoundByExactNameInTheOrderGiven)
{
    auto read = Label::parseJSON({QStringLiteral("ui"), QStringLiteral("UI"), QStringLiteral("ui")}, context());
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.value().size(), 3);
    EXPECT_EQ(read.value()[0], read.value()[2]);
    // Names differing only in case are different labels.
    EXPECT_NE(read.value()[0], read.value()[1]);
    EXPECT_EQ(read.value()[1]->name(), QStringLiteral("UI"));
    // Saved so that the next lookup has to find a stored row and not just a pending insert.
    save();
    auto again = Label::parseJSON({QStringLiteral("UI")}, context());
    ASSERT_TRUE(again.ok());
    // The lookup is case-sensitive after the save too; otherwise "UI" could come back as the "ui"
    // label.
    EXPECT_EQ(again.value()[0], read.value()[1]);
    EXPECT_EQ(count(QStringLiteral("Label")), 2);
}

// A link is one object whichever issue it is read from. An "outwardIssue" is the destination and
// the issue being read the source; an "inwardIssue" is the source and the issue being read the
// destination.
TEST_F(IssueCollectionsTest, OneLinkReadFromBothOfItsIssues)
{
    Issue *a = Issue::create(1, context());
    a->setKey(QStringLiteral("A-1"));
    const char *outward = R"([{"id": "10100", "self": "l", "type": {"id": "10000", "name": "Blocks",
        "inward": "is blocked by", "outward": "blocks"},
        "outwardIssue": {"id": "2", "key": "B-2", "fields": {"summary": "B"}}}])";
    auto fromA = IssueLink::parseJSON(array(outward), a, context());
    ASSERT_TRUE(fromA.ok());
    ASSERT_EQ(fromA.value().size(), 1);
    IssueLink *link = fromA.value()[0];
    EXPECT_EQ(link->source(), a);
    ASSERT_TRUE(link->destination());
    // Taken from the link because issue 2 did not exist before this reading; the reader inserted
    // it.
    Issue *b = link->destination();
    EXPECT_EQ(b->key(), QStringLiteral("B-2")); // made from the short object
    EXPECT_EQ(b->summary(), QStringLiteral("B"));

    const char *inward = R"([{"id": "10100", "self": "l", "type": {"id": "10000", "name": "Blocks",
        "inward": "is blocked by", "outward": "blocks"},
        "inwardIssue": {"id": "1", "key": "A-1", "fields": {"summary": "A"}}}])";
    // The same link id seen from the other end: B is now the issue being read and A is named as
    // the inward one, which must give the same direction.
    auto fromB = IssueLink::parseJSON(array(inward), b, context());
    ASSERT_TRUE(fromB.ok());
    ASSERT_EQ(fromB.value().size(), 1);
    EXPECT_EQ(fromB.value()[0], link);
    EXPECT_EQ(link->source(), a);
    EXPECT_EQ(link->destination(), b);
    EXPECT_EQ(a->issueLinksOutwardCount(), 1);
    EXPECT_EQ(b->issueLinksInwardCount(), 1);
    // Reading the link from B must not also hang it on A in the reverse direction.
    EXPECT_EQ(a->issueLinksInwardCount(), 0);
    EXPECT_EQ(count(QStringLiteral("IssueLink")), 1);
    EXPECT_EQ(count(QStringLiteral("IssueLinkType")), 1);
    EXPECT_EQ(count(QStringLiteral("Issue")), 2);

    // No type clears it; a numeric id is skipped; an end that cannot be made leaves none.
    auto odd = IssueLink::parseJSON(
        array(R"([{"id": "10100", "outwardIssue": {"id": "2", "key": "B-2", "fields": {"summary": "B"}}},
                  {"id": 10101, "outwardIssue": {"id": "2"}},
                  {"id": "10102", "outwardIssue": {"id": "3", "fields": {"summary": "no key"}}},
                  {"id": "10103", "type": {"name": "no id"}, "inwardIssue": {"id": "2", "key": "B-2"}}])"),
        a, context());
    ASSERT_TRUE(odd.ok());
    // Only the numeric 10101 is missing. A link is kept even when its ends or its type cannot be
    // read.
    ASSERT_EQ(ids(odd.value()), (QList<qint64>{10100, 10102, 10103}));
    EXPECT_EQ(link->type(), nullptr);
    // Issue 3 has no key and cannot be made, so the source stays empty too, although the issue
    // being read is known.
    EXPECT_EQ(odd.value()[1]->source(), nullptr);
    EXPECT_EQ(odd.value()[1]->destination(), nullptr);
    // The short object has no fields, which is enough here because issue 2 is already stored.
    EXPECT_EQ(odd.value()[2]->source(), b);
    EXPECT_EQ(odd.value()[2]->destination(), a);
    // A type without an id is not made from its name alone.
    EXPECT_EQ(odd.value()[2]->type(), nullptr);
    EXPECT_EQ(count(QStringLiteral("Issue")), 2);

    IssueLinkType::deleteAll(context());
    // The types are gone from the count without a save in between.
    EXPECT_EQ(count(QStringLiteral("IssueLinkType")), 0);
}
