/*
 * Runs the operations that fetch a project's permissions and its create metadata against a fake
 * client, and checks what they leave in the store. Each test prepares an answer, runs the
 * operation through the queue and gets back a report of its completion. The stored result is then
 * read in the worker context. The two fetches depend on each other through the store: create
 * metadata is requested only when the stored permissions let the project create issues, so its
 * test fetches permissions first.
 */
#include "Model/IssueType.h"
#include "Model/Permission.h"
#include "Model/Project.h"
#include "OperationTestSupport.h"
#include "Operations/FetchProjectCreateMetaOperation.h"
#include "Operations/FetchProjectPermissionsOperation.h"

#include <QJsonDocument>

namespace {

// Builds an answer with a single permission, whose key also serves as its name. The permissions
// form an object keyed by permission, not a list; a test below uses a list as the malformed
// answer.
QByteArray permissionsAnswer(const char *key, bool granted)
{
    const QString name = QString::fromLatin1(key);
    return QJsonDocument(
        QJsonObject { { QStringLiteral("permissions"),
            QJsonObject { { name,
                QJsonObject { { QStringLiteral("id"), QStringLiteral("11") }, { QStringLiteral("key"), name },
                    { QStringLiteral("name"), name }, { QStringLiteral("type"), QStringLiteral("PROJECT") },
                    { QStringLiteral("havePermission"), granted } } } } } })
        .toJson(QJsonDocument::Compact);
}

class ProjectFetch : public OperationTest
{
protected:
    // Project 10001 is the one the recorded create metadata describes; 20 is another.
    void SetUp() override
    {
        // A fatal failure in the base only leaves the base's function. Without this check the
        // lines below would go on and use a container that may not exist.
        ASSERT_NO_FATAL_FAILURE(OperationTest::SetUp());
        Project::create(projectId, mainContext());
        Project::create(otherId, mainContext());
        saveMain();
    }

    // The completion writes to the report by reference, so the report must live until the
    // completion has run. The two fetch helpers keep it on their stack while run() waits.
    MainViewFetchOperation::Completion recordInto(StepReport &report, MainViewSyncOperation expected)
    {
        return [&report, expected](MainViewSyncOperation step, std::optional<ZuvoDataKitError> error) {
            EXPECT_EQ(step, expected);
            ++report.calls;
            report.error = error;
        };
    }

    StepReport fetchPermissions(qint64 id)
    {
        StepReport report;
        run(FetchProjectPermissionsOperation::create(MainViewSyncOperation::permissions, client, id,
            workerContext(), recordInto(report, MainViewSyncOperation::permissions)));
        // Exactly one call is expected on success and failure alike, so a lost or repeated
        // completion shows in every test that fetches.
        EXPECT_EQ(report.calls, 1);
        return report;
    }

    StepReport fetchCreateMeta(qint64 id)
    {
        StepReport report;
        run(FetchProjectCreateMetaOperation::create(MainViewSyncOperation::createMeta, client, id,
            workerContext(), recordInto(report, MainViewSyncOperation::createMeta)));
        EXPECT_EQ(report.calls, 1);
        return report;
    }

    // The keys of a project's stored permissions, each with "+" when granted.
    QStringList permissionsOf(qint64 id)
    {
        // Only strings leave the worker context, never the managed objects. A project that is not
        // found gives a marker, which keeps it apart from a project with no permissions.
        return inWorker([&] {
            QStringList keys;
            const auto project = Project::find(id, *workerContext());
            if (!project.ok() || !project.value())
                return QStringList { QStringLiteral("<no project>") };
            for (const Permission *permission : project.value()->permissions())
                keys.append(
                    permission->key() + (permission->havePermission() ? QStringLiteral("+") : QString()));
            // Sorted so that the comparison does not depend on the order in which the relationship
            // gives its objects.
            keys.sort();
            return keys;
        });
    }

    int issueTypesOf(qint64 id)
    {
        return inWorker([&] {
            const auto project = Project::find(id, *workerContext());
            // A result of -1 means that the project was not found, 0 that it has no issue types.
            return project.ok() && project.value() ? project.value()->issueTypesCount() : -1;
        });
    }

    static constexpr qint64 projectId = 10001;
    static constexpr qint64 otherId = 20;
};

TEST_F(ProjectFetch, PermissionsReplaceThoseOfTheAskedProjectOnly)
{
    // The other project is filled first, so the later fetch for project 10001 would show if it
    // replaced permissions beyond its own.
    client.answerJson(QStringLiteral("permissions"), permissionsAnswer("EDIT_ISSUES", true));
    EXPECT_FALSE(fetchPermissions(otherId).error.has_value());
    client.answerJson(QStringLiteral("permissions"), permissionsAnswer("CREATE_ISSUES", true));
    EXPECT_FALSE(fetchPermissions(projectId).error.has_value());

    const auto calls = client.calls(QStringLiteral("permissions"));
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0].arguments, (QStringList { QStringLiteral("20"), QStringLiteral("nil") }));
    EXPECT_EQ(calls[1].arguments, (QStringList { QStringLiteral("10001"), QStringLiteral("nil") }));
    EXPECT_EQ(permissionsOf(projectId), QStringList { QStringLiteral("CREATE_ISSUES+") });
    EXPECT_EQ(permissionsOf(otherId), QStringList { QStringLiteral("EDIT_ISSUES+") });
    EXPECT_TRUE(inWorker(
        [&] { return Project::find(projectId, *workerContext()).value()->hasPermissionToCreateIssues(); }));

    // A second answer replaces the first: the old permission is gone, not added to.
    client.answerJson(QStringLiteral("permissions"), permissionsAnswer("CREATE_ISSUES", false));
    EXPECT_FALSE(fetchPermissions(projectId).error.has_value());
    // A permission that is not granted is stored all the same, here without the "+". An empty list
    // would mean that it had been dropped.
    EXPECT_EQ(permissionsOf(projectId), QStringList { QStringLiteral("CREATE_ISSUES") });
}

TEST_F(ProjectFetch, PermissionAnswersThatCannotBeUsedChangeNothing)
{
    // Stores a granted permission first, so that there is something the failing answers below
    // could wrongly remove.
    client.answerJson(QStringLiteral("permissions"), permissionsAnswer("CREATE_ISSUES", true));
    ASSERT_FALSE(fetchPermissions(projectId).error.has_value());

    client.answerError(QStringLiteral("permissions"),
        ZuvoDataKitError::custom(QStringLiteral("t"), QStringLiteral("refused")));
    EXPECT_EQ(fetchPermissions(projectId).error->message(), QStringLiteral("refused"));
    // The client delivers this answer, but its permissions are a list where an object is expected.
    // The error is therefore of the serialization kind and not the client's own.
    client.answerJson(QStringLiteral("permissions"), R"({"permissions":[]})");
    EXPECT_EQ(fetchPermissions(projectId).error->kind(), ZuvoDataKitError::Kind::Serialization);
    EXPECT_EQ(permissionsOf(projectId), QStringList { QStringLiteral("CREATE_ISSUES+") });

    // A project the store does not hold gets nothing stored.
    client.answerJson(QStringLiteral("permissions"), permissionsAnswer("CREATE_ISSUES", true));
    const StepReport missing = fetchPermissions(404);
    ASSERT_TRUE(missing.error.has_value());
    EXPECT_TRUE(missing.error->isCustom());
    EXPECT_EQ(permissionsOf(404), QStringList { QStringLiteral("<no project>") });
}

TEST_F(ProjectFetch, CreateMetaIsAskedForTheProjectWhenItMayCreateIssues)
{
    // Without the permission nothing is asked, and that is no error.
    EXPECT_FALSE(fetchCreateMeta(projectId).error.has_value());
    // No permissions are stored yet at this point, so the operation ends before it reaches the
    // client.
    EXPECT_EQ(client.callCount(), 0);

    client.answerJson(QStringLiteral("permissions"), permissionsAnswer("CREATE_ISSUES", true));
    ASSERT_FALSE(fetchPermissions(projectId).error.has_value());
    // A server before 8.4 knows only the combined form.
    const auto oldServer = [this] {
        // The 404 for the newer request makes the operation fall back to the combined one. It is
        // set again before each fetch that should take this way.
        client.answerJson(QStringLiteral("createMetaIssueTypes"), R"({"errorMessages":["Not found"]})", 404);
    };
    oldServer();
    client.answerJson(QStringLiteral("createMeta"), fixture(QStringLiteral("../model/createmeta.json")));
    EXPECT_FALSE(fetchCreateMeta(projectId).error.has_value());
    const auto calls = client.calls(QStringLiteral("createMeta"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].arguments, QStringList { QStringLiteral("10001") });
    EXPECT_EQ(issueTypesOf(projectId), 2);
    // The other project exists and has no issue types, hence 0 and not -1.
    EXPECT_EQ(issueTypesOf(otherId), 0);

    // An answer that names no project is an error and keeps what was stored.
    oldServer();
    // An empty list is well formed but holds no project, which gives a custom error. The object in
    // place of the list further down cannot be read at all and gives a serialization error.
    client.answerJson(QStringLiteral("createMeta"), R"({"projects":[]})");
    const StepReport empty = fetchCreateMeta(projectId);
    ASSERT_TRUE(empty.error.has_value());
    EXPECT_TRUE(empty.error->isCustom());
    oldServer();
    client.answerJson(QStringLiteral("createMeta"), R"({"projects":{}})");
    EXPECT_EQ(fetchCreateMeta(projectId).error->kind(), ZuvoDataKitError::Kind::Serialization);
    EXPECT_EQ(issueTypesOf(projectId), 2);

    // A project the store does not hold is an error before any request.
    const StepReport missing = fetchCreateMeta(404);
    // Here 404 is the id of a project that is not stored, not a status code.
    ASSERT_TRUE(missing.error.has_value());
    EXPECT_TRUE(missing.error->isCustom());
    // The three calls are the successful one, the one with the empty list and the malformed one.
    // Neither the fetch without permission nor the one for the unknown project adds a call.
    EXPECT_EQ(client.calls(QStringLiteral("createMeta")).size(), 3);
}

} // namespace
