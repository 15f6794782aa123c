/*
 * Drives the create-issue form through its field editors and turns what comes out into plain
 * strings and lists that tests can compare. SetUp only fills the store; a test calls make() to
 * assemble the module, and the helpers that go through the presenter need that call first. Input
 * enters by pick() and type(), and results land in the recording view, the recording delegate and
 * the client double's list of calls. To follow a creation to its end, a test sets the replies with
 * answerChain() and calls waitForChain() before reading them. View, delegate, client and editor
 * factory belong to the fixture, so their records carry on across several make() calls in one
 * test.
 */
#pragma once

// A store holding the create metadata of tests/fixtures/modules/createissue_createmeta.json
// (project "Zuvo" with a task and a sub-task type) and a second project without any, the
// create-issue module assembled around it as its wireframe does, with a view that records
// what it is asked, real field editors without views, and a REST client double.

#include "FakeJiraClient.h"
#include "../ModuleStoreTest.h"

#include "Model/CustomField.h"
#include "Model/CustomFieldOption.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/User.h"
#include "Modules/CreateIssue/CreateIssueInteractor.h"
#include "Modules/CreateIssue/CreateIssueLocalDataManager.h"
#include "Modules/CreateIssue/CreateIssuePresenter.h"
#include "Modules/CreateIssue/CreateIssuePresenterDelegate.h"
#include "Modules/CreateIssue/CreateIssueRemoteDataManager.h"
#include "Modules/CustomFieldInput/CustomFieldInputPresenter.h"
#include "Modules/CustomFieldInput/CustomFieldInputValue.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellProtocols.h"
#include "Operations/OperationQueue.h"
#include "Persistence/ManagedObjectContext.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the global namespace
// beside QString. Inside CreateIssueTesting it would not be found, and failed comparisons would
// lose their readable text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace CreateIssueTesting {

// Builds expected key lists: "issuetype project summary" gives three entries, and doubled spaces
// add none. A name that itself contains a space cannot be written this way.
inline QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Field editors as the wireframe makes them, without their views.
class EditorFactory final : public CreateIssueWireframeProtocol, public NewIssueTableCellWireframeProtocol
{
public:
    DataKitResult<std::shared_ptr<CustomFieldInputPresenterProtocol>> makeFieldEditor(
        CustomField *customField, Issue *issue) override
    {
        CustomFieldInputSite site;
        site.accountType = AccountType::cloud;
        site.address = QStringLiteral("https://jira.example.com");
        auto made = CustomFieldInputPresenter::make(customField, issue, site);
        if (!made)
            return made.error();
        std::shared_ptr<CustomFieldInputPresenterProtocol> editor = made.value();
        // The editor is left without an interactor, so tests supply its values themselves through
        // valueDidChange().
        made.value()->setInteractor(nullptr);
        // The factory is a second owner: an editor stays alive as long as the factory does, even
        // after the form has let go of it. Editors that could not be made are not recorded.
        editors.append(editor);
        return editor;
    }

    QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> editors;
};

// Lists and counters grow with each call and are not cleared here, while the two button states
// keep just the last value. Calls with an empty body leave no trace, so a test cannot tell whether
// they came.
class RecordingView final : public QObject, public CreateIssueViewControllerProtocol
{
public:
    void setCreateButtonEnabled(bool enabled) override { buttonEnabled = enabled; }
    void setCreateIssueButtonAvailable(bool available) override { buttonAvailable = available; }
    void showMissingFields(const QList<int> &rows) override { missing.append(rows); }
    void focusRow(int row) override { focused.append(row); }
    void resizeWindowToFitRows() override { ++resizes; }
    void updateKeyViewLoop() override { }
    void noteHeightOfRowsChanged(const QList<int> &) override { }
    // Name and row are joined into one entry: a mention of "anna" in row 1 is recorded as
    // "anna@1".
    void insertMention(const QString &name, int row) override { mentions.append(QStringLiteral("%1@%2").arg(name).arg(row)); }
    void reloadRows() override { ++reloads; }
    void reloadAttachments() override { ++attachmentReloads; }
    void closeMentionList() override { }
    void closeWindow() override { ++closes; }
    void showErrorThenClose(const ZuvoDataKitError &error) override { errorsThenClose.append(error.description()); }
    // The callback is dropped, so whatever the caller ties to dismissing the alert does not run in
    // these tests.
    void showAlert(const QString &title, const QString &message, std::function<void()> = {}) override
    {
        alerts.append(title + QStringLiteral(": ") + message);
    }
    void handle(const ZuvoDataKitError &error) override { errors.append(error.description()); }

    bool buttonEnabled = false;
    // Empty until the presenter first reports it, which keeps "not told yet" apart from "told
    // false".
    std::optional<bool> buttonAvailable;
    QList<int> missing;
    QList<int> focused;
    int resizes = 0;
    int reloads = 0;
    int attachmentReloads = 0;
    int closes = 0;
    QStringList mentions;
    QStringList alerts;
    QStringList errors;
    QStringList errorsThenClose;
};

class RecordingDelegate final : public CreateIssuePresenterDelegate
{
public:
    // A null issue is recorded as an empty string, so the call still counts in the list's size.
    void didCreateIssue(Issue *issue) override { created.append(issue ? issue->key() : QString()); }
    QStringList created;
};

class CreateIssueTest : public ModuleStoreTest
{
public:
    void SetUp() override
    {
        // A failed ASSERT leaves only the function it stands in; this wrapper also stops the
        // derived SetUp when the base one failed.
        ASSERT_NO_FATAL_FAILURE(ModuleStoreTest::SetUp());
        QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/modules/createissue_createmeta.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonArray projects = QJsonDocument::fromJson(file.readAll()).object().value(u"projects").toArray();
        ASSERT_TRUE(Project::parseCreateProjectsMetaArray(projects, main()).ok());
        zuvo = Project::find(qint64(10001), main()).value();
        ASSERT_NE(zuvo, nullptr);
        zuvo->setKey(QStringLiteral("ZV"));
        // The project editor is given this name as its token, so fillTask() relies on the exact
        // spelling.
        zuvo->setName(QStringLiteral("Zuvo"));
        bare = Project::create(10002, main());
        bare->setKey(QStringLiteral("BARE"));
        bare->setName(QStringLiteral("Bare"));
        task = IssueType::find(3, main()).value();
        subtask = IssueType::find(5, main()).value();
        ASSERT_TRUE(main().save().ok());
        client->setAccountType(AccountType::cloud);
    }

    void TearDown() override
    {
        // The module holds a draft and fields from the base fixture's store, so it is released
        // before the base is torn down.
        drop();
        ModuleStoreTest::TearDown();
    }

    // The module for a draft (a new one when none is given).
    void make(Issue *draft = nullptr)
    {
        // The local data manager comes first because it makes the draft when none is passed. The
        // presenter talks to the interactor, which calls both data managers; they report back to
        // it through the request handlers set below.
        local = std::make_shared<CreateIssueLocalDataManager>();
        remote = std::make_shared<CreateIssueRemoteDataManager>(client);
        interactor = std::make_shared<CreateIssueInteractor>();
        // Settings are read at the moment the presenter asks, so a test may change the map after
        // make(). A key that is not in it gives an invalid QVariant.
        presenter = std::make_shared<CreateIssuePresenter>(draft ? draft : local->makeDraftIssue(),
            [this](const QString &key) { return settings.value(key); });
        // RecordingView is both a QObject and the view protocol, so one pointer serves for both
        // arguments. It is passed raw; the fixture keeps the object alive.
        presenter->setViewController(view.get(), view.get());
        presenter->setWireframe(editors);
        presenter->setInteractor(interactor);
        presenter->setDelegate(delegate.get());
        interactor->setPresenter(presenter);
        interactor->setLocalDataManager(local);
        interactor->setRemoteDataManager(remote);
        local->setLocalRequestHandler(interactor);
        remote->setRemoteRequestHandler(interactor);
        // Comes last, so that filling the form finds the view, wireframe, interactor and data
        // managers in place.
        presenter->populate();
    }

    // Releases the module from the presenter down and leaves view, delegate and client with their
    // records. It does nothing when make() was not called.
    void drop()
    {
        presenter.reset();
        interactor.reset();
        local.reset();
        remote.reset();
    }

    // Searches the project zuvo only. A failed lookup gives null just as a missing field does, so
    // callers check the result.
    CustomField *metaField(const QString &key, IssueType *type)
    {
        return CustomField::find(key, type, zuvo, true, false, main()).valueOr(nullptr);
    }

    // The editor the form holds for a row's field (the project and issue type included).
    std::shared_ptr<CustomFieldInputPresenterProtocol> editorOf(const QString &key) const
    {
        if (key == u"project")
            return presenter->projectCustomFieldInputPresenter();
        if (key == u"issuetype")
            return presenter->issueTypeCustomFieldInputPresenter();
        // Project and issue type have accessors of their own and were answered above; this list
        // holds the remaining editors. A field without a row gives null.
        for (const auto &editor : presenter->customFieldInputPresenters())
            if (editor->customField() && editor->customField()->key() == key)
                return editor;
        return nullptr;
    }

    // What the user picks or types in a row, as the editor reports it.
    void pick(const QString &key, const QStringList &tokens)
    {
        // The editor is looked up anew for each pick, since an earlier choice can change the rows.
        // When there is none, the ASSERT records a failure and leaves pick(), but the calling test
        // goes on.
        const auto editor = editorOf(key);
        ASSERT_NE(editor, nullptr) << qPrintable(key);
        editor->valueDidChange(tokens);
    }

    // Both texts are sent on each call, so leaving out the description replaces an earlier one
    // with an empty text.
    void type(const QString &summary, const QString &description = QString())
    {
        TextViewTableCellViewViewModel summaryModel;
        summaryModel.issueField = IssueField(CustomFieldSystem::summary);
        presenter->textDidChange(summaryModel, summary);
        TextViewTableCellViewViewModel descriptionModel;
        descriptionModel.issueField = IssueField(CustomFieldSystem::description);
        presenter->textDidChange(descriptionModel, description);
    }

    // The rows by kind, custom fields by name.
    QStringList rows() const
    {
        QStringList names;
        for (const CreateIssueCellType &cell : presenter->cells()) {
            switch (cell.kind) {
            case CreateIssueCellType::Kind::summary: names << QStringLiteral("summary"); break;
            case CreateIssueCellType::Kind::description: names << QStringLiteral("description"); break;
            case CreateIssueCellType::Kind::project: names << QStringLiteral("project"); break;
            case CreateIssueCellType::Kind::issueType: names << QStringLiteral("issuetype"); break;
            case CreateIssueCellType::Kind::separator: names << QStringLiteral("|"); break;
            // The field's name is used, not its key: customfield_10100 appears as "Team".
            case CreateIssueCellType::Kind::customField: names << cell.customField->name(); break;
            }
        }
        return names;
    }

    QStringList pendingKeys() const
    {
        QStringList keys;
        for (auto it = presenter->pendingFields().cbegin(); it != presenter->pendingFields().cend(); ++it)
            keys.append(it.key().key());
        // Sorted so that the result does not depend on the order in which the fields are kept;
        // expected lists must be alphabetical too.
        keys.sort();
        return keys;
    }

    QStringList callNames() const
    {
        QStringList names;
        for (const auto &call : client->calls())
            names.append(call.name);
        return names;
    }

    // The created issue's answer, and the fetch of it afterwards.
    void answerChain(const QString &failing = QString())
    {
        // The call named in failing gets an error while the others keep their normal reply:
        // answerChain("addAttachment") lets the issue be created and refuses only the attachment.
        const auto answer = [&](const QString &name, const QByteArray &body, int status) {
            if (name == failing)
                client->answerError(name, ZuvoDataKitError::custom(QStringLiteral("Refused"), name + QStringLiteral(" refused")));
            else
                client->answer(name, FakeJiraClient::Answer { body, status, std::nullopt });
        };
        answer(QStringLiteral("createIssue"), QByteArrayLiteral(R"({"id":"10101","key":"ZV-101"})"), 201);
        answer(QStringLiteral("addAttachment"), QByteArrayLiteral("[]"), 200);
        // Id 10101 and key ZV-101 repeat those of the creation reply, so the fetched issue is the
        // one just created.
        answer(QStringLiteral("search"),
            QByteArrayLiteral(R"({"startAt":0,"maxResults":50,"total":1,"issues":[{"id":"10101","key":"ZV-101","fields":{"summary":"Crash"}}]})"),
            200);
    }

    bool waitForChain()
    {
        // Waits up to five seconds for the queue to empty, then runs the event loop 50 ms more for
        // results still on their way. The comma expression is needed because qWait() returns
        // nothing; a timeout gives false without the extra wait.
        return QTest::qWaitFor([this] { return remote->operationQueue().operationCount() == 0; }, 5000)
            && (QTest::qWait(50), true);
    }

    // A draft filled as a user would: summary, project, task and its required fields.
    void fillTask()
    {
        // The order matters: the project must be chosen before its type, and the type before the
        // fields that come with it, or pick() finds no editor.
        type(QStringLiteral("Crash when dropping a card"));
        pick(QStringLiteral("project"), { QStringLiteral("Zuvo") });
        pick(QStringLiteral("issuetype"), { QStringLiteral("Task") });
        pick(QStringLiteral("customfield_10100"), { QStringLiteral("Blue") });
        pick(QStringLiteral("customfield_10101"), { QStringLiteral("Major") });
        pick(QStringLiteral("components"), { QStringLiteral("Sync") });
    }

    QJsonObject sentFields() const
    {
        // Reads the first argument of the latest createIssue call. No call and unparsable text
        // both give an empty object, so a test expecting absent fields should also check that a
        // call was made.
        const auto calls = client->calls(QStringLiteral("createIssue"));
        if (calls.isEmpty())
            return {};
        return QJsonDocument::fromJson(calls.last().arguments.value(0).toUtf8()).object();
    }

    // These four point into the store, which owns them; they are set by SetUp.
    Project *zuvo = nullptr;
    Project *bare = nullptr;
    IssueType *task = nullptr;
    IssueType *subtask = nullptr;
    QVariantMap settings;
    std::shared_ptr<FakeJiraClient> client = std::make_shared<FakeJiraClient>();
    std::shared_ptr<EditorFactory> editors = std::make_shared<EditorFactory>();
    std::shared_ptr<RecordingView> view = std::make_shared<RecordingView>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<CreateIssueLocalDataManager> local;
    std::shared_ptr<CreateIssueRemoteDataManager> remote;
    std::shared_ptr<CreateIssueInteractor> interactor;
    std::shared_ptr<CreateIssuePresenter> presenter;
};

} // namespace CreateIssueTesting
