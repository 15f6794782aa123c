/*
 * Follows field metadata from the server's JSON to stored custom fields and their options. A field
 * is looked up by its key, issue type, project and screen, so the create and the edit screen hold
 * separate objects for the same key. The tests read metadata, often twice, and compare pointers
 * and counts to show that a second reading finds the objects of the first. Fields are updated by
 * that reading, whereas options already stored keep their values.
 */
#include "ModelTestSupport.h"

#include "Model/CustomField.h"
#include "Model/CustomFieldOption.h"
#include "Model/IssueType.h"
#include "Model/Project.h"

#include <QSet>

class CustomFieldTest : public ModelTest
{
protected:
    void SetUp() override
    {
        // A fatal failure only leaves the function it happens in, so without this wrapper the
        // set-up would go on after the base class failed.
        ASSERT_NO_FATAL_FAILURE(ModelTest::SetUp());
        project = Project::create(10001, context());
        // The key becomes part of the address for assignable users; one test clears it to see the
        // difference.
        project->setKey(QStringLiteral("SAMPLE"));
        issueType = IssueType::create(3, context());
    }

    // Reads metadata for exactly one screen: the edit flag is passed as the opposite of the create
    // flag. A failure is recorded and gives an empty list.
    QList<CustomField *> read(const QJsonObject &fields, bool isCreateMeta)
    {
        auto read
            = CustomField::parseMetaJSON(fields, issueType, project, isCreateMeta, !isCreateMeta, context());
        EXPECT_TRUE(read.ok());
        return read.valueOr({});
    }

    // Looks a field up for one screen. Null stands for both a field that is not there and a failed
    // lookup.
    CustomField *field(const QString &key, bool isCreateMeta)
    {
        return CustomField::find(key, issueType, project, isCreateMeta, !isCreateMeta, context())
            .valueOr(nullptr);
    }

    // Both pointers belong to the current state of the context. A test that resets the context has
    // to fetch them again by their object ids.
    Project *project = nullptr;
    IssueType *issueType = nullptr;
};

TEST_F(CustomFieldTest, SanitizeKeepsUsableEntriesAndMarksTheAgileFields)
{
    // Four entries must go: one without a schema, one whose schema is a text, one that is no
    // object and one whose "key" is a number. The other three stay.
    const QJsonObject clean = CustomField::sanitize(json(R"({
        "summary": {"name": "Summary", "schema": {"type": "string", "system": "summary"}},
        "noSchema": {"name": "No schema"},
        "badSchema": {"name": "Bad", "schema": "string"},
        "notAnObject": 5,
        "badKey": {"key": 12, "schema": {"type": "string"}},
        "customfield_10001": {"name": "Sprint", "schema": {"type": "array", "items": "string",
                              "custom": "com.pyxis.greenhopper.jira:gh-sprint"}},
        "customfield_10002": {"name": "Epic Link", "schema": {"type": "any",
                              "custom": "com.pyxis.greenhopper.jira:gh-epic-link"}}
    })"));
    const QStringList keys = clean.keys();
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()),
        (QSet<QString> { QStringLiteral("summary"), QStringLiteral("customfield_10001"),
            QStringLiteral("customfield_10002") }));
    // The entry had no "key" of its own, so it is filled in from the name it is stored under.
    EXPECT_EQ(clean[u"summary"][u"key"].toString(), QStringLiteral("summary"));
    // The sprint field is known by its "custom" text, not by its key or name. It gets a system
    // name and an address that ends in "projectId=", with the id still to be added.
    const QJsonObject sprint = clean[u"customfield_10001"].toObject();
    EXPECT_EQ(sprint[u"schema"][u"system"].toString(), QStringLiteral("sprint"));
    EXPECT_EQ(sprint[u"autoCompleteUrl"].toString(),
        QStringLiteral("/rest/greenhopper/1.0/sprint/"
                       "picker?includeFutureSprints=true&includeHistoricSprints=false&projectId="));
    const QJsonObject epic = clean[u"customfield_10002"].toObject();
    EXPECT_EQ(epic[u"schema"][u"system"].toString(), QStringLiteral("epic"));
    // The server calls the type "any"; it is turned into "string" for the epic link.
    EXPECT_EQ(epic[u"schema"][u"type"].toString(), QStringLiteral("string"));
    EXPECT_EQ(epic[u"autoCompleteUrl"].toString(),
        QStringLiteral("/rest/greenhopper/1.0/epics?hideDone=true&maxResults=1000&searchQuery="));
}

TEST_F(CustomFieldTest, MetadataReadsEveryAttributeAndTheSecondReadingUpdatesInPlace)
{
    // The second field holds values of the wrong kind on purpose: "required" as a text and
    // "customId" as a number. They fall back to false and null while the field itself is still
    // read.
    const QJsonObject fields = json(R"({
        "priority": {"required": true, "name": "Priority", "operations": ["set"],
                     "schema": {"type": "priority", "system": "priority"},
                     "allowedValues": [{"id": "1", "name": "Blocker", "self": "p/1"}, {"id": 2, "name": "Numeric id"}]},
        "customfield_10050": {"required": "true", "name": "Story Points", "operations": [],
                              "schema": {"type": "number", "custom": "float", "customId": 10050}}
    })");
    const QList<CustomField *> first = read(fields, true);
    ASSERT_EQ(first.size(), 2);
    CustomField *priority = field(QStringLiteral("priority"), true);
    ASSERT_NE(priority, nullptr);
    EXPECT_TRUE(priority->isRequired());
    EXPECT_TRUE(priority->isCreateMeta());
    EXPECT_FALSE(priority->isEditMeta());
    EXPECT_EQ(priority->operations(), QStringLiteral("set"));
    EXPECT_EQ(priority->systemToEnum(), CustomFieldSystem(CustomFieldSystem::priority));
    ASSERT_EQ(priority->optionsCount(), 1); // the numeric id is skipped
    EXPECT_EQ((*priority->options().cbegin())->name(), QStringLiteral("Blocker"));

    CustomField *points = field(QStringLiteral("customfield_10050"), true);
    ASSERT_NE(points, nullptr);
    EXPECT_FALSE(points->isRequired()); // "required" as a text is no bool
    EXPECT_TRUE(points->customId().isNull()); // numeric customId
    EXPECT_EQ(points->operations(), QStringLiteral(""));
    // Needed beside the comparison above, because QString treats a null and an empty text as
    // equal. An empty list of operations must give an empty text, not a null one.
    EXPECT_FALSE(points->operations().isNull());
    EXPECT_EQ(points->typeToEnum(), CustomFieldValueType(CustomFieldValueType::number));
    // Without a "system" in the schema there is no enum value at all.
    EXPECT_TRUE(points->systemToEnum() == std::nullopt);

    // Second reading: same objects, updated; options that disappear are unlinked only.
    save();
    QJsonObject changed = fields;
    // toObject() returns a copy, so the changed entry has to be put back into the outer object
    // below.
    QJsonObject priorityEntry = changed[u"priority"].toObject();
    priorityEntry.remove(QStringLiteral("allowedValues"));
    priorityEntry.insert(QStringLiteral("name"), QStringLiteral("Importance"));
    changed.insert(QStringLiteral("priority"), priorityEntry);
    const QList<CustomField *> second = read(changed, true);
    // Compares the pointers as sets: the same two objects must come back, in whatever order.
    EXPECT_EQ(QSet<CustomField *>(second.cbegin(), second.cend()),
        QSet<CustomField *>(first.cbegin(), first.cend()));
    EXPECT_EQ(priority->name(), QStringLiteral("Importance"));
    // The entry no longer has "allowedValues", which empties the field's options. The option
    // itself stays in the store, as the count of 1 below shows.
    EXPECT_EQ(priority->optionsCount(), 0);
    EXPECT_EQ(count(QStringLiteral("CustomField")), 2);
    EXPECT_EQ(count(QStringLiteral("CustomFieldOption")), 1);
}

// Keys as a server may send them: cut inside a character, or with a U+FEFF in front.
TEST_F(CustomFieldTest, AnOddFieldKeyFindsItsFieldOnTheNextReading)
{
    const QList<std::pair<const char *, QString>> keys = {
        {R"({"customfield_1\ud800": {"name": "Cut", "schema": {"type": "string"}}})",
         QStringLiteral("customfield_1") + QChar(0xD800)},
        {R"({"\ufeffcustomfield_2": {"name": "Marked", "schema": {"type": "string"}}})",
         QChar(0xFEFF) + QStringLiteral("customfield_2")},
        {R"({"\ufeff": {"name": "Only the mark", "schema": {"type": "string"}}})", QString(QChar(0xFEFF))},
    };
    for (const auto &[answer, key] : keys) {
        SCOPED_TRACE(answer);
        const QJsonObject meta = json(answer);
        // The keys share one store, so each round compares with its own starting count: 0, 2 and
        // 4.
        const int before = count(QStringLiteral("CustomField"));
        for (bool editScreen : {false, true})
            ASSERT_EQ(read(meta, !editScreen).size(), 1);
        save();
        // The ids are taken before the reset, since the old pointers must not be used after it.
        // Fetching by id makes the second reading work on what was stored, not on objects still in
        // memory.
        const ObjectId projectId = project->objectID(), issueTypeId = issueType->objectID();
        context().reset();
        project = static_cast<Project *>(context().existingObject(projectId));
        issueType = static_cast<IssueType *>(context().existingObject(issueTypeId));
        ASSERT_TRUE(project && issueType);
        for (bool editScreen : {false, true}) {
            // If the stored key differed from the one in the JSON, the lookup would miss it and
            // make another field, and the count below would be too high.
            const auto again = read(meta, !editScreen);
            ASSERT_EQ(again.size(), 1);
            EXPECT_EQ(again.first()->key(), key);
        }
        save();
        EXPECT_EQ(count(QStringLiteral("CustomField")), before + 2); // one per screen
    }
}

TEST_F(CustomFieldTest, CreateAndEditScreensHaveTheirOwnObjects)
{
    // For the create screen "issueKey=null&" is taken out and "&project=SAMPLE" added at the end,
    // so "search?issueKey=null&username=" becomes "search?username=&project=SAMPLE".
    const QJsonObject fields
        = json(R"({"assignee": {"name": "Assignee", "schema": {"type": "user", "system": "assignee"},
        "autoCompleteUrl": "https://j/rest/api/2/user/assignable/search?issueKey=null&username="}})");
    read(fields, true);
    read(fields, false);
    EXPECT_EQ(count(QStringLiteral("CustomField")), 2);
    CustomField *create = field(QStringLiteral("assignee"), true);
    CustomField *edit = field(QStringLiteral("assignee"), false);
    ASSERT_NE(create, nullptr);
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(create, edit);
    // The create screen asks for the project's assignable users; the edit screen keeps the
    // address as sent.
    EXPECT_EQ(create->autoCompleteUrl(),
        QStringLiteral("https://j/rest/api/2/user/assignable/search?username=&project=SAMPLE"));
    EXPECT_EQ(edit->autoCompleteUrl(),
        QStringLiteral("https://j/rest/api/2/user/assignable/search?issueKey=null&username="));
    // Asking for the edit screen must not bring the create screen's field along.
    EXPECT_EQ(CustomField::findAll(issueType, project, false, true, context()).value(),
        QList<CustomField *> { edit });

    // Without a project key the create screen keeps it too.
    project->setKey(QString());
    // Reading again updates the same create field, so the pointer from above shows the address
    // going back to the form that was sent.
    read(fields, true);
    EXPECT_EQ(create->autoCompleteUrl(),
        QStringLiteral("https://j/rest/api/2/user/assignable/search?issueKey=null&username="));
}

TEST_F(CustomFieldTest, FinderVariantsSortByName)
{
    // Read for the edit screen only. The names run against the order of the keys, with "Zeta"
    // under customfield_1 and "Alpha" under customfield_2, so sorting by key would be noticed.
    read(json(R"({
        "summary": {"name": "Summary", "required": true, "schema": {"type": "string", "system": "summary"}},
        "customfield_1": {"name": "Zeta", "schema": {"type": "string", "custom": "text"}},
        "customfield_2": {"name": "Alpha", "required": true, "schema": {"type": "string", "custom": "text"}}
    })"),
        false);
    auto names = [](const QList<CustomField *> &fields) {
        QStringList list;
        for (CustomField *f : fields)
            list.append(f->name());
        return list;
    };
    // The last flag picks fields with or without a "system" in their schema; only "summary" has
    // one.
    EXPECT_EQ(names(CustomField::findAllBySystem(issueType, project, false, true, false, context()).value()),
        (QStringList { QStringLiteral("Alpha"), QStringLiteral("Zeta") }));
    EXPECT_EQ(names(CustomField::findAllBySystem(issueType, project, false, true, true, context()).value()),
        QStringList { QStringLiteral("Summary") });
    // Being required is independent of being a system field, so this list mixes both kinds.
    EXPECT_EQ(names(CustomField::findAllByRequired(issueType, project, false, true, true, context()).value()),
        (QStringList { QStringLiteral("Alpha"), QStringLiteral("Summary") }));
    // Nothing was read for the create screen. That gives an empty list, not an error.
    EXPECT_TRUE(CustomField::findAll(issueType, project, true, false, context()).value().isEmpty());
}

TEST_F(CustomFieldTest, OptionsWithChildrenAreReadOnce)
{
    CustomField *area = CustomField::create(
        QStringLiteral("customfield_3"), QStringLiteral("Area"), issueType, project, true, false, context());
    // Three entries with two different ids: 10101 comes twice, so two options are expected.
    const QJsonArray allowed = jsonArray(R"([
        {"id": "10100", "value": "Backend", "self": "o/10100",
         "children": [{"id": "10102", "value": "Database"}, {"id": "10103", "value": "API"}]},
        {"id": "10101", "value": "Frontend", "subtask": true, "avatarId": 7},
        {"id": "10101", "value": "Frontend, later"}
    ])");
    auto first = CustomFieldOption::parseJSON(allowed, area, nullptr, context());
    ASSERT_TRUE(first.ok());
    ASSERT_EQ(first.value().size(), 2);
    area->setOptions(QSet<CustomFieldOption *>(first.value().cbegin(), first.value().cend()));
    CustomFieldOption *backend = first.value().at(0);
    EXPECT_EQ(backend->value(), QStringLiteral("Backend"));
    // Missing "subtask" and "avatarId" are read as false and 0.
    EXPECT_FALSE(backend->subtask());
    EXPECT_EQ(backend->avatarId(), 0);
    ASSERT_EQ(backend->childrenCount(), 2);
    QStringList childValues;
    for (CustomFieldOption *child : backend->children()) {
        childValues.append(child->value());
        EXPECT_EQ(child->parent(), backend);
        EXPECT_EQ(child->customField(), nullptr); // linked to the parent only
    }
    childValues.sort();
    // A child's value is put together from the parent's and its own, as in "Backend" and "API"
    // giving "Backend - API".
    EXPECT_EQ(
        childValues, (QStringList { QStringLiteral("Backend - API"), QStringLiteral("Backend - Database") }));
    EXPECT_EQ(first.value().at(1)->value(), QStringLiteral("Frontend, later")); // the later duplicate wins

    // Second reading: the field's stored options, unchanged; a new child is not imported.
    save();
    // Option 10100 is known and now has another value and a new child; 10105 is new.
    const QJsonArray again = jsonArray(R"([
        {"id": "10100", "value": "Server side", "children": [{"id": "10104", "value": "Cache"}]},
        {"id": "10105", "value": "Docs"}
    ])");
    auto second = CustomFieldOption::parseJSON(again, area, nullptr, context());
    ASSERT_TRUE(second.ok());
    ASSERT_EQ(second.value().size(), 2);
    EXPECT_EQ(second.value().at(0), backend);
    EXPECT_EQ(backend->value(), QStringLiteral("Backend"));
    EXPECT_EQ(backend->childrenCount(), 2);
    EXPECT_EQ(second.value().at(1)->value(), QStringLiteral("Docs"));
    // The five are 10100, its children 10102 and 10103, then 10101 and 10105. The child 10104 is
    // not among them.
    EXPECT_EQ(count(QStringLiteral("CustomFieldOption")), 5);
}
