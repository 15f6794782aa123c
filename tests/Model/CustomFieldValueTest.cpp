/*
 * Tests how the values of an issue's custom fields are read from JSON, stored and replaced. The
 * set-up makes one edit-screen field for each schema type; each test then reads fields of the
 * issue and looks at the values as short texts. The schema type decides whether a value is kept as
 * a string, number, date or user. An epic link is different, as it sets the issue's epic and
 * stores no value. Reading again touches only the fields that the JSON mentions, and values that
 * did not change keep their objects.
 */
#include "ModelTestSupport.h"

#include "Model/CustomField.h"
#include "Model/CustomFieldValue.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/User.h"

class CustomFieldValueTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ModelTest::SetUp());
        project = Project::create(10001, context());
        issueType = IssueType::create(3, context());
        issue = Issue::insertNew(context());
        issue->setId(10002);
        // One field for each type the reader meets, read for the edit screen because the lookups
        // in values() ask for that one. The assignee is the only field here with a "system".
        auto fields = CustomField::parseMetaJSON(json(R"({
            "customfield_1": {"name": "Text", "schema": {"type": "string"}},
            "customfield_2": {"name": "Points", "schema": {"type": "number"}},
            "customfield_3": {"name": "Day", "schema": {"type": "date"}},
            "customfield_4": {"name": "Moment", "schema": {"type": "datetime"}},
            "customfield_5": {"name": "Choice", "schema": {"type": "option"}},
            "customfield_6": {"name": "Area", "schema": {"type": "option-with-child"}},
            "customfield_7": {"name": "Owner", "schema": {"type": "user"}},
            "customfield_8": {"name": "Reviewers", "schema": {"type": "array", "items": "user"}},
            "customfield_9": {"name": "Tags", "schema": {"type": "array", "items": "option"}},
            "customfield_10": {"name": "Scores", "schema": {"type": "array", "items": "number"}},
            "customfield_11": {"name": "Anything", "schema": {"type": "any"}},
            "customfield_12": {"name": "Epic Link", "schema": {"type": "any", "custom": "com.pyxis.greenhopper.jira:gh-epic-link"}},
            "customfield_13": {"name": "Sprint", "schema": {"type": "array", "items": "string", "custom": "com.pyxis.greenhopper.jira:gh-sprint"}},
            "assignee": {"name": "Assignee", "schema": {"type": "user", "system": "assignee"}}
        })"),
            issueType, project, false, true, context());
        ASSERT_TRUE(fields.ok());
        editFields = fields.value();
        // Only these two users are known, so any other key in a test stands for a user who cannot
        // be found.
        for (const char *key : { "ann", "bob" }) {
            User *user = User::insertNew(context());
            user->setUserKey(QString::fromLatin1(key));
        }
    }

    // Reads values of the fixture's issue. The check inside only ends this helper when it fails,
    // and the test itself goes on.
    void read(const QJsonObject &fields)
    {
        auto read = CustomFieldValue::parseJSON(fields, editFields, issue, context());
        ASSERT_TRUE(read.ok());
    }

    // The issue's values of a field, as texts "type:value", sorted.
    QStringList values(const char *key)
    {
        CustomField *field
            = CustomField::find(QString::fromLatin1(key), issueType, project, false, true, context())
                  .valueOr(nullptr);
        // An EXPECT with a plain return, because the fatal ASSERT macros only work in functions
        // that return nothing.
        EXPECT_NE(field, nullptr) << key;
        QStringList texts;
        if (!field)
            return texts;
        for (CustomFieldValue *value : field->values(issue)) {
            // The field and its value must point at each other.
            EXPECT_EQ(value->customField(), field);
            QString text;
            if (value->valueType() == QLatin1String("string"))
                text = value->stringValue();
            else if (value->valueType() == QLatin1String("number"))
                text = QString::number(double(value->numberValue()));
            else if (value->valueType() == QLatin1String("date"))
                text = value->dateValue().toString(Qt::ISODateWithMs);
            else if (value->valueType() == QLatin1String("user"))
                text = value->userValue()->userKey();
            // The type stands in front of the text, so a number stored as a string would not pass
            // for the number.
            texts.append(value->valueType() + u':' + text);
        }
        texts.sort();
        return texts;
    }

    Project *project = nullptr;
    IssueType *issueType = nullptr;
    Issue *issue = nullptr;
    // The fields handed to the reader. They are pointers into the context and have to be looked up
    // again after a reset.
    QList<CustomField *> editFields;
};

TEST_F(CustomFieldValueTest, ValuesByFieldType)
{
    read(json(R"({
        "customfield_1": "hello",
        "customfield_2": 5.5,
        "customfield_3": "2024-03-05",
        "customfield_4": "2024-03-05T10:00:00.000+0200",
        "customfield_5": {"value": "Red", "id": "1"},
        "customfield_6": {"value": "Backend", "child": {"value": "API"}},
        "customfield_7": {"key": "ann", "displayName": "Ann"},
        "customfield_8": [{"key": "ann"}, {"key": "nobody"}, {"key": "bob"}],
        "customfield_9": [{"value": "a"}, {"id": "2"}, {"value": "b"}],
        "customfield_10": [1, "2"],
        "customfield_11": "ignored",
        "assignee": {"key": "bob"}
    })"));
    EXPECT_EQ(values("customfield_1"), QStringList { QStringLiteral("string:hello") });
    EXPECT_EQ(values("customfield_2"), QStringList { QStringLiteral("number:5.5") });
    // A day without a time is kept as midnight in UTC.
    EXPECT_EQ(values("customfield_3"), QStringList { QStringLiteral("date:2024-03-05T00:00:00.000Z") });
    // The offset is taken into account: 10:00 at +0200 is 08:00 in UTC.
    EXPECT_EQ(values("customfield_4"), QStringList { QStringLiteral("date:2024-03-05T08:00:00.000Z") });
    EXPECT_EQ(values("customfield_5"), QStringList { QStringLiteral("string:Red") });
    // The option and its child are joined to one text.
    EXPECT_EQ(values("customfield_6"), QStringList { QStringLiteral("string:Backend - API") });
    EXPECT_EQ(values("customfield_7"), QStringList { QStringLiteral("user:ann") });
    // The unknown user "nobody" is left out and the other two are kept.
    EXPECT_EQ(
        values("customfield_8"), (QStringList { QStringLiteral("user:ann"), QStringLiteral("user:bob") }));
    // An element without a "value" is dropped alone, unlike in the list of numbers below, where
    // one text among them costs the whole field its values.
    EXPECT_EQ(
        values("customfield_9"), (QStringList { QStringLiteral("string:a"), QStringLiteral("string:b") }));
    EXPECT_EQ(values("customfield_10"), QStringList()); // one element of another kind
    // The type "any" gives no value here; only the epic link, which has the same type, is treated
    // specially.
    EXPECT_EQ(values("customfield_11"), QStringList());
    EXPECT_EQ(values("assignee"), QStringList()); // system fields are not read here
    EXPECT_EQ(count(QStringLiteral("User")), 2); // no user is created
}

TEST_F(CustomFieldValueTest, RereadingReplacesOnlyWhatFieldsMention)
{
    // Stores three values for the issue: a text, a number and one reviewer. The other issue's text
    // makes it four.
    read(json(R"({"customfield_1": "first", "customfield_2": 3, "customfield_8": [{"key": "ann"}]})"));
    // Another issue's value of the same field stays.
    Issue *other = Issue::insertNew(context());
    auto otherRead
        = CustomFieldValue::parseJSON(json(R"({"customfield_1": "other"})"), editFields, other, context());
    ASSERT_TRUE(otherRead.ok());
    save();

    // The text is removed and one reviewer added, so the total is still four, though not the same
    // four.
    read(json(R"({"customfield_1": null, "customfield_8": [{"key": "ann"}, {"key": "bob"}]})"));
    save();
    EXPECT_EQ(values("customfield_1"), QStringList()); // null deletes
    EXPECT_EQ(values("customfield_2"), QStringList { QStringLiteral("number:3") }); // not mentioned: kept
    EXPECT_EQ(
        values("customfield_8"), (QStringList { QStringLiteral("user:ann"), QStringLiteral("user:bob") }));
    EXPECT_EQ(count(QStringLiteral("CustomFieldValue")), 4); // points, two reviewers, the other issue's text

    // Reading the same reviewers again must not add to them.
    read(json(R"({"customfield_8": [{"key": "ann"}, {"key": "bob"}]})"));
    save();
    EXPECT_EQ(count(QStringLiteral("CustomFieldValue")), 4);
}

TEST_F(CustomFieldValueTest, OptionWithChildNeedsTheChildsValue)
{
    read(json(R"({"customfield_6": {"value": "Backend"}})"));
    EXPECT_EQ(values("customfield_6"), QStringList { QStringLiteral("string:Backend") });
    // A child without a value makes the whole value unusable. The "Backend" stored by the reading
    // before is removed too and does not stay as an old value.
    read(json(R"({"customfield_6": {"value": "Backend", "child": {"id": "3"}}})"));
    EXPECT_EQ(values("customfield_6"), QStringList());
}

TEST_F(CustomFieldValueTest, EpicLinkFindsAStoredEpicOnly)
{
    Epic *epic = Epic::insertNew(context());
    // The link is found by the epic's key, so the epic has to exist before the field is read.
    epic->setKey(QStringLiteral("SAMPLE-1"));
    read(json(R"({"customfield_12": "SAMPLE-1"})"));
    EXPECT_EQ(issue->epic(), epic);
    read(json(R"({"customfield_12": "sample-1"})")); // keys are compared exactly
    // A key that matches no epic clears the link; the old epic does not stay.
    EXPECT_EQ(issue->epic(), nullptr);
    // The link was just cleared, so it is set again to let the null below have something to
    // remove.
    issue->setEpic(epic);
    read(json(R"({"customfield_12": null})"));
    EXPECT_EQ(issue->epic(), nullptr);
    // Still one epic, so the key that was not found did not create a new one.
    EXPECT_EQ(count(QStringLiteral("Epic")), 1);
    EXPECT_EQ(count(QStringLiteral("CustomFieldValue")), 0);
}

// Values read again as they are stay the same objects, unchanged, from a context that read
// them from the store; only a field whose values differ gets new ones.
TEST_F(CustomFieldValueTest, AnEqualRereadingKeepsItsValues)
{
    const QJsonObject fields = json(R"({
        "customfield_1": "hello", "customfield_2": 5.5, "customfield_3": "2024-03-05",
        "customfield_4": "2024-03-05T10:00:00.000+0200", "customfield_6": {"value": "Backend", "child": {"value": "API"}},
        "customfield_8": [{"key": "ann"}, {"key": "bob"}], "customfield_9": [{"value": "a"}, {"value": "b"}]})");
    read(fields);
    save();
    // Captures the fixture and not the issue, so a call after the reset below reads the issue
    // fetched again.
    auto storedIds = [this] {
        QSet<qint64> ids;
        for (CustomFieldValue *value : issue->customFieldValues())
            ids.insert(value->objectID().rowId);
        return ids;
    };
    const QSet<qint64> before = storedIds();
    // Five fields with one value each, two reviewers and two tags make nine.
    ASSERT_EQ(before.size(), 9);

    // The ids are taken while the pointers are still valid; after the reset they are the way back
    // to the stored objects.
    const ObjectId issueId = issue->objectID(), projectId = project->objectID(), typeId = issueType->objectID();
    context().reset();
    issue = static_cast<Issue *>(context().existingObject(issueId));
    project = static_cast<Project *>(context().existingObject(projectId));
    issueType = static_cast<IssueType *>(context().existingObject(typeId));
    ASSERT_TRUE(issue && project && issueType);
    // The old list holds pointers from before the reset, so it is filled again with the seven
    // fields this test uses.
    editFields.clear();
    for (const char *key : {"customfield_1", "customfield_2", "customfield_3", "customfield_4", "customfield_6",
                            "customfield_8", "customfield_9"})
        editFields.append(CustomField::find(QString::fromLatin1(key), issueType, project, false, true, context()).valueOr(nullptr));
    ASSERT_FALSE(editFields.contains(nullptr));

    // The reviewers in the other order are the same values.
    QJsonObject again = fields;
    // The list is wrapped in an object with the member "v", as the json() helper returns objects,
    // and then taken out again.
    again.insert(QStringLiteral("customfield_8"), json(R"({"v": [{"key": "bob"}, {"key": "ann"}]})").value(u"v"));
    read(again);
    // Checked before any further save, because saving would hide whether the reading had touched
    // something.
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(storedIds(), before);

    // Only the number differs now, from 5.5 to 6.5; all the other fields are read again with equal
    // values.
    again.insert(QStringLiteral("customfield_2"), 6.5);
    read(again);
    save();
    const QSet<qint64> after = storedIds();
    EXPECT_EQ(after.size(), 9);
    // Nine values in all and eight known ids mean that the changed number was replaced by a new
    // object and not edited in place.
    EXPECT_EQ((after & before).size(), 8); // only the points are new
    EXPECT_EQ(values("customfield_2"), QStringList{QStringLiteral("number:6.5")});
}
