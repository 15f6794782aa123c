#include "CreateIssueTestSupport.h"

#include "Modules/List/ListArrayController.h"
#include "Modules/List/ListPresenter.h"
#include "Services/UserDefaultKeys.h"

#include <QDir>
#include <QTemporaryDir>

using namespace CreateIssueTesting;
using namespace Qt::StringLiterals;

namespace {

class CreateIssueFormTest : public CreateIssueTest
{
protected:
    // A small file to attach, "crash.png" in the folder; empty when it cannot be written.
    static QString pictureIn(const QTemporaryDir &dir)
    {
        const QString file = dir.filePath(u"crash.png"_s);
        QFile made(file);
        if (!dir.isValid() || !made.open(QIODevice::WriteOnly) || made.write("png") != 3)
            return {};
        return file;
    }
};

} // namespace

// The rows follow the chosen project's and issue type's create metadata: required fields by
// name from Z to A, then the separator and the optional ones; the fields the form edits
// itself (or never) are no rows; a sub-task has no sprint or epic of its own.
TEST_F(CreateIssueFormTest, RowsFollowTheCreateMetadata)
{
    make();
    EXPECT_EQ(rows(), words("summary description project"));

    pick(u"project"_s, { u"Zuvo"_s });
    EXPECT_EQ(rows(), words("summary description project issuetype"));
    EXPECT_EQ(presenter->issue()->project(), zuvo);

    struct Case
    {
        const char *type;
        QStringList rows;
    };
    const QList<Case> cases {
        { "Task",
            { u"summary"_s, u"description"_s, u"project"_s, u"issuetype"_s, u"Team"_s, u"Severity"_s, u"Component/s"_s,
                u"|"_s, u"Sprint"_s, u"Priority"_s, u"Labels"_s, u"Epic Link"_s } },
        { "Sub-task", { u"summary"_s, u"description"_s, u"project"_s, u"issuetype"_s, u"Parent"_s, u"|"_s, u"Labels"_s } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        pick(u"issuetype"_s, { QString::fromLatin1(c.type) });
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(presenter->issue()->issueType()->name(), QString::fromLatin1(c.type));
        // Row 3 is always the issue type, and each custom-field row has its editor.
        for (const CreateIssueCellType &cell : presenter->cells()) {
            if (cell.kind == CreateIssueCellType::Kind::customField) {
                const auto model = presenter->viewModel(cell);
                ASSERT_TRUE(std::holds_alternative<CustomFieldTableCellViewViewModel>(model));
                EXPECT_EQ(std::get<CustomFieldTableCellViewViewModel>(model).customFieldInputPresenter->customField(),
                    cell.customField);
            }
        }
    }
}

// The draft's own project and issue type fill the form; a sub-task draft of a parent gets
// the parent's key; a project that offers no issue types is an error shown on screen.
TEST_F(CreateIssueFormTest, TheDraftFillsTheForm)
{
    Issue *parent = Issue::create(10050, main());
    parent->setKey(u"ZV-50"_s);
    Issue *draft = Issue::insertNew(main());
    draft->setIsBeingCreated(true);
    draft->setSummary(u"Write the tests"_s);
    draft->setProject(zuvo);
    draft->setIssueType(subtask);
    draft->setParent(parent);
    make(draft);
    EXPECT_EQ(rows(), (QStringList { u"summary"_s, u"description"_s, u"project"_s, u"issuetype"_s, u"Parent"_s, u"|"_s, u"Labels"_s }));
    EXPECT_EQ(presenter->pendingFields().value(IssueField(u"parent"_s, IssueField::IssueFieldValueType::string())),
        QVariant(u"ZV-50"_s));
    EXPECT_EQ(presenter->pendingFields().value(IssueField(CustomFieldSystem::summary)), QVariant(u"Write the tests"_s));
    EXPECT_FALSE(presenter->pendingErrorFromPopulateFunction());
    drop();

    Issue *orphan = Issue::insertNew(main());
    orphan->setIsBeingCreated(true);
    orphan->setProject(bare);
    orphan->setIssueType(task);
    make(orphan);
    ASSERT_TRUE(presenter->pendingErrorFromPopulateFunction() || !view->errors.isEmpty());
}

// Which rows lack a value, in the order they are checked; nothing is sent while any does.
TEST_F(CreateIssueFormTest, MissingRequiredRows)
{
    struct Case
    {
        const char *name;
        std::function<void(CreateIssueFormTest &)> fill;
        QList<int> missing;
    };
    const QList<Case> cases {
        { "a new form", [](CreateIssueFormTest &) {}, { 0, 2, 3 } },
        { "an empty summary, all else filled",
            [](CreateIssueFormTest &t) {
                t.fillTask();
                t.type(QString());
            },
            { 0 } },
        { "a required field left out",
            [](CreateIssueFormTest &t) {
                t.type(u"Crash"_s);
                t.pick(u"project"_s, { u"Zuvo"_s });
                t.pick(u"issuetype"_s, { u"Task"_s });
                t.pick(u"customfield_10101"_s, { u"Major"_s });
            },
            { 4, 6 } },
        { "a required field filled and then cleared",
            [](CreateIssueFormTest &t) {
                t.fillTask();
                t.pick(u"customfield_10100"_s, {});
            },
            { 4 } },
        { "everything", [](CreateIssueFormTest &t) { t.fillTask(); }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        make();
        view->missing.clear();
        c.fill(*this);
        EXPECT_EQ(presenter->missingRequiredRows(), c.missing);
        answerChain();
        presenter->createIssue();
        if (c.missing.isEmpty()) {
            EXPECT_TRUE(view->missing.isEmpty());
            ASSERT_TRUE(waitForChain());
            EXPECT_EQ(client->calls(u"createIssue"_s).size(), 1);
        } else {
            EXPECT_EQ(view->missing, c.missing);
            EXPECT_TRUE(client->calls(u"createIssue"_s).isEmpty());
        }
        drop();
        client = std::make_shared<FakeJiraClient>();
        client->setAccountType(AccountType::cloud);
    }
}

// A project that cannot be created in is no choice: what was chosen for the previous
// project (its issue type and the values of its fields) is not left to be sent with it.
TEST_F(CreateIssueFormTest, AProjectWithoutCreateMetadataClearsThePreviousChoice)
{
    make();
    fillTask();
    ASSERT_EQ(pendingKeys(), words("components customfield_10100 customfield_10101 description issuetype project summary"));

    // Its metadata is asked for once; the site has none to give.
    client->answerError(u"permissions"_s, ZuvoDataKitError::custom(u"Refused"_s, u"No permission"_s));
    bare->setName(u"Bare"_s);
    const auto projectEditor = presenter->projectCustomFieldInputPresenter();
    presenter->valueDidChange(projectEditor->customField(), QVariantMap { { u"id"_s, u"10002"_s } }, *projectEditor->issueField());
    EXPECT_EQ(rows(), words("summary description project"));
    EXPECT_EQ(presenter->issue()->issueType(), nullptr);
    EXPECT_EQ(pendingKeys(), words("description summary"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view->errors.isEmpty(); }, 5000));
    EXPECT_EQ(presenter->issue()->project(), nullptr);
    EXPECT_EQ(pendingKeys(), words("description summary"));
    EXPECT_EQ(presenter->missingRequiredRows(), (QList<int> { 2, 3 }));

    // Back to a project that has metadata: the form is whole again.
    pick(u"project"_s, { u"Zuvo"_s });
    pick(u"issuetype"_s, { u"Task"_s });
    EXPECT_EQ(presenter->cells().size(), 12);
}

// What goes to the server: the fields of the form as filled, a field never filled left out,
// one filled then cleared sent as null, a value of a field no longer on the form dropped, and
// the description in Jira markup when Markdown is on.
TEST_F(CreateIssueFormTest, TheRequestCarriesWhatTheFormHolds)
{
    settings.insert(UserDefaultKeys::markdownEnabled, true);
    make();
    fillTask();
    type(u"Crash when dropping a card"_s, u"Drag a card to **Done**"_s);
    pick(u"priority"_s, { u"High"_s });
    pick(u"priority"_s, {});
    // A value of the sub-task's parent, left from another issue type.
    presenter->valueDidChange(nullptr, u"ZV-9"_s, IssueField(u"parent"_s, IssueField::IssueFieldValueType::string()));
    EXPECT_EQ(presenter->issue()->explanation(), u"Drag a card to **Done**"_s) << "the draft keeps the text as typed";
    answerChain();
    presenter->createIssue();
    ASSERT_TRUE(waitForChain());
    const QJsonObject fields = sentFields();
    ASSERT_FALSE(fields.isEmpty()) << qPrintable(client->calls(u"createIssue"_s).value(0).arguments.join(u' '));
    EXPECT_EQ(fields.value(u"summary"_s).toString(), u"Crash when dropping a card"_s);
    EXPECT_EQ(fields.value(u"description"_s).toString(), u"Drag a card to *Done*"_s);
    EXPECT_EQ(fields.value(u"project"_s).toObject().value(u"id"_s).toString(), u"10001"_s);
    EXPECT_EQ(fields.value(u"issuetype"_s).toObject().value(u"id"_s).toString(), u"3"_s);
    EXPECT_EQ(fields.value(u"customfield_10100"_s).toObject().value(u"id"_s).toString(), u"10200"_s);
    EXPECT_TRUE(fields.contains(u"priority"_s) && fields.value(u"priority"_s).isNull()) << "cleared is sent as cleared";
    EXPECT_FALSE(fields.contains(u"labels"_s)) << "never filled";
    EXPECT_FALSE(fields.contains(u"parent"_s)) << "not on this form";
}

// Only files become attachments; a folder or a file that is not there is refused, and said
// so once the window is on screen. Removing past the end changes nothing.
TEST_F(CreateIssueFormTest, FoldersAreRefusedAsAttachments)
{
    QTemporaryDir dir;
    const QString file = pictureIn(dir);
    ASSERT_FALSE(file.isEmpty());
    QDir(dir.path()).mkdir(u"logs"_s);
    make();
    presenter->addPendingFiles({ QUrl::fromLocalFile(file), QUrl::fromLocalFile(dir.filePath(u"logs"_s)),
        QUrl::fromLocalFile(dir.filePath(u"gone.txt"_s)), QUrl::fromLocalFile(file) });
    EXPECT_EQ(presenter->pendingFiles(), (QList<QUrl> { QUrl::fromLocalFile(file), QUrl::fromLocalFile(file) }));
    EXPECT_TRUE(view->alerts.isEmpty()) << "not before the window is shown";
    presenter->viewDidAppear();
    ASSERT_EQ(view->alerts.size(), 1);
    EXPECT_TRUE(view->alerts.first().contains(u"logs"_s));
    EXPECT_TRUE(view->alerts.first().contains(u"gone.txt"_s));
    EXPECT_FALSE(view->alerts.first().contains(u"crash.png"_s));

    presenter->removePendingFile(2);
    presenter->removePendingFile(-1);
    EXPECT_EQ(presenter->pendingFiles().size(), 2);
    presenter->removePendingFile(0);
    EXPECT_EQ(presenter->pendingFiles().size(), 1);
}

// Closing asks only once the user changed something in the form: not for a new form, nor for
// one that opened filled (a clone, a sub-task of a parent); a text typed and taken back again
// is nothing.
TEST_F(CreateIssueFormTest, ClosingAsksOnlyAfterAChange)
{
    QTemporaryDir dir;
    const QString file = pictureIn(dir);
    ASSERT_FALSE(file.isEmpty());
    Issue *parent = Issue::create(10050, main());
    parent->setKey(u"ZV-50"_s);
    const auto filledDraft = [&](IssueType *type, Issue *of) {
        Issue *draft = Issue::insertNew(main());
        draft->setIsBeingCreated(true);
        draft->setSummary(u"Crash when dropping a card"_s);
        draft->setExplanation(u"Drag a card to Done"_s);
        draft->setProject(zuvo);
        draft->setIssueType(type);
        draft->setParent(of);
        return draft;
    };
    struct Change
    {
        const char *name;
        std::function<void(CreateIssueFormTest &)> make;
    };
    const QList<Change> changes {
        { "a typed summary", [](CreateIssueFormTest &t) { t.type(u"Crash"_s, t.presenter->issue()->explanation()); } },
        { "a typed description",
            [](CreateIssueFormTest &t) { t.type(t.presenter->issue()->summary(), u"Steps"_s); } },
        { "an emptied summary", [](CreateIssueFormTest &t) { t.type(QString(), t.presenter->issue()->explanation()); } },
        { "another project",
            [](CreateIssueFormTest &t) {
                t.pick(u"project"_s, { t.presenter->issue()->project() ? u"Bare"_s : u"Zuvo"_s });
            } },
        { "a file", [file](CreateIssueFormTest &t) { t.presenter->addPendingFiles({ QUrl::fromLocalFile(file) }); } },
    };
    struct Form
    {
        const char *name;
        std::function<Issue *()> draft;
    };
    const QList<Form> forms {
        { "a new form", [] { return nullptr; } },
        { "a clone", [&] { return filledDraft(task, nullptr); } },
        { "a sub-task", [&] { return filledDraft(subtask, parent); } },
    };
    for (const Form &form : forms) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(form.name) + ", " + change.name);
            make(form.draft());
            EXPECT_FALSE(presenter->hasUnsavedChanges()) << "untouched";
            const QString summary = presenter->issue()->summary();
            const QString description = presenter->issue()->explanation();
            type(summary + u"x"_s, description);
            type(summary, description);
            EXPECT_FALSE(presenter->hasUnsavedChanges()) << "a letter typed and taken back";
            change.make(*this);
            // Emptying a new form's empty summary changes nothing.
            const bool changed = !(std::string(change.name) == "an emptied summary" && summary.isEmpty());
            EXPECT_EQ(presenter->hasUnsavedChanges(), changed);
            drop();
        }
    }
}

// Closing asks first unless nothing was entered; the project rows' own fields never stay in
// the store, and a draft that was not created goes with its window.
TEST_F(CreateIssueFormTest, ClosingTheWindowLeavesNothingBehind)
{
    make();
    EXPECT_FALSE(presenter->hasUnsavedChanges()) << "a fresh form";
    type(QString(), QString());
    EXPECT_FALSE(presenter->hasUnsavedChanges());
    pick(u"project"_s, { u"Zuvo"_s });
    pick(u"project"_s, { u"Zuvo"_s });
    EXPECT_TRUE(presenter->hasUnsavedChanges());
    ASSERT_TRUE(main().save().ok());
    Issue *draft = presenter->issue();
    presenter->containerWillClose();
    drop();
    EXPECT_TRUE(draft->isDeleted());
    const auto fields = main().fetch<CustomField>(CustomField::fetchRequest());
    ASSERT_TRUE(fields.ok());
    for (CustomField *field : fields.value())
        EXPECT_NE(field->project(), nullptr) << "a project row's field was left: " << qPrintable(field->key());
    const auto issues = main().fetch<Issue>(Issue::fetchRequest());
    ASSERT_TRUE(issues.ok());
    EXPECT_TRUE(issues.value().isEmpty());
}

// Mentions offer every stored user, and a pick writes the user's id into the description.
TEST_F(CreateIssueFormTest, MentionsOfferTheStoredUsers)
{
    for (const auto &[id, name] : { std::pair { "acc-2", "Priya Patel" }, std::pair { "acc-1", "Dana Demo" } }) {
        User *user = User::insertNew(main());
        user->setAccountId(QString::fromLatin1(id));
        user->setDisplayName(QString::fromLatin1(name));
    }
    make();
    auto list = std::make_shared<ListPresenter>();
    presenter->setListPresenter(list);
    presenter->showMentionSuggestions(u"zz"_s);
    QStringList names;
    for (const ListItem &row : list->arrayController()->arrangedObjects())
        names.append(row.name());
    EXPECT_EQ(names, (QStringList { u"Dana Demo"_s, u"Priya Patel"_s })) << "sorted, and not filtered by the text";
    ASSERT_TRUE(list->issueField());
    EXPECT_EQ(list->issueField()->key(), rawValue(IssueFieldNonUpdatableKey::mentionInDescription));
    EXPECT_TRUE(presenter->hasMentionSuggestions());
    presenter->didSelect(ListItem(u"acc-1"_s, 0, u"Dana Demo"_s, std::nullopt, std::nullopt),
        IssueField(u"mentionInDescription"_s, IssueField::IssueFieldValueType::string()));
    EXPECT_EQ(view->mentions, (QStringList { u"acc-1@1"_s }));
}
