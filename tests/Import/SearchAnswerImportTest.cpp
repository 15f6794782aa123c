// A recorded search answer imported in detail, checked on one complete issue, and
// imported a second time without a single new row.
//
// No recorded answer carries "renderedFields", "editmeta", "names" and "schema" together,
// so fixtures/import/search_detailed.json is composed of recorded pieces: the Server
// search answer rapidview/SAMPLEPROJECT.issues.full.json (issues SAM-2 and SAM-1, rank
// field customfield_10009) with, added to SAM-2, the comments of issue/10002/comment.json
// (raw, and rendered as HTML under "renderedFields"), the work logs of
// issue/10002/worklog.json, the attachment of issue/10002/attachments/10000.json (given
// the "id" its "self" names), the components of issue/10002.json, version/10000.json,
// resolution/1.json, the transitions of issue/10002/transitions.json, the time tracking
// of sprint/1_issues.json and an issue link of type issueLinkType.json's "Blocks" to
// SAM-1. The user objects got the "key" every Server answer carries. Added by hand: the
// sprint field in the Server text form, an edit screen ("editmeta"), "names" and "schema"
// in the recorded field shape of field.json, labels, the agile "Flagged" field, and SAM-3,
// a subtask of SAM-2 that the answer lists after its parent.

#include "ImportTestSupport.h"

#include "Model/Attachment.h"
#include "Model/CustomField.h"
#include "Model/CustomFieldValue.h"
#include "Model/Issue.h"
#include "Model/IssueComponent.h"
#include "Model/IssueImportCache.h"
#include "Model/IssueLink.h"
#include "Model/IssueLinkType.h"
#include "Model/IssueTransition.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/Priority.h"
#include "Model/Project.h"
#include "Model/Resolution.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/StatusCategory.h"
#include "Model/User.h"
#include "Model/Version.h"
#include "Persistence/FetchRequest.h"
#include "Model/Worklog.h"
#include "Model/ZuvoComment.h"

#include <algorithm>

namespace {

// The schema key whose "custom" is the given agile field type, as the sync operations find it.
QString schemaKey(const QJsonObject &answer, const QString &custom)
{
    // An answer without "schema" gives an empty object here, so the loop does not run and the
    // result is an empty key.
    const QJsonObject schema = answer.value(QLatin1String("schema")).toObject();
    for (auto it = schema.begin(); it != schema.end(); ++it) {
        // Fields without a "custom" entry compare as an empty string and are passed over. The
        // match is on the field's type, and what is returned is its key in the answer, such as
        // customfield_10005.
        if (it->toObject().value(QLatin1String("custom")).toString() == custom)
            return it.key();
    }
    return {};
}

QDateTime utc(const char *isoText)
{
    // The offset in the text is applied: 2014-07-18T23:30:43.000+07:00 becomes 16:30:43 UTC on the
    // same day. A text that cannot be parsed gives an invalid QDateTime.
    return QDateTime::fromString(QLatin1String(isoText), Qt::ISODateWithMs).toUTC();
}

// A QSet has no fixed order, so the ids are sorted before a test compares them with a list.
template <class T>
QList<qint64> sortedIds(const QSet<T *> &objects)
{
    QList<qint64> ids;
    for (T *o : objects)
        ids.append(o->id());
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// Holds the outcome of one import for the test that asked for it. importAnswer() has to run before
// a test reads the issues; tests that build their own answer set the field keys they need and call
// the import themselves.
class SearchAnswerImportTest : public ImportTest
{
protected:
    void importAnswer()
    {
        const QJsonObject answer = fixture(QStringLiteral("search_detailed.json")).object();
        // The numbers in custom field keys differ from one Jira installation to the next, so the
        // two agile fields are looked up by their type, which does not.
        sprintKey = schemaKey(answer, QStringLiteral("com.pyxis.greenhopper.jira:gh-sprint"));
        rankKey = schemaKey(answer, QStringLiteral("com.pyxis.greenhopper.jira:gh-lexo-rank"));
        auto imported = Issue::parseDetailedJSON(answer.value(QLatin1String("issues")).toArray(), sprintKey, rankKey,
                                                 context());
        // A failed ASSERT leaves only this method, not the test that called it. In that case the
        // issues keep their earlier content and nothing is saved.
        ASSERT_TRUE(imported.ok()) << imported.error().description().toStdString();
        issues = imported.value();
        save();
    }

    QString sprintKey;
    QString rankKey;
    // In the order of the answer, not sorted, and replaced by each successful importAnswer().
    QList<Issue *> issues;
};

TEST_F(SearchAnswerImportTest, ImportsEveryAttributeAndRelationshipOfAnIssue)
{
    importAnswer();
    // The sprint and rank checks further down depend on these two keys, so a wrong one stops the
    // test here with a clear cause.
    ASSERT_EQ(sprintKey, QStringLiteral("customfield_10005"));
    ASSERT_EQ(rankKey, QStringLiteral("customfield_10009"));
    ASSERT_EQ(issues.size(), 3);
    EXPECT_EQ(issues[0]->key(), QStringLiteral("SAM-2"));
    EXPECT_EQ(issues[1]->key(), QStringLiteral("SAM-1"));
    EXPECT_EQ(issues[2]->key(), QStringLiteral("SAM-3"));

    Issue *issue = valueOf(Issue::find(10001, context()));
    ASSERT_TRUE(issue);
    // The lookup by id must give the very object the import returned, as one context holds one
    // object for an id.
    EXPECT_EQ(issue, issues[0]);

    // Attributes.
    EXPECT_EQ(issue->key(), QStringLiteral("SAM-2"));
    EXPECT_EQ(issue->summary(), QStringLiteral("Test issue 2"));
    EXPECT_EQ(issue->createdAt(), utc("2014-07-18T23:30:43.000+07:00"));
    EXPECT_EQ(issue->updatedAt(), utc("2014-07-18T23:30:44.000+07:00"));
    EXPECT_EQ(issue->lastViewed(), utc("2014-07-18T23:30:43.561+07:00"));
    // Only the day is compared, so the time of day that the reader gives a due date stays open.
    EXPECT_EQ(issue->dueDate().toUTC().date(), QDate(2014, 8, 1));
    EXPECT_EQ(issue->resolutionDate(), utc("2014-07-20T09:15:00.000+07:00"));
    // The text is kept in two forms, the raw markup with its line break and the rendered HTML, and
    // neither replaces the other.
    EXPECT_EQ(issue->explanation(), QStringLiteral("Line one\n*bold* text"));
    EXPECT_EQ(issue->explanationHTML(), QStringLiteral("<p>Line one<br/>\n<b>bold</b> text</p>"));
    EXPECT_EQ(issue->environment(), QStringLiteral("Debian 12, Jira 6.3"));
    EXPECT_TRUE(issue->isFlagged());
    EXPECT_TRUE(issue->isWatching());
    EXPECT_EQ(issue->watchCount(), 1);
    EXPECT_EQ(issue->voteCount(), 3);
    EXPECT_TRUE(issue->hasVoted());
    EXPECT_EQ(issue->workRatio(), 25);
    EXPECT_FALSE(issue->isSubtask());
    EXPECT_FALSE(issue->isBeingCreated());
    // For an issue without a parent the two ranks are equal. The subtask at the end of this test
    // shows where they part.
    EXPECT_EQ(issue->originalLexoRank(), QStringLiteral("100004:"));
    EXPECT_EQ(issue->lexoRank(), QStringLiteral("100004:"));
    EXPECT_EQ(issue->originalEstimate(), QStringLiteral("10m"));
    EXPECT_EQ(issue->remainingEstimate(), QStringLiteral("3m"));
    EXPECT_EQ(issue->timeSpent(), QStringLiteral("6m"));
    // The seconds cannot be worked out from the texts above: "3m" would give 180 and not 200, "6m"
    // would give 360 and not 400. Both values therefore have to be read from the answer.
    EXPECT_EQ(issue->originalEstimateSeconds(), 600);
    EXPECT_EQ(issue->remainingEstimateSeconds(), 200);
    EXPECT_EQ(issue->timeSpentSeconds(), 400);
    // lastSync counts seconds from the start of 2001 in UTC, which lies 978307200 seconds after
    // the Unix epoch, so the current time is shifted by that much. A minute of tolerance covers
    // the run time of the import.
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0 - 978307200.0;
    EXPECT_NEAR(issue->lastSync(), now, 60.0);

    // To-one relationships.
    ASSERT_TRUE(issue->assignee());
    EXPECT_EQ(issue->assignee()->userKey(), QStringLiteral("admin"));
    EXPECT_EQ(issue->assignee()->displayName(), QStringLiteral("admin"));
    // The answer names the same user in three roles. Comparing pointers shows that one object
    // serves all of them, which agrees with the single User row counted in the next test.
    EXPECT_EQ(issue->reporter(), issue->assignee());
    EXPECT_EQ(issue->creator(), issue->assignee());
    ASSERT_TRUE(issue->priority());
    EXPECT_EQ(issue->priority()->id(), 3);
    EXPECT_EQ(issue->priority()->name(), QStringLiteral("Major"));
    ASSERT_TRUE(issue->status());
    EXPECT_EQ(issue->status()->id(), 1);
    EXPECT_EQ(issue->status()->name(), QStringLiteral("Open"));
    ASSERT_TRUE(issue->status()->category());
    EXPECT_EQ(issue->status()->category()->key(), QStringLiteral("new"));
    ASSERT_TRUE(issue->resolution());
    EXPECT_EQ(issue->resolution()->id(), 1);
    EXPECT_EQ(issue->resolution()->name(), QStringLiteral("Fixed"));
    ASSERT_TRUE(issue->project());
    EXPECT_EQ(issue->project()->id(), 10000);
    EXPECT_EQ(issue->project()->key(), QStringLiteral("SAM"));
    ASSERT_TRUE(issue->issueType());
    EXPECT_EQ(issue->issueType()->id(), 10001);
    EXPECT_EQ(issue->issueType()->name(), QStringLiteral("Story"));
    EXPECT_EQ(issue->parent(), nullptr);
    ASSERT_TRUE(issue->sprint());
    EXPECT_EQ(issue->sprint()->id(), 2); // the active one of a closed and an active sprint
    EXPECT_EQ(issue->sprint()->name(), QStringLiteral("SAM Sprint 2"));
    EXPECT_EQ(issue->sprint()->state(), QStringLiteral("active"));
    // The closed sprint is not thrown away: it is stored under its own id although the issue's
    // sprint is the active one.
    ASSERT_TRUE(valueOf(Sprint::find(1, context())));
    EXPECT_EQ(valueOf(Sprint::find(1, context()))->state(), QStringLiteral("closed"));

    // To-many relationships.
    QList<ZuvoComment *> comments = issue->sortedComments();
    ASSERT_EQ(comments.size(), 2);
    EXPECT_EQ(comments[0]->id(), 10000);
    // One comment is joined from two places: the body comes from the rendered HTML, while the
    // times beside it stay the raw texts of the answer and are not turned into dates.
    EXPECT_EQ(comments[0]->body(), QStringLiteral("<p>This is a comment. Creative.</p>"));
    EXPECT_EQ(comments[0]->createdAt(), QStringLiteral("2012-01-11T10:02:14.430+1300")); // raw, not rendered
    EXPECT_EQ(comments[0]->updatedAt(), QStringLiteral("2012-01-12T15:15:13.074+1300"));
    EXPECT_EQ(comments[0]->url(), QStringLiteral("http://localhost:2990/jira/rest/api/2/issue/10002/comment/10000"));
    EXPECT_EQ(comments[0]->author(), issue->assignee());
    EXPECT_EQ(comments[1]->id(), 10001);
    EXPECT_EQ(comments[1]->body(), QStringLiteral("<p>new comment</p>"));

    // Asserted and not merely expected, because the next line dereferences begin(), which is
    // undefined on an empty set. The same holds for the other single-element sets below.
    ASSERT_EQ(issue->attachmentsCount(), 1);
    Attachment *attachment = *issue->attachments().begin();
    EXPECT_EQ(attachment->id(), 10000);
    EXPECT_EQ(attachment->filename(), QStringLiteral("ballmer.png"));
    EXPECT_EQ(attachment->mimeType(), QStringLiteral("image/png"));
    EXPECT_EQ(attachment->content(), QStringLiteral("http://localhost:2990/jira/secure/attachment/10000/ballmer.png"));
    EXPECT_EQ(attachment->thumbnail(),
              QStringLiteral("http://localhost:2990/jira/secure/thumbnail/10000/_thumb_10000.png"));

    EXPECT_EQ(sortedIds(issue->components()), (QList<qint64>{10000, 10001}));
    // The order in which the components are joined is not fixed, so the text is split and sorted
    // before the comparison.
    QStringList componentNames = issue->joinedComponents(QStringLiteral(",")).split(u',');
    componentNames.sort();
    EXPECT_EQ(componentNames, (QStringList{QStringLiteral("Jamflam"), QStringLiteral("Jammy")}));

    QStringList labels;
    for (Label *label : issue->labels())
        labels.append(label->name());
    labels.sort();
    // Labels differ by letter case, so "Backend" and "backend" are two of them. The sort is
    // case-sensitive too and puts the capital first.
    EXPECT_EQ(labels, (QStringList{QStringLiteral("Backend"), QStringLiteral("backend"), QStringLiteral("ui")}));

    ASSERT_EQ(issue->subtasksCount(), 1);
    Issue *subtask = *issue->subtasks().begin();
    EXPECT_EQ(subtask->key(), QStringLiteral("SAM-3"));
    // The parent's subtask is the object that the answer lists third, so naming a subtask and
    // reading it in full lead to one issue.
    EXPECT_EQ(subtask, issues[2]);

    ASSERT_EQ(issue->fixVersionsCount(), 1);
    EXPECT_EQ((*issue->fixVersions().begin())->name(), QStringLiteral("1.0"));
    EXPECT_EQ(issue->affectedVersionsCount(), 0);

    // Maps each transition's id to the id of the status it leads to. A QMap orders its keys, so
    // the whole set can be compared at once, whatever order it is walked in.
    QMap<qint64, qint64> transitionTargets;
    for (IssueTransition *transition : issue->transitions()) {
        ASSERT_TRUE(transition->toStatus());
        transitionTargets.insert(transition->id(), transition->toStatus()->id());
    }
    EXPECT_EQ(transitionTargets, (QMap<qint64, qint64>{{21, 1}, {41, 10006}, {71, 5}, {101, 10017}}));

    ASSERT_EQ(issue->issueLinksOutwardCount(), 1);
    // One link object serves both ends: outward from SAM-2 here, and the same pointer inward at
    // SAM-1 further down.
    IssueLink *link = *issue->issueLinksOutward().begin();
    EXPECT_EQ(link->id(), 10100);
    EXPECT_EQ(link->source(), issue);
    ASSERT_TRUE(link->destination());
    EXPECT_EQ(link->destination()->key(), QStringLiteral("SAM-1"));
    ASSERT_TRUE(link->type());
    EXPECT_EQ(link->type()->name(), QStringLiteral("Blocks"));
    EXPECT_EQ(link->type()->inward(), QStringLiteral("is blocked by"));
    EXPECT_EQ(link->type()->outward(), QStringLiteral("blocks"));
    EXPECT_EQ(issue->issueLinksInwardCount(), 0);

    QList<Worklog *> worklogs(issue->worklogs().begin(), issue->worklogs().end());
    // Sorted by id, since the set gives no order and the checks below use the position.
    std::sort(worklogs.begin(), worklogs.end(), [](Worklog *a, Worklog *b) { return a->id() < b->id(); });
    ASSERT_EQ(worklogs.size(), 3);
    EXPECT_EQ(worklogs[0]->id(), 10000);
    EXPECT_EQ(worklogs[0]->timeSpent(), QStringLiteral("18w 2d"));
    // 648000 seconds are 180 hours, far less than 18 weeks and 2 days, so this number too is read
    // and not derived from the text before it.
    EXPECT_EQ(worklogs[0]->timeSpentSeconds(), 648000);
    EXPECT_EQ(worklogs[0]->comment(), QStringLiteral("Some epic work."));
    EXPECT_EQ(worklogs[0]->started(), utc("2012-01-11T13:33:00.000+13:00"));
    EXPECT_EQ(worklogs[0]->created(), utc("2012-01-11T13:33:25.604+13:00"));
    EXPECT_EQ(worklogs[0]->author(), issue->assignee());

    // The edit screen and the custom field value it lets the issue carry.
    auto editMetas = issue->editMetas();
    // The result is empty for an issue without type and project, so it has to be checked before it
    // is dereferenced.
    ASSERT_TRUE(editMetas.has_value());
    QStringList metaKeys;
    for (CustomField *field : *editMetas)
        metaKeys.append(field->key());
    metaKeys.sort();
    EXPECT_EQ(metaKeys, (QStringList{QStringLiteral("customfield_10005"), QStringLiteral("customfield_10105"),
                                     QStringLiteral("summary")}));
    // The loop's checks run only if the field is met, so without this flag a missing value would
    // pass unnoticed.
    bool storyPoints = false;
    for (CustomFieldValue *value : issue->customFieldValues()) {
        if (value->customField() && value->customField()->key() == QStringLiteral("customfield_10105")) {
            EXPECT_EQ(value->valueType(), QStringLiteral("number"));
            EXPECT_FLOAT_EQ(value->numberValue(), 13.0f);
            storyPoints = true;
        }
    }
    EXPECT_TRUE(storyPoints);

    // The other two issues: the far end of the link, and the subtask with its rank.
    Issue *linked = valueOf(Issue::find(10000, context()));
    // Issue 10000 is SAM-1, which SAM-2's link names before the answer reaches it. Its own two
    // transitions below show that it was also read in full.
    ASSERT_TRUE(linked);
    ASSERT_EQ(linked->issueLinksInwardCount(), 1);
    EXPECT_EQ(*linked->issueLinksInward().begin(), link);
    EXPECT_EQ(linked->issueLinksOutwardCount(), 0);
    EXPECT_EQ(linked->transitionsCount(), 2);
    EXPECT_EQ(subtask->parent(), issue);
    EXPECT_TRUE(subtask->isSubtask());
    EXPECT_EQ(subtask->summary(), QStringLiteral("Test subtask 3"));
    EXPECT_EQ(subtask->originalLexoRank(), QStringLiteral("100006:"));
    // A subtask's rank is its parent's followed by its own: "100004:" and "100006:" give
    // "100004:100006:". Compared as text it comes after the parent and before a rank such as
    // "100005:", which keeps subtasks next to their parent.
    EXPECT_EQ(subtask->lexoRank(), QStringLiteral("100004:100006:"));
}

TEST_F(SearchAnswerImportTest, SecondImportOfTheSameAnswerAddsNoRow)
{
    importAnswer();
    // The counts cover all entities, so a doubled row of a kind that is not named below is noticed
    // as well.
    const QMap<QString, int> first = countsOfEveryEntity();
    EXPECT_EQ(first.value(QStringLiteral("Issue")), 3);
    // Four transitions for SAM-2 and two each for SAM-1 and SAM-3. They are counted per issue and
    // not shared, unlike the statuses they lead to.
    EXPECT_EQ(first.value(QStringLiteral("IssueTransition")), 4 + 2 + 2);
    EXPECT_EQ(first.value(QStringLiteral("IssueLink")), 1);
    EXPECT_EQ(first.value(QStringLiteral("User")), 1);
    EXPECT_EQ(first.value(QStringLiteral("Label")), 3);

    // This repeat runs with the first import's objects still in the context; the one after the
    // reset has to find them in the store.
    importAnswer();
    EXPECT_EQ(countsOfEveryEntity(), first);

    // Also from a context that holds none of the objects in memory. Nothing read again as
    // it is is written: the save updates only the issues' time of the sync. (Status 1 is
    // read from SAM-2's transition without its category and then again with it: the last
    // reading holds, so its category's statuses change and change back.)
    context().reset();
    QList<SaveNotification> saves;
    // The handler writes to a local list, so it is connected just before the import and
    // disconnected right after it. Otherwise a later save could reach a list that no longer
    // exists.
    const auto connection = QObject::connect(&context(), &ManagedObjectContext::didSave,
                                             [&](const SaveNotification &note) { saves.append(note); });
    importAnswer();
    QObject::disconnect(connection);
    EXPECT_EQ(countsOfEveryEntity(), first);
    for (const SaveNotification &note : std::as_const(saves)) {
        EXPECT_TRUE(note.insertedIds.isEmpty());
        EXPECT_TRUE(note.deletedIds.isEmpty());
        for (const ObjectId &id : note.updatedIds) {
            // Gives a text such as "Issue lastSync": the entity, then the changed keys joined by
            // spaces. A second changed key would lengthen the text and match neither accepted
            // form, so this also limits how much of a row may change.
            const QString change = id.entity->name + QLatin1Char(' ') + note.changedKeys.value(id).join(QLatin1Char(' '));
            EXPECT_TRUE(change == QStringLiteral("Issue lastSync") || change == QStringLiteral("StatusCategory status"))
                << qPrintable(change);
        }
    }
    ASSERT_TRUE(valueOf(Issue::find(10002, context())));
    // The parent's rank must stand in front once. A reader that started from the stored rank and
    // not from the original one would put "100004:" before it again with each import.
    EXPECT_EQ(valueOf(Issue::find(10002, context()))->lexoRank(), QStringLiteral("100004:100006:"));
}

namespace {

// Copies of SAM-2 with their own ids, keys and comment, work log, attachment and link ids,
// all naming the same project, statuses, priority, versions, components, labels, sprints,
// fields and (added to the edit screen) options of one field.
QJsonArray copiesOfOneIssue(const QJsonObject &model, int copies)
{
    // Numbers the elements one by one from firstId, as text: with 900010 two comments get "900010"
    // and "900011". The array is passed by value, so the model stays as it was for the next copy.
    auto withIds = [](QJsonArray array, qint64 firstId) {
        for (int i = 0; i < array.size(); ++i) {
            QJsonObject element = array[i].toObject();
            element.insert(QStringLiteral("id"), QString::number(firstId + i));
            // toObject() returned a copy, so the new id takes effect only when the element is put
            // back.
            array[i] = element;
        }
        return array;
    };
    QJsonArray result;
    for (int i = 0; i < copies; ++i) {
        QJsonObject issue = model;
        const qint64 id = 30000 + i;
        // Each copy has ten ids to itself: copy 0 starts at 900000, copy 1 at 900010. A list with
        // more than ten elements would run into the next copy's range and make two copies share
        // objects that should be separate. Lists of different kinds may use the same numbers, as
        // ids are told apart by entity.
        const qint64 base = 900000 + qint64(i) * 10;
        issue.insert(QStringLiteral("id"), QString::number(id));
        issue.insert(QStringLiteral("key"), QStringLiteral("SAM-%1").arg(id));
        QJsonObject fields = issue.value(QLatin1String("fields")).toObject();
        QJsonObject rendered = issue.value(QLatin1String("renderedFields")).toObject();
        // A comment appears raw under "fields" and rendered under "renderedFields". Both lists are
        // numbered from the same base, so the two forms of one comment keep a common id.
        for (QJsonObject *holder : {&fields, &rendered}) {
            QJsonObject comment = holder->value(QLatin1String("comment")).toObject();
            comment.insert(QStringLiteral("comments"), withIds(comment.value(QLatin1String("comments")).toArray(), base));
            holder->insert(QStringLiteral("comment"), comment);
        }
        QJsonObject worklog = fields.value(QLatin1String("worklog")).toObject();
        worklog.insert(QStringLiteral("worklogs"), withIds(worklog.value(QLatin1String("worklogs")).toArray(), base));
        fields.insert(QStringLiteral("worklog"), worklog);
        fields.insert(QStringLiteral("attachment"), withIds(fields.value(QLatin1String("attachment")).toArray(), base));
        fields.insert(QStringLiteral("issuelinks"), withIds(fields.value(QLatin1String("issuelinks")).toArray(), base));
        // Without subtasks and a parent each copy stands alone and brings no further issue through
        // them. The link stays, which is why SAM-1 still turns up in the counts.
        fields.insert(QStringLiteral("subtasks"), QJsonArray());
        fields.remove(QStringLiteral("parent"));
        // A different number for each copy, 3 for the first and 6 for the fourth, so a value that
        // lands on the wrong issue is noticed.
        fields.insert(QStringLiteral("customfield_10105"), 3 + i);
        issue.insert(QStringLiteral("fields"), fields);
        issue.insert(QStringLiteral("renderedFields"), rendered);

        QJsonObject editFields = issue.value(QLatin1String("editmeta")).toObject().value(QLatin1String("fields")).toObject();
        // Adds a fourth field to the three of the recorded edit screen, with two options. The
        // definition is equal in all copies, so the field and its options must be stored once
        // however many copies carry them.
        editFields.insert(QStringLiteral("priority"),
                          QJsonObject{{QStringLiteral("name"), QStringLiteral("Priority")},
                                      {QStringLiteral("schema"), QJsonObject{{QStringLiteral("type"), QStringLiteral("priority")},
                                                                             {QStringLiteral("system"), QStringLiteral("priority")}}},
                                      {QStringLiteral("allowedValues"),
                                       QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("1")}, {QStringLiteral("name"), QStringLiteral("Blocker")}},
                                                  QJsonObject{{QStringLiteral("id"), QStringLiteral("3")}, {QStringLiteral("name"), QStringLiteral("Major")}}}}});
        issue.insert(QStringLiteral("editmeta"), QJsonObject{{QStringLiteral("fields"), editFields}});
        result.append(issue);
    }
    return result;
}

// Expects count to be no larger than the array. The callers take two and then three of three
// copies, to see the state after the second issue and again after the third.
QJsonArray firstOf(const QJsonArray &array, int count)
{
    QJsonArray part;
    for (int i = 0; i < count; ++i)
        part.append(array[i]);
    return part;
}

} // namespace

TEST_F(SearchAnswerImportTest, IssuesOfOneAnswerShareWhatTheyName)
{
    // Once into an empty store, where the first issue makes what the others then share,
    // and once more, where everything is stored.
    const QJsonObject answer = fixture(QStringLiteral("search_detailed.json")).object();
    // The first issue is SAM-2, the one with comments, work logs, a link and an edit screen.
    const QJsonObject model = answer.value(QLatin1String("issues")).toArray().first().toObject();
    sprintKey = schemaKey(answer, QStringLiteral("com.pyxis.greenhopper.jira:gh-sprint"));
    rankKey = schemaKey(answer, QStringLiteral("com.pyxis.greenhopper.jira:gh-lexo-rank"));
    const QJsonArray copies = copiesOfOneIssue(model, 4);

    QMap<QString, int> first;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        auto imported = Issue::parseDetailedJSON(copies, sprintKey, rankKey, context());
        ASSERT_TRUE(imported.ok()) << imported.error().description().toStdString();
        ASSERT_EQ(imported.value().size(), 4);
        save();
        const QMap<QString, int> counts = countsOfEveryEntity();
        if (pass == 0) {
            // The first pass is checked against fixed numbers and then becomes the measure for the
            // second, which may neither add nor lose a row.
            first = counts;
            // One of each shared object; one of each per-issue object per copy, and SAM-1,
            // the linked issue.
            const QList<std::pair<const char *, int>> expected{
                {"Issue", 4 + 1},      {"Project", 1},        {"IssueType", 1},          {"Priority", 1},
                {"IssueComponent", 2}, {"Version", 1},        {"Label", 3},              {"Sprint", 2},
                {"IssueLinkType", 1},  {"CustomField", 4},    {"CustomFieldOption", 2},  {"CustomFieldValue", 4},
                {"IssueLink", 4},      {"IssueTransition", 4 * 4},
            };
            // The numbers follow from the copies: four custom fields are the three recorded ones
            // and "priority"; four field values are one number per copy; sixteen transitions are
            // four per copy.
            for (const auto &[entity, rows] : expected)
                EXPECT_EQ(counts.value(QLatin1String(entity)), rows) << entity;
        } else {
            EXPECT_EQ(counts, first);
        }

        const QList<Issue *> issues = imported.value();
        for (Issue *issue : issues) {
            // These comparisons are between pointers, or sets of pointers, so two equal but
            // separate objects would fail.
            EXPECT_EQ(issue->project(), issues.first()->project());
            EXPECT_EQ(issue->components(), issues.first()->components());
            EXPECT_EQ(issue->labels(), issues.first()->labels());
            EXPECT_EQ(issue->sprint(), issues.first()->sprint());
            ASSERT_EQ(issue->customFieldValues().size(), 1);
            // The index gives the expected number, so this also shows that the result keeps the
            // order of the answer: the copy at index 2 carries 5.
            EXPECT_EQ((*issue->customFieldValues().begin())->numberValue(), 3 + issues.indexOf(issue));
        }
        auto fields = valueOf(CustomField::findAll(issues.first()->issueType(), issues.first()->project(), false,
                                                   true, context()));
        auto priority = std::find_if(fields.begin(), fields.end(),
                                     [](CustomField *f) { return f->key() == QLatin1String("priority"); });
        ASSERT_NE(priority, fields.end());
        // Four copies in two passes offered the options eight times, and there are still two.
        EXPECT_EQ((*priority)->options().size(), 2);
    }
}

TEST_F(SearchAnswerImportTest, ALaterIssueOfTheAnswerWithOtherMetadataUpdatesTheField)
{
    const QJsonObject answer = fixture(QStringLiteral("search_detailed.json")).object();
    QJsonArray copies = copiesOfOneIssue(answer.value(QLatin1String("issues")).toArray().first().toObject(), 3);
    // The second copy renames the field and offers one more option; the third repeats the first.
    QJsonObject second = copies[1].toObject();
    // Each toObject() and toArray() gives a copy, so the change is made at the innermost level and
    // put back outwards: options, field, "fields", "editmeta", issue, array. With one of these
    // steps left out the second copy would stay like the first.
    QJsonObject editmeta = second.value(QLatin1String("editmeta")).toObject();
    QJsonObject editFields = editmeta.value(QLatin1String("fields")).toObject();
    QJsonObject priority = editFields.value(QLatin1String("priority")).toObject();
    priority.insert(QStringLiteral("name"), QStringLiteral("Importance"));
    QJsonArray allowed = priority.value(QLatin1String("allowedValues")).toArray();
    allowed.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("5")}, {QStringLiteral("name"), QStringLiteral("Trivial")}});
    priority.insert(QStringLiteral("allowedValues"), allowed);
    editFields.insert(QStringLiteral("priority"), priority);
    editmeta.insert(QStringLiteral("fields"), editFields);
    second.insert(QStringLiteral("editmeta"), editmeta);
    copies[1] = second;

    // Both rounds use one context. The second round therefore starts with the field named
    // "Importance" and three options, and has to take the added option away again, not merely add
    // what is missing.
    for (int upTo : {2, 3}) {
        SCOPED_TRACE(upTo);
        // No sprint or rank field is named, as this test looks at the edit screen alone.
        auto imported = Issue::parseDetailedJSON(firstOf(copies, upTo), {}, {}, context());
        ASSERT_TRUE(imported.ok()) << imported.error().description().toStdString();
        // Any copy would do: they have the same issue type and project, and the field is looked up
        // by these two.
        Issue *issue = imported.value().first();
        auto fields = valueOf(CustomField::findAll(issue->issueType(), issue->project(), false, true, context()));
        auto field = std::find_if(fields.begin(), fields.end(),
                                  [](CustomField *f) { return f->key() == QLatin1String("priority"); });
        ASSERT_NE(field, fields.end());
        // The last reading holds: the second copy's, or the third's (the first one's again).
        EXPECT_EQ((*field)->name(), upTo == 2 ? QStringLiteral("Importance") : QStringLiteral("Priority"));
        EXPECT_EQ((*field)->options().size(), upTo == 2 ? 3 : 2);
    }
}

TEST_F(SearchAnswerImportTest, SharedObjectsFollowTheLastReadingOfTheAnswer)
{
    // Issues of one answer name the same status (and its category), project, issue type
    // and sprint; the second copy says other things of each, the third repeats the first.
    const QJsonObject answer = fixture(QStringLiteral("search_detailed.json")).object();
    // Needed twice: the import reads the sprints under this key, and the test changes the sprint
    // text stored under it.
    sprintKey = schemaKey(answer, QStringLiteral("com.pyxis.greenhopper.jira:gh-sprint"));
    // Without transitions: their target statuses carry no category.
    QJsonObject model = answer.value(QLatin1String("issues")).toArray().first().toObject();
    model.remove(QStringLiteral("transitions"));
    QJsonArray copies = copiesOfOneIssue(model, 3);
    QJsonObject second = copies[1].toObject();
    QJsonObject fields = second.value(QLatin1String("fields")).toObject();
    // Returns a changed copy of one object in fields, with the id left alone, so the import meets
    // a known object that now has another name. The caller has to insert the result; nothing is
    // written back here.
    auto renamed = [&fields](const char *key, const QString &name) {
        QJsonObject object = fields.value(QLatin1String(key)).toObject();
        object.insert(QStringLiteral("name"), name);
        return object;
    };
    QJsonObject status = renamed("status", QStringLiteral("Reopened"));
    // The category sits inside the status, so it is changed first and put into the status before
    // the status goes into the fields.
    QJsonObject category = status.value(QLatin1String("statusCategory")).toObject();
    category.insert(QStringLiteral("name"), QStringLiteral("Fresh"));
    status.insert(QStringLiteral("statusCategory"), category);
    fields.insert(QStringLiteral("status"), status);
    fields.insert(QStringLiteral("project"), renamed("project", QStringLiteral("Renamed project")));
    fields.insert(QStringLiteral("issuetype"), renamed("issuetype", QStringLiteral("Feature")));
    QJsonArray sprints = fields.value(sprintKey).toArray();
    // Sprints are text in this form, so the name is replaced within the text; index 1 is the
    // active sprint, the one the issue ends up with. If the old name were not found, the text
    // would stay the same and the check on "Sprint Two" would fail.
    sprints[1] = sprints[1].toString().replace(QStringLiteral("name=SAM Sprint 2"), QStringLiteral("name=Sprint Two"));
    fields.insert(sprintKey, sprints);
    second.insert(QStringLiteral("fields"), fields);
    copies[1] = second;

    for (int upTo : {2, 3}) {
        SCOPED_TRACE(upTo);
        auto imported = Issue::parseDetailedJSON(firstOf(copies, upTo), sprintKey, {}, context());
        ASSERT_TRUE(imported.ok()) << imported.error().description().toStdString();
        // The first issue's own object says "Open" in both rounds. After two copies it still shows
        // "Reopened", because it shares its status with the second copy, which was read later; the
        // third copy brings "Open" back.
        const Issue *issue = imported.value().first();
        const bool secondLast = upTo == 2;
        ASSERT_TRUE(issue->status() && issue->status()->category());
        ASSERT_TRUE(issue->project() && issue->issueType());
        ASSERT_TRUE(issue->sprint());
        EXPECT_EQ(issue->status()->name(), secondLast ? QStringLiteral("Reopened") : QStringLiteral("Open"));
        EXPECT_EQ(issue->status()->category()->name(), secondLast ? QStringLiteral("Fresh") : QStringLiteral("New"));
        EXPECT_EQ(issue->project()->name(), secondLast ? QStringLiteral("Renamed project") : QStringLiteral("SAMPLEPROJECT"));
        EXPECT_EQ(issue->issueType()->name(), secondLast ? QStringLiteral("Feature") : QStringLiteral("Story"));
        EXPECT_EQ(issue->sprint()->name(), secondLast ? QStringLiteral("Sprint Two") : QStringLiteral("SAM Sprint 2"));
    }
}

TEST_F(SearchAnswerImportTest, AScreenReadAgainFromEqualMetadataFollowsItWhenAFieldChangedMeanwhile)
{
    const QJsonObject answer = fixture(QStringLiteral("search_detailed.json")).object();
    const QJsonObject issueObject = answer.value(QLatin1String("issues")).toArray().first().toObject();
    // One issue is imported first because reading the edit screen needs its issue type and
    // project.
    auto imported = Issue::parseDetailedJSON(copiesOfOneIssue(issueObject, 1), {}, {}, context());
    ASSERT_TRUE(imported.ok()) << imported.error().description().toStdString();
    Issue *issue = imported.value().first();
    // Taken from the recorded issue and not from the copy, so the added "priority" field is not
    // part of this screen.
    const QJsonObject editFields
        = issueObject.value(QLatin1String("editmeta")).toObject().value(QLatin1String("fields")).toObject();

    // One import reads the screen three times from the same metadata; between the second
    // and the third a field is renamed and loses its operations, as another reader could do.
    IssueImportCache cache(context());
    // A failed reading is reported and gives an empty list, so the test goes on to the size check
    // below, which stops it before the first element is used.
    auto read = [&] {
        auto fields = CustomField::parseMetaJSON(editFields, issue->issueType(), issue->project(), false, true,
                                                 context());
        EXPECT_TRUE(fields.ok());
        return fields.ok() ? fields.value() : QList<CustomField *>();
    };
    const QList<CustomField *> first = read();
    const QList<CustomField *> second = read();
    EXPECT_EQ(second, first);
    ASSERT_EQ(first.size(), editFields.size());
    CustomField *field = first.first();
    const QString name = field->name();
    const QString operations = field->operations();
    // If either value were empty at the start, restoring it could not be told from leaving it
    // cleared, so both must hold something before they are changed.
    ASSERT_FALSE(name.isEmpty());
    ASSERT_FALSE(operations.isEmpty());
    field->setName(QStringLiteral("Renamed meanwhile"));
    field->setOperations(QString());
    // The metadata is the same as before, so a reader that took it as already applied would return
    // the right fields with the altered name and empty operations. The values have to be brought
    // back as well.
    const QList<CustomField *> third = read();
    // Compared as sets, so the third reading may return the fields in another order, while the
    // second had to keep it.
    EXPECT_EQ(QSet<CustomField *>(third.cbegin(), third.cend()), QSet<CustomField *>(first.cbegin(), first.cend()));
    EXPECT_EQ(field->name(), name);
    EXPECT_EQ(field->operations(), operations);
}

TEST_F(SearchAnswerImportTest, AnAnswerReadBeforehandImportsAsTheAnswerReadDuringTheImport)
{
    // The recorded issues after an element that is no issue, copies of them under other ids
    // and keys (enough for the import to read the answer in several slices at once, each
    // meeting the copies' statuses, priorities and transitions in another order), another
    // element that is no issue where one slice ends, and one issue without "fields".
    const QJsonObject answer = fixture(QStringLiteral("search_detailed.json")).object();
    const QJsonArray recorded = answer.value(QLatin1String("issues")).toArray();
    QJsonArray issues = recorded;
    // Three recorded issues are filled up to 170 elements, which makes 167 copies, numbered 0 to
    // 166. Copy n repeats recorded issue n % 3, so copies 0, 3, 6 and so on are made from SAM-2.
    for (int copy = 0; issues.size() < 170; ++copy) {
        QJsonObject issue = recorded.at(copy % recorded.size()).toObject();
        // Only the issue gets a new id and key. Its comments, work logs and links keep theirs, so
        // many copies name the same ones, unlike the copies made by copiesOfOneIssue().
        issue.insert(QStringLiteral("id"), QString::number(20000 + copy));
        issue.insert(QStringLiteral("key"), QStringLiteral("SAM-%1").arg(1000 + copy));
        QJsonObject fields = issue.value(QLatin1String("fields")).toObject();
        QJsonObject status = fields.value(QLatin1String("status")).toObject();
        // Seven statuses with ids 1 to 7, and the name follows from the same remainder, so copies
        // that name one status agree on it: copy 8 gives id 2 and "Step 1", as copy 1 does.
        status.insert(QStringLiteral("id"), QString::number(1 + copy % 7));
        status.insert(QStringLiteral("name"), QStringLiteral("Step %1").arg(copy % 7));
        fields.insert(QStringLiteral("status"), status);
        QJsonObject priority = fields.value(QLatin1String("priority")).toObject();
        priority.insert(QStringLiteral("id"), QString::number(1 + copy % 3));
        fields.insert(QStringLiteral("priority"), priority);
        issue.insert(QStringLiteral("fields"), fields);
        // Copies 1, 5, 9 and so on have one transition fewer than their model. With the cycles of
        // seven statuses and three priorities the pattern repeats only after 84 copies.
        if (copy % 4 == 1) {
            QJsonArray transitions = issue.value(QLatin1String("transitions")).toArray();
            transitions.removeLast();
            issue.insert(QStringLiteral("transitions"), transitions);
        }
        issues.append(issue);
    }
    // From here the array has 171 elements, then 172 and 173. The position 99 below counts the 42
    // already put in front.
    issues.prepend(42);
    issues.insert(99, QStringLiteral("no issue"));
    issues.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("10999")}, {QStringLiteral("key"), QStringLiteral("SAM-99")}});
    const QString sprintKey = schemaKey(answer, QStringLiteral("com.pyxis.greenhopper.jira:gh-sprint"));
    const QString rankKey = QStringLiteral("customfield_10009");

    // Reading takes the JSON alone and no context, so it can be done before the import. The result
    // is passed on by pointer and has to stay alive until the import returns; it must also come
    // from the same array.
    const AnswerReading reading = Issue::readAnswer(issues);
    auto readBefore = Issue::parseDetailedJSON(issues, sprintKey, rankKey, context(), &reading);
    ASSERT_TRUE(readBefore.ok()) << readBefore.error().description().toStdString();

    // A second store in its own directory, so both imports begin empty and share no object. The
    // directory is declared before the container and thus destroyed after it, so the files outlast
    // the container that uses them.
    QTemporaryDir otherDir;
    PersistentContainer other(zuvoModel(), otherDir.filePath(QStringLiteral("Zuvo.sqlite")));
    ASSERT_TRUE(other.load().ok());
    // The same answer without a reading to hand, so the import has to read it by itself.
    auto readDuring = Issue::parseDetailedJSON(issues, sprintKey, rankKey, *other.viewContext());
    ASSERT_TRUE(readDuring.ok()) << readDuring.error().description().toStdString();

    // The number and the text are left out, and the issue without "fields" counts: 173 elements
    // give 171 issues.
    ASSERT_EQ(readBefore.value().size(), issues.size() - 2);
    ASSERT_EQ(readDuring.value().size(), readBefore.value().size());
    // Objects of two stores are never the same pointer, so their attributes are compared by
    // position in the entity's description. Both arguments must be of one entity. Relations are
    // not attributes, which is why the loop below walks them separately.
    auto expectSameValues = [](const ManagedObject *before, const ManagedObject *during) {
        const EntityDescription &entity = before->entity();
        for (qsizetype a = 0; a < entity.attributes.size(); ++a) {
            // lastSync holds the time of the import, and the two imports ran one after the other.
            if (entity.attributes[a].name == QLatin1String("lastSync"))
                continue;
            EXPECT_EQ(before->primitiveValue(int(a)), during->primitiveValue(int(a)))
                << entity.name.toStdString() << "." << entity.attributes[a].name.toStdString();
        }
    };
    // Puts a set into a list ordered by id, so that the same index means the same object on both
    // sides. The decay strips reference and const from the set's type, which is needed to name its
    // element type.
    auto byId = [](const auto &set) {
        QList<typename std::decay_t<decltype(set)>::value_type> list(set.cbegin(), set.cend());
        std::sort(list.begin(), list.end(), [](const auto *a, const auto *b) { return a->id() < b->id(); });
        return list;
    };
    for (qsizetype i = 0; i < readBefore.value().size(); ++i) {
        const Issue *before = readBefore.value()[i];
        const Issue *during = readDuring.value()[i];
        SCOPED_TRACE(before->key().toStdString());
        expectSameValues(before, during);
        for (const auto &[shared, sharedDuring] :
             {std::pair<const ManagedObject *, const ManagedObject *>{before->status(), during->status()},
              {before->priority(), during->priority()}, {before->project(), during->project()},
              {before->issueType(), during->issueType()}, {before->resolution(), during->resolution()}}) {
            // Both sides must be null or both set. Null on both is fine, as an issue need not have
            // a resolution, for example.
            ASSERT_EQ(bool(shared), bool(sharedDuring));
            if (shared)
                expectSameValues(shared, sharedDuring);
        }
        const QList<IssueTransition *> transitionsBefore = byId(before->transitions());
        const QList<IssueTransition *> transitionsDuring = byId(during->transitions());
        // The sizes are asserted first because one index runs over both lists; the work logs and
        // comments below follow the same pattern.
        ASSERT_EQ(transitionsBefore.size(), transitionsDuring.size());
        for (qsizetype t = 0; t < transitionsBefore.size(); ++t)
            expectSameValues(transitionsBefore[t], transitionsDuring[t]);
        const QList<Worklog *> worklogsBefore = byId(before->worklogs());
        const QList<Worklog *> worklogsDuring = byId(during->worklogs());
        ASSERT_EQ(worklogsBefore.size(), worklogsDuring.size());
        for (qsizetype w = 0; w < worklogsBefore.size(); ++w) {
            expectSameValues(worklogsBefore[w], worklogsDuring[w]);
            // A work log may lack an author, but then on both sides. For comments the author is
            // required and compared by its values.
            EXPECT_EQ(bool(worklogsBefore[w]->author()), bool(worklogsDuring[w]->author()));
        }
        const QList<ZuvoComment *> commentsBefore = byId(before->comments());
        const QList<ZuvoComment *> commentsDuring = byId(during->comments());
        ASSERT_EQ(commentsBefore.size(), commentsDuring.size());
        for (qsizetype c = 0; c < commentsBefore.size(); ++c) {
            expectSameValues(commentsBefore[c], commentsDuring[c]);
            ASSERT_TRUE(commentsBefore[c]->author() && commentsDuring[c]->author());
            expectSameValues(commentsBefore[c]->author(), commentsDuring[c]->author());
        }
        QStringList labelsBefore, labelsDuring;
        for (const Label *label : before->labels())
            labelsBefore.append(label->name());
        for (const Label *label : during->labels())
            labelsDuring.append(label->name());
        // Labels are compared by name, and sorted because each set has its own order.
        labelsBefore.sort();
        labelsDuring.sort();
        EXPECT_EQ(labelsBefore, labelsDuring);
    }
    // Two imports that both read nothing would agree in all the comparisons above, so some content
    // is required as well.
    EXPECT_FALSE(readBefore.value().first()->summary().isEmpty());
    EXPECT_FALSE(readBefore.value().first()->labels().isEmpty());
    // The copies name the same comments and work logs, which go to the last copy that names them.
    const auto last = std::find_if(readBefore.value().cbegin(), readBefore.value().cend(),
                                   [](const Issue *issue) { return issue->id() == 20000 + 165; });
    // 165 is divisible by three, so issue 20165 is made from SAM-2; the next such copy would be
    // 168, beyond the last one, 166. That makes it the final issue to name these comments and work
    // logs.
    ASSERT_NE(last, readBefore.value().cend());
    EXPECT_FALSE((*last)->worklogs().isEmpty());
    EXPECT_FALSE((*last)->comments().isEmpty());

    // Imported again into the saved store, as a later sync does, each part finds what the
    // store and the parts before it hold: no object is made twice.
    ManagedObjectContext &stored = *other.viewContext();
    // Saved before the counts are taken, so the next import meets rows in the store and not just
    // unsaved objects.
    ASSERT_TRUE(stored.save().ok());
    // The names are those of the entities and not of the classes: ZuvoComment is stored as
    // "Comment".
    auto counts = [&] {
        QList<int> counted;
        for (const char *entity : {"Issue", "Comment", "Worklog", "User", "IssueLink", "Attachment", "Status"})
            counted.append(stored.count(FetchRequest(QLatin1String(entity))).valueOr(-1));
        return counted;
    };
    const QList<int> before = counts();
    auto again = Issue::parseDetailedJSON(issues, sprintKey, rankKey, stored);
    ASSERT_TRUE(again.ok()) << again.error().description().toStdString();
    // Equal lists of pointers mean the same objects in the same order, which the counts alone
    // would not show.
    EXPECT_EQ(again.value(), readDuring.value());
    EXPECT_EQ(counts(), before);
}
