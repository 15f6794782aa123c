// The create metadata as today's sites page it: issue types per project, fields per issue
// type, each in the shape of its site kind; and the combined form of servers before 8.4.
#include "Model/Board.h"
#include "Model/CustomField.h"
#include "Model/IssueType.h"
#include "Model/Permission.h"
#include "Model/Project.h"
#include "OperationTestSupport.h"
#include "Operations/FetchBoardProjectsCreateMetaOperation.h"
#include "Operations/FetchProjectCreateMetaOperation.h"

#include <QJsonDocument>

namespace {

// The id is given as text, as the JSON holds it, and the self link and icon address end in it, so
// types with different ids differ in these too.
QJsonObject issueType(const char *id, const char *name, bool subtask = false)
{
    const QString text = QString::fromLatin1(id);
    return { { QStringLiteral("self"), QStringLiteral("https://jira.example.com/rest/api/2/issuetype/") + text },
        { QStringLiteral("id"), text }, { QStringLiteral("name"), QString::fromLatin1(name) },
        { QStringLiteral("iconUrl"), QStringLiteral("https://jira.example.com/images/icons/") + text + QStringLiteral(".png") },
        { QStringLiteral("subtask"), subtask } };
}

// A field as a server site lists it ("fieldId"); a cloud site adds "key".
QJsonObject field(const char *fieldId, const char *name, const char *type, std::optional<const char *> key = {})
{
    QJsonObject object { { QStringLiteral("required"), false },
        { QStringLiteral("schema"), QJsonObject { { QStringLiteral("type"), QString::fromLatin1(type) } } },
        { QStringLiteral("name"), QString::fromLatin1(name) }, { QStringLiteral("hasDefaultValue"), false },
        { QStringLiteral("operations"), QJsonArray { QStringLiteral("set") } } };
    // A null fieldId leaves the member out altogether, and so does a key that is not given. That
    // allows a field with an id alone, with both, or with a key alone.
    if (fieldId)
        object.insert(QStringLiteral("fieldId"), QString::fromLatin1(fieldId));
    if (key)
        object.insert(QStringLiteral("key"), QString::fromLatin1(*key));
    return object;
}

// A server site's page: "values", with "isLast".
QByteArray serverPage(qint64 startAt, qint64 total, const QJsonArray &values)
{
    // "isLast" follows from the other numbers: two values from 0 of 3 give 2 >= 3, false; one
    // value from 2 of 3 gives 3 >= 3, true. "maxResults" stays 2 even where a page holds fewer.
    return QJsonDocument(QJsonObject { { QStringLiteral("maxResults"), 2 }, { QStringLiteral("startAt"), startAt },
                             { QStringLiteral("total"), total },
                             { QStringLiteral("isLast"), startAt + values.size() >= total },
                             { QStringLiteral("values"), values } })
        .toJson(QJsonDocument::Compact);
}

// A cloud site's page: its items under `name`, with "total" and no "isLast".
QByteArray cloudPage(const char *name, qint64 startAt, qint64 total, const QJsonArray &items)
{
    // The reader has to find the end itself from the start, the number of items and the total: 0 +
    // 2 is below 3, so another page follows, and 2 + 1 reaches it.
    return QJsonDocument(QJsonObject { { QString::fromLatin1(name), items }, { QStringLiteral("maxResults"), 2 },
                             { QStringLiteral("startAt"), startAt }, { QStringLiteral("total"), total } })
        .toJson(QJsonDocument::Compact);
}

// A bad status does not bring an error along: the error is set only when a test passes one, and a
// missing body is something else than an empty one.
FakeJiraClient::Answer answer(std::optional<QByteArray> body, int status = 200,
    std::optional<ZuvoDataKitError> error = std::nullopt)
{
    return { std::move(body), status, std::move(error) };
}

// The body of a 404. It stands for a site without the paged requests when it answers the first
// page, and for an ordinary failure when it answers a later one.
const QByteArray notFound = R"({"errorMessages":["null for uri: /rest/api/2/issue/createmeta/10001/issuetypes"]})";

// Each test fills tables of answers by request, runs a fetch through the fake client and then
// reads the stored create screens back as sorted text. Comparing that text covers types, fields
// and the project they belong to at once.
class CreateMetaFetch : public OperationTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OperationTest::SetUp());
        // Both projects may create issues, so none of these tests covers a project without that
        // permission.
        for (qint64 id : { projectId, otherId }) {
            Project *project = Project::create(id, mainContext());
            Permission *permission
                = Permission::findOrCreate(Permission::Key::createIssues, project, mainContext()).value();
            permission->setHavePermission(true);
        }
        saveMain();
    }

    // Answers each page request from a table of (arguments -> answer).
    void answerPages(const QString &name, QHash<QString, FakeJiraClient::Answer> pages)
    {
        // The table is captured by value, since the handler is called after this function has
        // returned. The keys are the arguments joined by spaces: project and start for issue types
        // ("10001 2"), project, type and start for fields ("10001 10003 0"). A request that is not
        // in the table gets a 500, so a wrong start or a mixed-up id does not pass unnoticed.
        client.handle(name, [pages](const FakeJiraClient::Call &call) {
            return pages.value(call.arguments.join(u' '),
                answer(QByteArrayLiteral("{}"), 500));
        });
    }

    StepReport fetchProject(qint64 id)
    {
        StepReport report;
        // The completion writes to a local variable, so this relies on run() returning only after
        // the operation has ended.
        run(FetchProjectCreateMetaOperation::create(MainViewSyncOperation::createMeta, client, id, workerContext(),
            [&report](MainViewSyncOperation, std::optional<ZuvoDataKitError> error) {
                ++report.calls;
                report.error = error;
            }));
        // The completion must come exactly once, for a failed fetch as for a good one; a second
        // call would overwrite the first error.
        EXPECT_EQ(report.calls, 1);
        return report;
    }

    // "<type name>: <its create-screen field keys in this project>", one per issue type.
    QStringList createScreensOf(qint64 id)
    {
        return inWorker([&] {
            QStringList screens;
            Project *project = Project::find(id, *workerContext()).value();
            // A missing project becomes a text that matches no expected list, so the test fails by
            // comparison instead of on a null pointer.
            if (!project)
                return QStringList { QStringLiteral("<no project>") };
            for (IssueType *type : project->issueTypes()) {
                QStringList keys;
                for (CustomField *customField : type->customFields()) {
                    // A type's fields may belong to another project or come from elsewhere than
                    // the create metadata; both are left out, so one project's screen never shows
                    // another's fields.
                    if (customField->project() == project && customField->isCreateMeta())
                        keys.append(customField->key());
                }
                // Keys and screens are sorted, so the expected lists do not depend on the order of
                // the stored relations.
                keys.sort();
                screens.append(type->name() + u": "_qs + keys.join(u", "_qs));
            }
            screens.sort();
            return screens;
        });
    }

    // Gives the requests in the same text form as the keys of answerPages(), so the two can be
    // compared by eye.
    QStringList callsOf(const QString &name) const
    {
        QStringList texts;
        for (const FakeJiraClient::Call &call : client.calls(name))
            texts.append(call.arguments.join(u' '));
        return texts;
    }

    // These ids also occur as issue type ids in the answers. In a field request "10001 10002 0"
    // the first is the project and the second the type.
    static constexpr qint64 projectId = 10001;
    static constexpr qint64 otherId = 10002;
};

TEST_F(CreateMetaFetch, AServerSitePagesIssueTypesAndFieldsUnderValues)
{
    // Three types at two a page: the second request starts at 2, the number of types already
    // received.
    answerPages(QStringLiteral("createMetaIssueTypes"),
        { { QStringLiteral("10001 0"),
              answer(serverPage(0, 3, { issueType("10001", "Story"), issueType("10002", "Task") }) ) },
            { QStringLiteral("10001 2"), answer(serverPage(2, 3, { issueType("10003", "Sub-task", true) }) ) } });
    // Story's three fields take two pages, while Task and Sub-task need one each, so paging has to
    // start anew at 0 for every type.
    answerPages(QStringLiteral("createMetaIssueTypeFields"),
        { { QStringLiteral("10001 10001 0"),
              answer(serverPage(0, 3,
                  { field("summary", "Summary", "string"), field("customfield_10010", "Story Points", "number") }) ) },
            { QStringLiteral("10001 10001 2"), answer(serverPage(2, 3, { field("labels", "Labels", "array") }) ) },
            { QStringLiteral("10001 10002 0"), answer(serverPage(0, 1, { field("summary", "Summary", "string") }) ) },
            { QStringLiteral("10001 10003 0"),
                answer(serverPage(0, 2, { field("summary", "Summary", "string"), field("parent", "Parent", "issuelink") }) ) } });

    const StepReport report = fetchProject(projectId);
    ASSERT_FALSE(report.error.has_value()) << report.error->message().toStdString();
    EXPECT_EQ(callsOf(QStringLiteral("createMetaIssueTypes")),
        (QStringList { QStringLiteral("10001 0"), QStringLiteral("10001 2") }));
    // Sorted before comparing: which type's fields are asked for first is left open, unlike the
    // order of the issue type pages above.
    QStringList fieldCalls = callsOf(QStringLiteral("createMetaIssueTypeFields"));
    fieldCalls.sort();
    EXPECT_EQ(fieldCalls,
        (QStringList { QStringLiteral("10001 10001 0"), QStringLiteral("10001 10001 2"), QStringLiteral("10001 10002 0"),
            QStringLiteral("10001 10003 0") }));
    EXPECT_TRUE(client.calls(QStringLiteral("createMeta")).isEmpty());
    // "labels" comes from Story's second page and Sub-task from the second page of types, so both
    // pagings must have been joined to give this list.
    EXPECT_EQ(createScreensOf(projectId),
        (QStringList { QStringLiteral("Story: customfield_10010, labels, summary"),
            QStringLiteral("Sub-task: parent, summary"), QStringLiteral("Task: summary") }));
}

// A cloud site names the issue types "issueTypes" and the fields "fields" or "results",
// pages by "total" alone, and gives each field a "key" beside its "fieldId".
TEST_F(CreateMetaFetch, ACloudSitePagesByTotalAndItsFieldKeysAreChecked)
{
    // Set before the fetch, so that the client counts as a cloud site from the first request on.
    client.setAccountType(AccountType::cloud);
    answerPages(QStringLiteral("createMetaIssueTypes"),
        { { QStringLiteral("10001 0"),
              answer(cloudPage("issueTypes", 0, 3, { issueType("10001", "Story"), issueType("10002", "Task") }) ) },
            { QStringLiteral("10001 2"), answer(cloudPage("issueTypes", 2, 3, { issueType("10004", "Bug") }) ) } });
    // Story's fields come under "fields" and Task's under "results", so both names must be
    // understood. Bug has a total of 0 and an empty list, which is a valid page and not an error.
    answerPages(QStringLiteral("createMetaIssueTypeFields"),
        { { QStringLiteral("10001 10001 0"),
              answer(cloudPage("fields", 0, 4,
                  { field("summary", "Summary", "string", "summary"),
                      field("customfield_10016", "Story point estimate", "number", "customfield_10016") }) ) },
            { QStringLiteral("10001 10001 2"),
                answer(cloudPage("fields", 2, 4,
                    { // A key that names another field, and one that is no text: neither is used.
                        field("customfield_10020", "Sprint", "array", "customfield_99999"),
                        [] {
                            // Built by hand because field() takes a key only as text.
                            QJsonObject odd = field("duedate", "Due date", "date");
                            odd.insert(QStringLiteral("key"), 7);
                            return odd;
                        }() }) ) },
            { QStringLiteral("10001 10002 0"),
                answer(cloudPage("results", 0, 2,
                    { field("summary", "Summary", "string", "summary"),
                        field(nullptr, "Labels", "array", "labels") }) ) }, // a key without an id
            { QStringLiteral("10001 10004 0"), answer(cloudPage("fields", 0, 0, {}) ) } });

    const StepReport report = fetchProject(projectId);
    ASSERT_FALSE(report.error.has_value()) << report.error->message().toStdString();
    EXPECT_EQ(callsOf(QStringLiteral("createMetaIssueTypes")).size(), 2);
    // Two pages for Story and one each for Task and Bug: a type without fields is still asked
    // about once.
    EXPECT_EQ(callsOf(QStringLiteral("createMetaIssueTypeFields")).size(), 4);
    // Story lists four fields and keeps two: the one whose key disagrees with its id and the one
    // with a numeric key are dropped without failing the step. Task's "labels" has a key alone and
    // is kept by it. Bug is stored with an empty screen.
    EXPECT_EQ(createScreensOf(projectId),
        (QStringList { QStringLiteral("Bug: "), QStringLiteral("Story: customfield_10016, summary"),
            QStringLiteral("Task: labels, summary") }));
}

// The 404 on the first page of issue types makes the step turn to the combined request, and that
// change of way is not reported as an error.
TEST_F(CreateMetaFetch, AServerBefore84AnswersNotFoundAndGetsTheCombinedRequest)
{
    // A board's two projects: one combined request for both, as before.
    Board *board = Board::create(QStringLiteral("B"), 7, mainContext());
    board->addToProjects(Project::find(projectId, mainContext()).value());
    board->addToProjects(Project::find(otherId, mainContext()).value());
    saveMain();
    client.answerJson(QStringLiteral("createMetaIssueTypes"), notFound, 404);
    client.answerJson(QStringLiteral("createMeta"), fixture(QStringLiteral("../model/createmeta.json")));
    StepReport report;
    run(FetchBoardProjectsCreateMetaOperation::create(MainViewSyncOperation::createMeta, client, 7, workerContext(),
        [&report](MainViewSyncOperation, std::optional<ZuvoDataKitError> error) {
            ++report.calls;
            report.error = error;
        }));
    ASSERT_EQ(report.calls, 1);
    ASSERT_FALSE(report.error.has_value()) << report.error->message().toStdString();
    // One 404 settles it for the whole board: the second project is not tried page by page, and
    // the combined request names both ids, joined by a comma.
    EXPECT_EQ(callsOf(QStringLiteral("createMetaIssueTypes")), QStringList { QStringLiteral("10001 0") });
    EXPECT_EQ(callsOf(QStringLiteral("createMeta")), QStringList { QStringLiteral("10001,10002") });
    EXPECT_TRUE(client.calls(QStringLiteral("createMetaIssueTypeFields")).isEmpty());
    EXPECT_EQ(createScreensOf(projectId).size(), 2); // the recorded answer's Task and Sub-task
}

TEST_F(CreateMetaFetch, TwoProjectsAreReadOneAfterTheOther)
{
    Board *board = Board::create(QStringLiteral("B"), 7, mainContext());
    board->addToProjects(Project::find(projectId, mainContext()).value());
    board->addToProjects(Project::find(otherId, mainContext()).value());
    saveMain();
    // The projects have different types, so a field request that paired one project with the
    // other's type would find no entry and get the 500.
    answerPages(QStringLiteral("createMetaIssueTypes"),
        { { QStringLiteral("10001 0"), answer(serverPage(0, 1, { issueType("10001", "Story") }) ) },
            { QStringLiteral("10002 0"), answer(serverPage(0, 1, { issueType("10002", "Task") }) ) } });
    answerPages(QStringLiteral("createMetaIssueTypeFields"),
        { { QStringLiteral("10001 10001 0"), answer(serverPage(0, 1, { field("summary", "Summary", "string") }) ) },
            { QStringLiteral("10002 10002 0"),
                answer(serverPage(0, 2, { field("summary", "Summary", "string"), field("duedate", "Due", "date") }) ) } });
    StepReport report;
    run(FetchBoardProjectsCreateMetaOperation::create(MainViewSyncOperation::createMeta, client, 7, workerContext(),
        [&report](MainViewSyncOperation, std::optional<ZuvoDataKitError> error) {
            ++report.calls;
            report.error = error;
        }));
    ASSERT_FALSE(report.error.has_value()) << report.error->message().toStdString();
    // Both projects have a "summary" field, and each must get its own: a field stored for one
    // project alone would be missing from the other's screen.
    EXPECT_EQ(createScreensOf(projectId), QStringList { QStringLiteral("Story: summary") });
    EXPECT_EQ(createScreensOf(otherId), QStringList { QStringLiteral("Task: duedate, summary") });
}

// A page that fails, or that holds no list, ends the step with an error and stores
// nothing of what came before it.
TEST_F(CreateMetaFetch, AFailedPageKeepsWhatWasStored)
{
    answerPages(QStringLiteral("createMetaIssueTypes"),
        { { QStringLiteral("10001 0"), answer(serverPage(0, 1, { issueType("10001", "Story") }) ) } });
    answerPages(QStringLiteral("createMetaIssueTypeFields"),
        { { QStringLiteral("10001 10001 0"), answer(serverPage(0, 1, { field("summary", "Summary", "string") }) ) } });
    // A good fetch comes first, so that there is something to lose. The failing rows are then
    // measured against its result, Story with "summary".
    ASSERT_FALSE(fetchProject(projectId).error.has_value());
    const QStringList stored = createScreensOf(projectId);

    // One failing fetch: the answer to the first page of issue types, the answer to the fields of
    // type 10002, and the kind of error to expect. The fields stay empty where the step should end
    // before asking for them.
    struct Row
    {
        const char *name;
        FakeJiraClient::Answer issueTypes;
        FakeJiraClient::Answer fields;
        ZuvoDataKitError::Kind kind;
    };
    const ZuvoDataKitError refused = ZuvoDataKitError::custom(QStringLiteral("t"), QStringLiteral("refused"));
    // An error from the client is expected with its own kind, while a body that arrives but cannot
    // be used, for want of a list or of JSON, is expected as Serialization.
    const Row rows[] = {
        { "issue types refused", answer(std::nullopt, 500, refused), {}, refused.kind() },
        { "a later issue-type page not found",
            answer(serverPage(0, 3, { issueType("10001", "Story"), issueType("10002", "Task") }) ), {}, refused.kind() },
        { "issue types without a list", answer(QByteArrayLiteral(R"({"startAt":0,"total":1})")), {},
            ZuvoDataKitError::Kind::Serialization },
        { "fields refused", answer(serverPage(0, 1, { issueType("10002", "Task") }) ), answer(std::nullopt, 500, refused),
            refused.kind() },
        { "fields that are no JSON", answer(serverPage(0, 1, { issueType("10002", "Task") }) ), answer(QByteArrayLiteral("<html>")),
            ZuvoDataKitError::Kind::Serialization },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The second page is refused in each row, but only the row with two types out of a total
        // of 3 gets as far as asking for it.
        answerPages(QStringLiteral("createMetaIssueTypes"),
            { { QStringLiteral("10001 0"), row.issueTypes },
                { QStringLiteral("10001 2"), answer(notFound, 404, refused) } });
        answerPages(QStringLiteral("createMetaIssueTypeFields"), { { QStringLiteral("10001 10002 0"), row.fields } });
        const StepReport report = fetchProject(projectId);
        ASSERT_TRUE(report.error.has_value());
        EXPECT_EQ(report.error->kind(), row.kind);
        // Neither the Task of the failed answers may appear nor the Story stored before be gone,
        // even when the types had arrived whole and the fields failed.
        EXPECT_EQ(createScreensOf(projectId), stored);
    }
    // The table holds a first page that failed with 500 and a later page that was not found.
    // Neither is the sign of a site without paged requests, so both must end as errors.
    EXPECT_TRUE(client.calls(QStringLiteral("createMeta")).isEmpty()) << "only a first page not found falls back";
}

} // namespace
