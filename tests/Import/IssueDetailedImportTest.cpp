// The replace-not-merge rules of the detailed issue import, each on a small issue object.

#include "ImportTestSupport.h"

#include "Model/Attachment.h"
#include "Model/Issue.h"
#include "Model/IssueComponent.h"
#include "Model/IssueLink.h"
#include "Model/IssueLinkType.h"
#include "Model/IssueTransition.h"
#include "Model/Label.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/StatusCategory.h"
#include "Model/User.h"
#include "Model/Version.h"
#include "Model/ZuvoComment.h"

#include <QJsonDocument>

#include <functional>

class IssueDetailedImportTest : public ImportTest
{
protected:
    // Imports one issue object and answers the issue.
    Issue *import(const QJsonObject &issueObject, const QString &sprintKey = QStringLiteral("customfield_10005"),
                  const QString &rankKey = QStringLiteral("customfield_10009"))
    {
        auto imported = Issue::parseDetailedJSON(QJsonArray{issueObject}, sprintKey, rankKey, context());
        EXPECT_TRUE(imported.ok());
        if (!imported.ok() || imported.value().size() != 1)
            return nullptr;
        return imported.value().first();
    }

    // The complete issue SAM-2 of the recorded search answer.
    static QJsonObject recordedIssue()
    {
        return fixture(QStringLiteral("search_detailed.json"))
            .object()
            .value(QLatin1String("issues"))
            .toArray()
            .first()
            .toObject();
    }

    static QStringList labelNames(const Issue *issue)
    {
        QStringList names;
        for (Label *label : issue->labels())
            names.append(label->name());
        names.sort();
        return names;
    }
};

TEST_F(IssueDetailedImportTest, SkipsElementsWithoutAnIdAndKeepsTheOrderOfTheOthers)
{
    auto imported = Issue::parseDetailedJSON(
        array(R"([{"id": 20, "key": "A-20"}, {"id": "21", "key": "A-21"}, {"id": "2x", "key": "A-22"},
                  {"key": "A-23"}, {"id": 1.5, "key": "A-24"}, {"id": "20", "key": "A-20b"}])"),
        QString(), QString(), context());
    ASSERT_TRUE(imported.ok());
    ASSERT_EQ(imported.value().size(), 3);
    EXPECT_EQ(imported.value()[0]->id(), 20);
    EXPECT_EQ(imported.value()[1]->id(), 21);
    EXPECT_EQ(imported.value()[1]->key(), QStringLiteral("A-21"));
    // An id met twice is one issue, refreshed by the later object.
    EXPECT_EQ(imported.value()[2], imported.value()[0]);
    EXPECT_EQ(imported.value()[0]->key(), QStringLiteral("A-20b"));
    EXPECT_EQ(count(QStringLiteral("Issue")), 2);
}

TEST_F(IssueDetailedImportTest, AnObjectWithoutFieldsClearsEverythingButIdAndKey)
{
    Issue *issue = import(recordedIssue());
    ASSERT_TRUE(issue);
    ASSERT_TRUE(issue->assignee());
    ASSERT_GT(issue->labelsCount(), 0);
    ASSERT_GT(issue->transitionsCount(), 0);
    save();
    const double firstSync = issue->lastSync();

    Issue *again = import(object(R"({"id": 10001, "key": "SAM-2"})"));
    ASSERT_EQ(again, issue);
    EXPECT_EQ(issue->id(), 10001);
    EXPECT_EQ(issue->key(), QStringLiteral("SAM-2"));
    EXPECT_GE(issue->lastSync(), firstSync);
    EXPECT_TRUE(issue->summary().isNull());
    EXPECT_TRUE(issue->explanation().isNull());
    EXPECT_FALSE(issue->createdAt().isValid());
    EXPECT_FALSE(issue->dueDate().isValid());
    EXPECT_EQ(issue->assignee(), nullptr);
    EXPECT_EQ(issue->reporter(), nullptr);
    EXPECT_EQ(issue->status(), nullptr);
    EXPECT_EQ(issue->priority(), nullptr);
    EXPECT_EQ(issue->project(), nullptr);
    EXPECT_EQ(issue->issueType(), nullptr);
    EXPECT_EQ(issue->resolution(), nullptr);
    EXPECT_EQ(issue->sprint(), nullptr);
    EXPECT_EQ(issue->watchCount(), 0);
    EXPECT_EQ(issue->voteCount(), 0);
    EXPECT_EQ(issue->timeSpentSeconds(), 0);
    EXPECT_FALSE(issue->isWatching());
    EXPECT_FALSE(issue->isFlagged());
    EXPECT_TRUE(issue->originalLexoRank().isNull());
    // Collections empty; the objects that were in them stay in the store, except the
    // transitions, which are deleted.
    EXPECT_EQ(issue->labelsCount(), 0);
    EXPECT_EQ(issue->commentsCount(), 0);
    EXPECT_EQ(issue->attachmentsCount(), 0);
    EXPECT_EQ(issue->componentsCount(), 0);
    EXPECT_EQ(issue->worklogsCount(), 0);
    EXPECT_EQ(issue->subtasksCount(), 0);
    EXPECT_EQ(issue->transitionsCount(), 0);
    EXPECT_EQ(count(QStringLiteral("Label")), 3);
    EXPECT_EQ(count(QStringLiteral("Comment")), 2);
    EXPECT_EQ(count(QStringLiteral("IssueTransition")), 0);
    save();
}

TEST_F(IssueDetailedImportTest, LabelsKeyMissingKeepsLabelsWhileFieldsMissingEmptiesThem)
{
    Issue *issue = import(object(R"({"id": "7", "key": "L-7", "fields": {"labels": ["b", "a", "b"]}})"));
    ASSERT_TRUE(issue);
    EXPECT_EQ(labelNames(issue), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(count(QStringLiteral("Label")), 2);

    const struct
    {
        const char *name;
        const char *json;
        const char *labels; // sorted, joined with ","
    } cases[] = {
        {"fields without labels", R"({"id": "7", "fields": {"summary": "s"}})", "a,b"},
        {"labels not all texts", R"({"id": "7", "fields": {"labels": ["a", 3]}})", "a,b"},
        {"labels null", R"({"id": "7", "fields": {"labels": null}})", "a,b"},
        {"new labels", R"({"id": "7", "fields": {"labels": ["c"]}})", "c"},
        {"empty labels", R"({"id": "7", "fields": {"labels": []}})", ""},
        {"again", R"({"id": "7", "fields": {"labels": ["a"]}})", "a"},
        {"no fields", R"({"id": "7"})", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(import(object(c.json)), issue);
        EXPECT_EQ(labelNames(issue).join(u','), QLatin1String(c.labels));
    }
    EXPECT_EQ(count(QStringLiteral("Label")), 3);
}

// The lists an issue carries skip what their readers skip (elements that are not objects or
// have no usable id; of one id met twice, the later element), whether the issue's own
// values were read beforehand, by the import or by the issue itself; a reading again finds
// every object it made. A list key that holds no list empties the set, but for the links,
// which it leaves as they are.
TEST_F(IssueDetailedImportTest, TheIssuesListsSkipWhatTheirReadersSkipHoweverTheyAreRead)
{
    const QJsonObject issueObject = object(R"({"id": "1", "key": "A-1", "fields": {"summary": "A",
        "attachment": [7, "x", null, [{"id": "5"}], {"id": "10", "mimeType": "m"},
                       {"id": "11", "content": "c", "mimeType": "m", "filename": "one"},
                       {"id": "11", "content": "c", "mimeType": "m", "filename": "two"}],
        "components": [1, "c", {"name": "no id"}, {"id": "20", "name": "C"}, {"id": "20", "name": "C, later"}],
        "fixVersions": [true, {"id": 30, "name": "number"}, {"id": "30", "name": "1.0"}],
        "versions": [{"id": "31", "name": "0.9", "released": false}, "31"],
        "issuelinks": [3, "l", {"id": "40", "outwardIssue": {"id": "2", "key": "B-2", "fields": {"summary": "B"}}},
                       {"id": "40", "outwardIssue": {"id": "2", "key": "B-2", "fields": {"summary": "B"}},
                        "type": {"id": "50", "name": "Blocks"}},
                       {"id": "41", "outwardIssue": "B-2", "inwardIssue": {"key": "no id"}, "type": 50}]}})");
    const QString sprintKey = QStringLiteral("customfield_10005"), rankKey = QStringLiteral("customfield_10009");
    const struct
    {
        const char *name;
        std::function<Issue *()> read;
    } ways[] = {
        {"read beforehand",
         [&] {
             const QJsonArray issues{issueObject};
             const AnswerReading reading = Issue::readAnswer(issues);
             auto imported = Issue::parseDetailedJSON(issues, sprintKey, rankKey, context(), &reading);
             return imported.ok() && imported.value().size() == 1 ? imported.value().first() : nullptr;
         }},
        {"read by the import", [&] { return import(issueObject); }},
        {"read by the issue",
         [&] {
             Issue *issue = valueOf(Issue::find(1, context()));
             return issue && issue->updateWithDetailedDictionary(issueObject, sprintKey, rankKey, context()).ok()
                 ? issue
                 : nullptr;
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        Issue *issue = way.read();
        ASSERT_TRUE(issue);
        ASSERT_EQ(issue->attachmentsCount(), 1);
        const Attachment *attachment = *issue->attachments().cbegin();
        EXPECT_EQ(attachment->id(), 11);
        EXPECT_EQ(attachment->filename(), QStringLiteral("two"));
        ASSERT_EQ(issue->componentsCount(), 1);
        EXPECT_EQ((*issue->components().cbegin())->name(), QStringLiteral("C, later"));
        ASSERT_EQ(issue->fixVersionsCount(), 1);
        EXPECT_EQ((*issue->fixVersions().cbegin())->name(), QStringLiteral("1.0"));
        ASSERT_EQ(issue->affectedVersionsCount(), 1);
        const Version *affected = *issue->affectedVersions().cbegin();
        EXPECT_FALSE(affected->released());
        EXPECT_TRUE(affected->archived());
        ASSERT_EQ(issue->issueLinksOutwardCount(), 1);
        const IssueLink *link = *issue->issueLinksOutward().cbegin();
        EXPECT_EQ(link->id(), 40);
        ASSERT_TRUE(link->destination());
        EXPECT_EQ(link->destination()->key(), QStringLiteral("B-2"));
        ASSERT_TRUE(link->type());
        EXPECT_EQ(link->type()->name(), QStringLiteral("Blocks"));
        const IssueLink *endless = valueOf(IssueLink::find(41, context()));
        ASSERT_TRUE(endless);
        EXPECT_EQ(endless->source(), nullptr);
        EXPECT_EQ(endless->destination(), nullptr);
        EXPECT_EQ(endless->type(), nullptr);
        EXPECT_EQ(count(QStringLiteral("Attachment")), 1);
        EXPECT_EQ(count(QStringLiteral("IssueComponent")), 1);
        EXPECT_EQ(count(QStringLiteral("Version")), 2);
        EXPECT_EQ(count(QStringLiteral("IssueLink")), 2);
        EXPECT_EQ(count(QStringLiteral("Issue")), 2);
        save();
    }

    Issue *issue = import(object(R"({"id": "1", "key": "A-1", "fields": {"attachment": {"id": "11"},
        "components": "C", "fixVersions": null, "issuelinks": {"id": "40"}}})"));
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->attachmentsCount(), 0);
    EXPECT_EQ(issue->componentsCount(), 0);
    EXPECT_EQ(issue->fixVersionsCount(), 0);
    EXPECT_EQ(issue->affectedVersionsCount(), 0);
    EXPECT_EQ(issue->issueLinksOutwardCount(), 1);
}

// A server that cut a stored text inside a character sends half of a surrogate pair; a text
// pasted from some editors starts with U+FEFF. The labels and the users named by such texts
// are found again by the next import, and the issue's own texts read back unchanged, so
// that its next save does not fail as a conflict.
TEST_F(IssueDetailedImportTest, OddTextsFindTheirObjectsAndStayUnchangedOnTheNextImport)
{
    const char *answer = R"({"id": "7", "key": "L-7", "fields": {
        "summary": "\ufeffPasted summary", "description": "in the \ufeff middle",
        "labels": ["cut\ud83d", "\udc00half", "whole", "\ufeffbom", "bom", "\ufeff"],
        "assignee": {"key": "ada\ud800", "name": "ada\ud800", "displayName": "Ada",
                     "avatarUrls": {"48x48": "https://a.example/1"}},
        "reporter": {"accountId": "5b10\udfff", "displayName": "Grace",
                     "avatarUrls": {"48x48": "https://a.example/2"}}}})";
    Issue *issue = import(object(answer));
    ASSERT_TRUE(issue);
    save();
    const int labels = count(QStringLiteral("Label"));
    const int users = count(QStringLiteral("User"));
    EXPECT_EQ(labels, 6);
    EXPECT_EQ(users, 2);
    const QString bom(QChar(0xFEFF));

    for (int sync = 0; sync < 2; ++sync) {
        SCOPED_TRACE(sync);
        context().reset();
        issue = import(object(answer));
        ASSERT_TRUE(issue);
        // Only the time of the sync may change (and not even that when both imports fall in
        // one tick of the clock).
        QStringList changed = issue->changedKeys();
        changed.removeAll(QStringLiteral("lastSync"));
        EXPECT_TRUE(changed.isEmpty()) << qPrintable(changed.join(QLatin1Char(' ')));
        save();
        EXPECT_EQ(count(QStringLiteral("Label")), labels);
        EXPECT_EQ(count(QStringLiteral("User")), users);
        QStringList expected{QStringLiteral("cut") + QChar(0xD83D), QStringLiteral("whole"),
                             QString(QChar(0xDC00)) + QStringLiteral("half"), bom + QStringLiteral("bom"),
                             QStringLiteral("bom"), bom};
        expected.sort();
        EXPECT_EQ(labelNames(issue), expected);
        EXPECT_EQ(issue->summary(), bom + QStringLiteral("Pasted summary"));
        ASSERT_TRUE(issue->assignee());
        EXPECT_EQ(issue->assignee()->userKey(), QStringLiteral("ada") + QChar(0xD800));
    }
}

TEST_F(IssueDetailedImportTest, RankAndSprintFollowTheirKeys)
{
    const char *json = R"({"id": "30", "key": "R-30", "fields": {
        "customfield_10009": "0|hzzzzz:",
        "customfield_10005": [
            "com.atlassian.greenhopper.service.sprint.Sprint@1[id=1,rapidViewId=2,state=CLOSED,name=One,goal=]",
            "com.atlassian.greenhopper.service.sprint.Sprint@2[id=2,rapidViewId=2,state=FUTURE,name=Two,goal=]",
            "com.atlassian.greenhopper.service.sprint.Sprint@3[id=3,rapidViewId=2,state=ACTIVE,name=Three,goal=]"]}})";
    Issue *issue = import(object(json));
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->originalLexoRank(), QStringLiteral("hzzzzz:"));
    EXPECT_EQ(issue->lexoRank(), QStringLiteral("hzzzzz:"));
    ASSERT_TRUE(issue->sprint());
    EXPECT_EQ(issue->sprint()->id(), 2); // the first active or future one
    EXPECT_EQ(count(QStringLiteral("Sprint")), 3);

    // No rank key: the ranks stay. No sprint key: the sprint goes.
    ASSERT_EQ(import(object(json), QString(), QString()), issue);
    EXPECT_EQ(issue->originalLexoRank(), QStringLiteral("hzzzzz:"));
    EXPECT_EQ(issue->lexoRank(), QStringLiteral("hzzzzz:"));
    EXPECT_EQ(issue->sprint(), nullptr);

    // A rank key whose value is missing or holds no rank clears both ranks.
    const char *noRanks[] = {R"({"id": "30", "fields": {}})", R"({"id": "30", "fields": {"customfield_10009": "||"}})",
                             R"({"id": "30", "fields": {"customfield_10009": 5}})"};
    for (const char *noRank : noRanks) {
        SCOPED_TRACE(noRank);
        import(object(json));
        ASSERT_EQ(import(object(noRank)), issue);
        EXPECT_TRUE(issue->originalLexoRank().isNull());
        EXPECT_TRUE(issue->lexoRank().isNull());
        EXPECT_EQ(issue->sprint(), nullptr);
    }

    // Sprint texts that name no active or future sprint, or a field of another form.
    ASSERT_EQ(import(object(R"({"id": "30", "fields": {"customfield_10005": ["Sprint@1[id=1,state=CLOSED,name=One]"]}})")),
              issue);
    EXPECT_EQ(issue->sprint(), nullptr);
    ASSERT_EQ(import(object(R"({"id": "30", "fields": {"customfield_10005": [{"id": 3, "state": "active"}]}})")),
              issue);
    EXPECT_EQ(issue->sprint(), nullptr);
}

// The issues of one answer mostly name their sprints with the same texts; one that names a
// sprint in another state between them changes it for the issues after it.
TEST_F(IssueDetailedImportTest, IssuesOfOneAnswerNamingTheSameSprintsEachChooseFromTheirOwnTexts)
{
    const QString active = QStringLiteral("Sprint@1[id=1,state=ACTIVE,name=One]");
    const QString closed = QStringLiteral("Sprint@1[id=1,state=CLOSED,name=One]");
    const QString future = QStringLiteral("Sprint@2[id=2,state=FUTURE,name=Two]");
    const QList<QStringList> texts = {{active}, {active}, {closed}, {active}, {closed, future}, {closed, future}};
    QJsonArray issues;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        issues.append(QJsonObject{{QStringLiteral("id"), QString::number(50 + i)},
                                  {QStringLiteral("fields"),
                                   QJsonObject{{QStringLiteral("customfield_10005"), QJsonArray::fromStringList(texts[i])}}}});
    }
    auto imported = Issue::parseDetailedJSON(issues, QStringLiteral("customfield_10005"), QString(), context());
    ASSERT_TRUE(imported.ok());
    ASSERT_EQ(imported.value().size(), texts.size());
    const QList<qint64> chosen = {1, 1, 0, 1, 2, 2};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const Sprint *sprint = imported.value()[i]->sprint();
        EXPECT_EQ(sprint ? sprint->id() : 0, chosen[i]);
    }
    ASSERT_EQ(count(QStringLiteral("Sprint")), 2);
    EXPECT_EQ(imported.value()[0]->sprint()->state(), QStringLiteral("closed")); // as the last issues said
}

TEST_F(IssueDetailedImportTest, SubtaskRanksFollowTheirParent)
{
    Issue *parent = import(object(R"({"id": "40", "key": "P-40", "fields": {"customfield_10009": "0|pppp:"}})"));
    ASSERT_TRUE(parent);
    // A subtask imported first carries the parent's rank before its own.
    Issue *child = import(object(R"({"id": "41", "key": "P-41", "fields": {"customfield_10009": "1|cccc:",
        "issuetype": {"id": "5", "subtask": true},
        "parent": {"id": "40", "key": "P-40", "fields": {"summary": "parent"}}}})"));
    ASSERT_TRUE(child);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_TRUE(child->isSubtask());
    EXPECT_EQ(child->originalLexoRank(), QStringLiteral("cccc:"));
    EXPECT_EQ(child->lexoRank(), QStringLiteral("pppp:cccc:"));

    // The parent re-imported with a new rank passes it on to the subtasks it lists.
    ASSERT_EQ(import(object(R"({"id": "40", "key": "P-40", "fields": {"customfield_10009": "0|qqqq:",
        "subtasks": [{"id": "41", "key": "P-41", "fields": {"summary": "another summary"}}]}})")),
              parent);
    EXPECT_EQ(parent->lexoRank(), QStringLiteral("qqqq:"));
    ASSERT_EQ(parent->subtasksCount(), 1);
    EXPECT_EQ(*parent->subtasks().begin(), child);
    EXPECT_EQ(child->lexoRank(), QStringLiteral("qqqq:cccc:"));
    EXPECT_TRUE(child->summary().isNull()); // stored subtasks are not refreshed from the short object

    // Without a rank of its own, the parent still sets its subtasks' ranks, to theirs alone.
    import(object(R"({"id": "40", "key": "P-40", "fields": {
        "subtasks": [{"id": "41", "key": "P-41", "fields": {"summary": "s"}}]}})"));
    EXPECT_TRUE(parent->lexoRank().isNull());
    EXPECT_EQ(child->lexoRank(), QStringLiteral("cccc:"));
    EXPECT_EQ(count(QStringLiteral("Issue")), 2);
}

TEST_F(IssueDetailedImportTest, SubtaskListMakesMissingIssuesOnceAndSkipsWhatItCannotRead)
{
    Issue *issue = import(object(R"({"id": "50", "key": "S-50", "fields": {"subtasks": [
        {"id": "51", "key": "S-51", "fields": {"summary": "first"}},
        {"id": "51", "key": "S-51", "fields": {"summary": "later"}},
        {"id": 52, "key": "S-52", "fields": {"summary": "numeric id"}},
        {"id": "53", "key": "S-53", "fields": {}}]}})"));
    ASSERT_TRUE(issue);
    ASSERT_EQ(issue->subtasksCount(), 1);
    Issue *subtask = *issue->subtasks().begin();
    EXPECT_EQ(subtask->id(), 51);
    EXPECT_EQ(subtask->summary(), QStringLiteral("later"));
    EXPECT_EQ(subtask->parent(), issue);
    EXPECT_EQ(count(QStringLiteral("Issue")), 2);
}

TEST_F(IssueDetailedImportTest, ParentIsFoundByIdBeforeKey)
{
    // The parent moved to another project: its stored key is the old one.
    Issue *stored = Issue::create(60, context());
    stored->setKey(QStringLiteral("OLD-1"));
    Issue *child = import(object(R"({"id": "61", "key": "NEW-2", "fields": {
        "parent": {"id": "60", "key": "NEW-1", "fields": {"summary": "moved"}}}})"));
    ASSERT_TRUE(child);
    EXPECT_EQ(child->parent(), stored);
    EXPECT_EQ(count(QStringLiteral("Issue")), 2);

    // A parent known only by key is still found; one not stored is made from the object.
    Issue *byKey = Issue::create(QStringLiteral("K-1"), context());
    Issue *second = import(object(R"({"id": "62", "fields": {"parent": {"key": "K-1"}}})"));
    EXPECT_EQ(second->parent(), byKey);
    Issue *third = import(object(R"({"id": "63", "fields": {
        "parent": {"id": "64", "key": "M-64", "fields": {"summary": "made"}}}})"));
    ASSERT_TRUE(third->parent());
    EXPECT_EQ(third->parent()->id(), 64);
    EXPECT_EQ(third->parent()->summary(), QStringLiteral("made"));
    // A parent object that cannot be made leaves no parent and inserts nothing.
    Issue *fourth = import(object(R"({"id": "65", "fields": {"parent": {"id": "66", "key": "M-66"}}})"));
    EXPECT_EQ(fourth->parent(), nullptr);
    EXPECT_EQ(count(QStringLiteral("Issue")), 7);
}

TEST_F(IssueDetailedImportTest, FlagRule)
{
    const struct
    {
        const char *name;
        const char *fields;
        bool flagged;
    } cases[] = {
        {"impediment under any key", R"({"customfield_1": [{"value": "Impediment", "id": "1"}]})", true},
        {"a number among the values", R"({"customfield_1": [{"value": "Impediment", "id": 1}]})", false},
        {"impediment in second place", R"({"x": [{"value": "No"}, {"value": "Impediment"}]})", false},
        {"another value", R"({"x": [{"value": "Blocked"}]})", false},
        {"one of several arrays", R"({"a": ["text"], "b": [], "c": [{"value": "Impediment"}]})", true},
        {"not an array", R"({"x": {"value": "Impediment"}})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject issueObject{{QStringLiteral("id"), 70}, {QStringLiteral("fields"), object(c.fields)}};
        Issue *issue = import(issueObject);
        ASSERT_TRUE(issue);
        EXPECT_EQ(issue->isFlagged(), c.flagged);
    }
}

TEST_F(IssueDetailedImportTest, TransitionsFollowTheLatestAnswerAndCommentsFollowTheRenderedList)
{
    const char *withTransitions = R"({"id": "80", "transitions": [
        {"id": "11", "name": "Start", "isConditional": true, "hasConditions": false,
         "to": {"id": "3", "name": "In Progress"}},
        {"id": 21, "name": "Done", "isGlobal": 1, "hasScreen": "true"},
        {"name": "no id"}],
        "renderedFields": {"comment": {"comments": [{"id": "5", "body": "<p>b</p>", "created": "rendered"}]}},
        "fields": {"comment": {"comments": [{"id": "5", "created": "2012-01-11T10:02:14.430+1300"}]}}})";
    Issue *issue = import(object(withTransitions));
    ASSERT_TRUE(issue);
    ASSERT_EQ(issue->transitionsCount(), 2);
    for (IssueTransition *t : issue->transitions()) {
        if (t->id() == 11) {
            EXPECT_TRUE(t->hasConditions());
            EXPECT_FALSE(t->global());
            ASSERT_TRUE(t->toStatus());
            EXPECT_EQ(t->toStatus()->name(), QStringLiteral("In Progress"));
        } else {
            EXPECT_EQ(t->id(), 21);
            EXPECT_TRUE(t->global());
            EXPECT_FALSE(t->hasScreen());
            EXPECT_EQ(t->toStatus(), nullptr);
        }
    }
    ASSERT_EQ(issue->commentsCount(), 1);
    EXPECT_EQ((*issue->comments().begin())->createdAt(), QStringLiteral("2012-01-11T10:02:14.430+1300"));
    save();

    // The same transitions again: the same objects, unchanged.
    const QSet<IssueTransition *> first = issue->transitions();
    import(object(withTransitions));
    EXPECT_EQ(issue->transitions(), first);
    for (IssueTransition *t : first)
        EXPECT_FALSE(t->hasChanges()) << qPrintable(t->changedKeys().join(QLatin1Char(' ')));
    EXPECT_EQ(count(QStringLiteral("IssueTransition")), 2);
    EXPECT_EQ(count(QStringLiteral("Status")), 1);
    save();

    // A second object of an offered id (which no answer makes): one object is read again, the
    // other goes.
    IssueTransition *twin = IssueTransition::create(11, context());
    issue->addToTransitions(twin);
    save();
    import(object(withTransitions));
    ASSERT_EQ(issue->transitionsCount(), 2);
    QList<qint64> ids;
    for (IssueTransition *t : issue->transitions())
        ids.append(t->id());
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<qint64>{11, 21}));
    save();
    EXPECT_EQ(count(QStringLiteral("IssueTransition")), 2);

    // One renamed and led elsewhere, one no longer offered, one new.
    import(object(R"({"id": "80", "transitions": [
        {"id": "11", "name": "Begin", "to": {"id": "4", "name": "Doing"}}, {"id": "31", "name": "Reopen"}]})"));
    QStringList names;
    for (IssueTransition *t : issue->transitions())
        names.append(QStringLiteral("%1 %2 %3").arg(t->id()).arg(t->name(), t->toStatus() ? t->toStatus()->name() : QString()));
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("11 Begin Doing"), QStringLiteral("31 Reopen ")}));
    EXPECT_EQ(count(QStringLiteral("IssueTransition")), 2);
    save();

    // No "transitions": none left. No rendered comment list: no comments, though the raw
    // list names one; the comment itself stays in the store.
    import(object(R"({"id": "80", "fields": {"comment": {"comments": [{"id": "5", "created": "c"}]}}})"));
    EXPECT_EQ(issue->transitionsCount(), 0);
    EXPECT_EQ(count(QStringLiteral("IssueTransition")), 0);
    EXPECT_EQ(issue->commentsCount(), 0);
    EXPECT_EQ(count(QStringLiteral("Comment")), 1);
    save();
}

TEST_F(IssueDetailedImportTest, EqualTransitionListsOfOneAnswerReadTheirTargetsAgainOnceChanged)
{
    // Issues 1 and 3 are in one status and offer one list; issue 2, in its target status,
    // renames that status in between, which the list of issue 3 names back.
    const char *offered = R"([{"id": "5", "name": "Go", "isGlobal": true, "to": {"id": "3", "name": "Doing"}}])";
    const char *open = R"({"id": "1", "name": "Open"})";
    const char *doing = R"({"id": "3", "name": "In Progress"})";
    auto issueObject = [](int id, const char *status, const char *transitions) {
        const QByteArray json = QStringLiteral(R"({"id": "%1", "fields": {"status": %2}, "transitions": %3})")
                                    .arg(QString::number(id), QLatin1String(status), QLatin1String(transitions))
                                    .toUtf8();
        return object(json.constData());
    };
    auto imported = Issue::parseDetailedJSON(
        QJsonArray{issueObject(1, open, offered), issueObject(2, doing, "[]"), issueObject(3, open, offered)},
        QString(), QString(), context());
    ASSERT_TRUE(imported.ok());
    ASSERT_EQ(imported.value().size(), 3);
    QSet<IssueTransition *> seen;
    for (int index : {0, 2}) {
        const Issue *issue = imported.value().at(index);
        ASSERT_EQ(issue->transitionsCount(), 1);
        IssueTransition *transition = *issue->transitions().begin();
        seen.insert(transition);
        EXPECT_EQ(transition->id(), 5);
        EXPECT_EQ(transition->name(), QStringLiteral("Go"));
        EXPECT_TRUE(transition->global());
        ASSERT_TRUE(transition->toStatus());
        EXPECT_EQ(transition->toStatus()->id(), 3);
    }
    EXPECT_EQ(seen.size(), 2); // each issue its own
    EXPECT_EQ(imported.value().at(1)->status(), (*seen.begin())->toStatus());
    EXPECT_EQ(imported.value().at(1)->status()->name(), QStringLiteral("Doing"));
    EXPECT_EQ(count(QStringLiteral("Status")), 2);
    save();
}

TEST_F(IssueDetailedImportTest, AStatusNamedWithoutItsCategoryKeepsIt)
{
    // A transition's target names its status without "statusCategory"; that says nothing of
    // the category, which the issue's own status (read before or after it) gives.
    const QString withCategory = QStringLiteral(
        R"({"id": "1", "name": "Open", "statusCategory": {"id": 2, "key": "new", "name": "To Do"}})");
    const QString bare = QStringLiteral(R"({"id": "1", "name": "Open"})");
    const QString otherCategory = QStringLiteral(
        R"({"id": "1", "name": "Open", "statusCategory": {"id": 4, "key": "indeterminate", "name": "In Progress"}})");
    const QString noCategory = QStringLiteral(R"({"id": "1", "name": "Open", "statusCategory": null})");
    auto issueObject = [](int id, const QString &status, const QString &target) {
        const QString transitions = QStringLiteral(R"([{"id": "7", "name": "Go", "to": %1}])").arg(target);
        return object(QStringLiteral(R"({"id": "%1", "fields": {"status": %2}, "transitions": %3})")
                          .arg(QString::number(id), status, transitions)
                          .toUtf8()
                          .constData());
    };
    struct Case
    {
        const char *what;
        QString status, target;
        const char *category; // key, or none
    };
    const Case cases[] = {
        {"issue's status, then a bare target", withCategory, bare, "new"},
        {"a bare status, then a target with its category", bare, withCategory, "new"},
        {"another category", withCategory, otherCategory, "indeterminate"},
        {"a category said to be none", withCategory, noCategory, nullptr},
    };
    int id = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Issue *issue = import(issueObject(++id, c.status, c.target));
        ASSERT_TRUE(issue && issue->status());
        const StatusCategory *category = issue->status()->category();
        EXPECT_EQ(category ? category->key().toStdString() : "none", c.category ? c.category : "none");
        save();

        // The same answer again changes nothing.
        import(issueObject(id, c.status, c.target));
        EXPECT_FALSE(issue->status()->hasChanges()) << qPrintable(issue->status()->changedKeys().join(QLatin1Char(' ')));
        save();
    }
}
