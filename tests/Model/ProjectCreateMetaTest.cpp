/*
 * Checks how Jira's create metadata, project list and single issue type answers become stored
 * projects, issue types, custom fields and options, and what a project then derives from them and
 * from its issues. The tests hand recorded fixtures or inline JSON to the static parsers, then
 * look the objects up by id in the shared context. A lookup returns the registered object itself,
 * so equal pointers mean that an import reused a row, and a pointer taken early shows what later
 * imports change. Row counts tell the rest: whether something was inserted, or merely unlinked
 * instead of deleted.
 */
#include "ModelTestSupport.h"

#include "Model/CustomField.h"
#include "Model/CustomFieldOption.h"
#include "Model/EntityType.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Permission.h"
#include "Model/Project.h"
#include "Model/Sprint.h"

#include <QHash>
#include <QSet>

#include <algorithm>

class ProjectCreateMetaTest : public ModelTest
{
protected:
    // Counts the rows of all entity types under their raw names. Comparing two of these hashes
    // with == catches a stray insert in an entity the test never mentions; a delete matched by an
    // insert of the same entity would not show.
    QHash<QString, int> rowsPerEntity()
    {
        QHash<QString, int> rows;
        for (EntityType type : EntityType::allCases())
            rows.insert(type.rawValue(), count(type.rawValue()));
        return rows;
    }

    // Sorted, so a comparison does not depend on the order in which options() gives them. It stays
    // a list rather than a set, so a duplicate option would still fail the comparison.
    static QStringList optionNames(const CustomField *field)
    {
        QStringList names;
        for (CustomFieldOption *option : field->options())
            names.append(option->name());
        names.sort();
        return names;
    }
};

TEST_F(ProjectCreateMetaTest, ProjectsIssueTypesAndFieldsAndASecondImportCreatesNothing)
{
    const QJsonArray projects = fixture(QStringLiteral("createmeta.json")).object()[u"projects"].toArray();
    ASSERT_TRUE(Project::parseCreateProjectsMetaArray(projects, context()).ok());
    save();

    auto project = Project::find(10001, context());
    ASSERT_NE(project.value(), nullptr);
    Project *sample = project.value();
    // A project first met in create metadata has only its id.
    EXPECT_TRUE(sample->key().isNull());
    ASSERT_EQ(sample->issueTypesCount(), 2);
    IssueType *task = IssueType::find(3, context()).value();
    IssueType *subtask = IssueType::find(5, context()).value();
    ASSERT_NE(task, nullptr);
    ASSERT_NE(subtask, nullptr);
    EXPECT_EQ(task->name(), QStringLiteral("Task"));
    EXPECT_TRUE(subtask->subtask());
    EXPECT_EQ(subtask->avatarId(), 10318);
    EXPECT_TRUE(task->projects().contains(sample));

    for (IssueType *type : { task, subtask }) {
        // Fields belong to one issue type and are not shared: 8 for Task and 8 for Sub-task make
        // the 16 CustomField rows expected at the end of this test.
        EXPECT_EQ(type->customFieldsCount(), 8) << qPrintable(type->name());
        // Every issue type offers the project's issue types as the value of "issuetype".
        CustomField *issueTypeField
            = CustomField::find(QStringLiteral("issuetype"), type, sample, true, false, context()).value();
        ASSERT_NE(issueTypeField, nullptr);
        EXPECT_EQ(optionNames(issueTypeField),
            (QStringList { QStringLiteral("Sub-task"), QStringLiteral("Task") }));
        EXPECT_EQ(issueTypeField->project(), sample);
        EXPECT_EQ(issueTypeField->issueType(), type);
    }
    CustomField *sprint
        = CustomField::find(QStringLiteral("customfield_10001"), task, sample, true, false, context())
              .value();
    ASSERT_NE(sprint, nullptr);
    EXPECT_EQ(sprint->system(), QStringLiteral("sprint"));
    EXPECT_EQ(sprint->custom(), CustomField::Key::Greenhopper::sprint());
    CustomField *epic
        = CustomField::find(QStringLiteral("customfield_10002"), task, sample, true, false, context())
              .value();
    ASSERT_NE(epic, nullptr);
    EXPECT_EQ(epic->type(), QStringLiteral("string"));
    CustomField *area
        = CustomField::find(QStringLiteral("customfield_10003"), task, sample, true, false, context())
              .value();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->optionsCount(), 2);
    CustomField *summary
        = CustomField::find(QStringLiteral("summary"), task, sample, true, false, context()).value();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isRequired());

    // The project list gives the project its key; the next create metadata then rewrites
    // the assignee suggestions for it. Nothing else is created.
    const QJsonArray list = fixture(QStringLiteral("projects.json")).array();
    auto read = Project::parseDetailedDictionary(list.at(0).toObject(), context());
    ASSERT_EQ(read.value(), sample);
    save();
    // Counted after the project list is saved, so the second metadata import is the one thing that
    // lies between the two counts.
    const QHash<QString, int> before = rowsPerEntity();
    ASSERT_TRUE(Project::parseCreateProjectsMetaArray(projects, context()).ok());
    save();
    EXPECT_EQ(rowsPerEntity(), before);
    CustomField *assignee
        = CustomField::find(QStringLiteral("assignee"), task, sample, true, false, context()).value();
    ASSERT_NE(assignee, nullptr);
    // The project key learned from the list ends up in "project=". The first metadata import could
    // not know it, so this value proves that existing fields are rewritten and not skipped.
    // "username=" is left empty.
    EXPECT_EQ(assignee->autoCompleteUrl(),
        QStringLiteral("http://localhost:2990/jira/rest/api/latest/user/assignable/"
                       "search?username=&project=SAMPLEPROJECT"));
    EXPECT_EQ(before.value(QStringLiteral("CustomField")), 16);
}

TEST_F(ProjectCreateMetaTest, IssueTypesListedLaterReplaceTheProjectsSet)
{
    // Project ids must be text, while an issue type's id may be text or a number: project 1 gets
    // both "3" and 5, hence a count of 2.
    ASSERT_TRUE(Project::parseCreateProjectsMetaArray(jsonArray(R"([
        {"id": "1", "issuetypes": [{"id": "3", "name": "Task"}, {"id": 5, "name": "Sub-task"}]},
        {"id": 2, "issuetypes": []},
        {"id": "3", "issuetypes": "none"}
    ])"),
        context())
                    .ok());
    Project *one = Project::find(1, context()).value();
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->issueTypesCount(), 2);
    EXPECT_EQ(Project::find(2, context()).value(), nullptr); // numeric project id
    EXPECT_EQ(Project::find(3, context()).value(), nullptr); // no issue type array

    // Without "issuetypes" nothing changes; an empty array leaves none.
    ASSERT_TRUE(Project::parseCreateProjectsMetaArray(jsonArray(R"([{"id": "1"}])"), context()).ok());
    EXPECT_EQ(one->issueTypesCount(), 2);
    ASSERT_TRUE(
        Project::parseCreateProjectsMetaArray(jsonArray(R"([{"id": "1", "issuetypes": []}])"), context())
            .ok());
    EXPECT_EQ(one->issueTypesCount(), 0);
    EXPECT_EQ(count(QStringLiteral("IssueType")), 2); // unlinked, not deleted
}

TEST_F(ProjectCreateMetaTest, StoredIssueTypesKeepTheirNameButGetTheAnswersFields)
{
    // Neither object is saved before the import, so the parser has to find unsaved issue types as
    // well to avoid a second one with id 3.
    IssueType *task = IssueType::create(3, context());
    task->setName(QStringLiteral("Chore"));
    Project *project = Project::create(1, context());
    auto read = IssueType::parseCreateMetaJSON(jsonArray(R"([
        {"id": "3", "name": "Task", "fields": {"summary": {"name": "Summary", "schema": {"type": "string"}}}},
        {"id": "10001", "name": "Story"},
        {"name": "No id"}
    ])"),
        project, context());
    ASSERT_TRUE(read.ok());
    // Three entries give two issue types: the one without an id is dropped and does not fail the
    // whole answer.
    ASSERT_EQ(read.value().size(), 2);
    EXPECT_EQ(task->name(), QStringLiteral("Chore"));
    // The name from the answer was ignored for the stored type, yet its "summary" field was added,
    // so finding an existing type must not end the import of that entry early.
    EXPECT_EQ(task->customFieldsCount(), 1);
    IssueType *story = IssueType::find(10001, context()).value();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->customFieldsCount(), 0); // no "fields"
}

TEST_F(ProjectCreateMetaTest, IssueTypeFieldReaderRefreshesAndAcceptsBothIdForms)
{
    auto a = IssueType::parseIssueTypeFieldJSON(
        json(R"({"id": 10001, "name": "Story", "subtask": "true"})"), nullptr, context());
    auto b = IssueType::parseIssueTypeFieldJSON(
        json(R"({"id": "10001", "name": "User story"})"), nullptr, context());
    ASSERT_NE(a.value(), nullptr);
    EXPECT_EQ(a.value(), b.value());
    // Unlike the create metadata reader, which leaves a stored name alone, this one takes over the
    // newer name.
    EXPECT_EQ(a.value()->name(), QStringLiteral("User story"));
    EXPECT_FALSE(a.value()->subtask());
    auto all = IssueType::findAll(context());
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all.value().size(), 1);
}

TEST_F(ProjectCreateMetaTest, ProjectReadersAndDerivedValues)
{
    const QJsonArray list = fixture(QStringLiteral("projects.json")).array();
    auto sample = Project::parseDetailedDictionary(list.at(0).toObject(), context());
    ASSERT_NE(sample.value(), nullptr);
    EXPECT_EQ(sample.value()->key(), QStringLiteral("SAMPLEPROJECT"));
    EXPECT_EQ(sample.value()->avatarUrl(),
        QStringLiteral("http://localhost:2990/jira/secure/projectavatar?pid=10001&avatarId=10011"));
    EXPECT_EQ(
        Project::parseDetailedDictionary(json(R"({"id": 10001, "key": "X"})"), context()).value(), nullptr);

    // A later answer without "name" or a 48x48 avatar clears them.
    auto again = Project::parseDetailedDictionary(json(R"({"id": "10001", "key": "SAMPLEPROJECT",
        "avatarUrls": {"16x16": "small"}})"),
        context());
    EXPECT_EQ(again.value(), sample.value());
    EXPECT_TRUE(sample.value()->name().isNull());
    EXPECT_TRUE(sample.value()->avatarUrl().isNull());
    EXPECT_EQ(Project::find(QStringLiteral("missing"), context()).value(), nullptr);

    EXPECT_FALSE(sample.value()->hasPermissionToCreateIssues());
    EXPECT_FALSE(sample.value()->hasBeenFullySyncedOnce());
    auto ids = sample.value()->allIssueIds(context());
    ASSERT_TRUE(ids.ok());
    EXPECT_TRUE(ids.value().isEmpty());

    const QList<Permission *> permissions = Permission::parseJSON(
        fixture(QStringLiteral("mypermissions.json")).object()[u"permissions"].toObject(), context());
    sample.value()->setPermissions(QSet<Permission *>(permissions.cbegin(), permissions.cend()));
    EXPECT_TRUE(sample.value()->hasPermissionToCreateIssues());

    // One unusable entry fails the whole reading: "a" is well formed, but "b" is a number, so the
    // result is an error and not a shorter list.
    auto parsed
        = Project::parseProjectsJSON(json(R"({"a": {"id": "7", "name": "Seven"}, "b": 3})"), context());
    ASSERT_FALSE(parsed.ok());
    EXPECT_TRUE(parsed.error().isCustom());
    EXPECT_EQ(parsed.error().title(), ZuvoDataKitError::defaultTitle());
    auto noId = Project::parseProjectsJSON(json(R"({"a": {"name": "No id"}})"), context());
    ASSERT_FALSE(noId.ok());
    EXPECT_NE(noId.error().description(), parsed.error().description());
}

TEST_F(ProjectCreateMetaTest, SprintsAndIssueIdsOfAProject)
{
    Project *project = Project::create(1, context());
    Project *other = Project::create(2, context());
    Sprint *closed = Sprint::insertNew(context());
    closed->setState(QStringLiteral("closed"));
    QList<qint64> expectedIds;
    // Issues 101 and 102 share a sprint and 103 has none, so activeSprints() has to merge the
    // repeat and skip the missing one to give a single entry.
    for (qint64 id : { 101, 102, 103 }) {
        Issue *issue = Issue::insertNew(context());
        issue->setId(id);
        issue->setProject(project);
        if (id != 103)
            issue->setSprint(closed);
        expectedIds.append(id);
    }
    // An issue in another project must not appear in the results; having no sprint, it also leaves
    // that project's sprint list empty.
    Issue *elsewhere = Issue::insertNew(context());
    elsewhere->setId(900);
    elsewhere->setProject(other);
    save();

    EXPECT_EQ(project->activeSprints(), QList<Sprint *> { closed }); // once, whatever its state
    EXPECT_TRUE(other->activeSprints().isEmpty());
    auto ids = project->allIssueIds(context());
    ASSERT_TRUE(ids.ok());
    // Copied because sorting needs a list it can change, and the ids are compared without relying
    // on the order of the answer; expectedIds was filled in ascending order.
    QList<qint64> sorted = ids.value();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, expectedIds);
    EXPECT_EQ(project->issuesAsArray().size(), 3);
    // A stored sync time is what the answer depends on: a project that never got one reports
    // false, as the test before this one shows.
    project->setLastFullSync(1.0);
    EXPECT_TRUE(project->hasBeenFullySyncedOnce());
}
