#include "CreateIssueTestSupport.h"

#include "Modules/NewIssueTableCell/NewIssueTableCellInteractor.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellLocalDataManager.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenter.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenterDelegate.h"

using namespace CreateIssueTesting;
using namespace Qt::StringLiterals;

namespace {

class RowView final : public QObject, public NewIssueTableCellViewControllerProtocol
{
public:
    void setCustomFieldViews(const QList<QObject *> &editors) override { shown = editors; }
    void addCustomFieldView(QObject *editor) override { shown.append(editor); }
    void setSummaryText(const QString &text) override { summary = text; }
    void showProgress(bool show) override { progress = show; }
    void focusSummary() override { }
    void handle(const ZuvoDataKitError &error) override { errors.append(error.description()); }

    QList<QObject *> shown;
    QString summary;
    bool progress = false;
    QStringList errors;
};

class RowOwner final : public NewIssueTableCellPresenterDelegate
{
public:
    void newIssueTableCellDidChangeHeight() override { ++heightChanges; }
    void newIssueTableCellDidCancel() override { ++cancels; }
    void newIssueTableCellDidCreate(const QHash<IssueField, QVariant> &fields) override { created.append(fields); }

    int heightChanges = 0;
    int cancels = 0;
    QList<QHash<IssueField, QVariant>> created;
};

class NewIssueTableCellPresenterTest : public CreateIssueTest
{
public:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CreateIssueTest::SetUp());
        row = std::make_shared<NewIssueTableCellPresenter>([this](const QString &name) { tracked.append(name); });
        auto interactor = std::make_shared<NewIssueTableCellInteractor>();
        interactor->setLocalDataManager(std::make_shared<NewIssueTableCellLocalDataManager>());
        row->setInteractor(interactor);
        row->setWireframe(editors);
        row->setDelegate(owner);
        pending = Issue::insertNew(main());
        pending->setIsBeingCreated(true);
    }

    void TearDown() override
    {
        row.reset();
        CreateIssueTest::TearDown();
    }

    // The fields of the editors the row holds, project and issue type first.
    QStringList rowFields() const
    {
        QStringList names;
        for (const auto &editor :
            { row->projectCustomFieldInputPresenter(), row->issueTypeCustomFieldInputPresenter() })
            if (editor)
                names.append(editor->customField()->name());
        for (const auto &editor : row->customFieldInputPresenters())
            names.append(editor->customField()->name());
        return names;
    }

    void choose(const std::shared_ptr<CustomFieldInputPresenterProtocol> &editor, const QString &name)
    {
        ASSERT_NE(editor, nullptr);
        editor->valueDidChange(QStringList { name });
    }

    std::shared_ptr<CustomFieldInputPresenterProtocol> fieldEditor(const QString &key) const
    {
        for (const auto &editor : row->customFieldInputPresenters())
            if (editor->customField()->key() == key)
                return editor;
        return nullptr;
    }

    QStringList keysOf(const QHash<IssueField, QVariant> &fields) const
    {
        QStringList keys;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            keys.append(it.key().key());
        keys.sort();
        return keys;
    }

    std::shared_ptr<NewIssueTableCellPresenter> row;
    std::shared_ptr<RowOwner> owner = std::make_shared<RowOwner>();
    QStringList tracked;
    Issue *pending = nullptr;
};

} // namespace

// The row offers the projects given, then the chosen project's issue types, then the
// required fields of the type by name from Z to A; a row started for an issue of a known
// project and type shows them at once.
TEST_F(NewIssueTableCellPresenterTest, EditorsFollowTheProjectAndIssueType)
{
    row->configure(pending, QList<Project *> { zuvo, bare });
    EXPECT_EQ(rowFields(), (QStringList { u"Project"_s }));
    choose(row->projectCustomFieldInputPresenter(), u"Zuvo"_s);
    EXPECT_EQ(rowFields(), (QStringList { u"Project"_s, u"Issue Type"_s }));
    choose(row->issueTypeCustomFieldInputPresenter(), u"Task"_s);
    EXPECT_EQ(rowFields(), (QStringList { u"Project"_s, u"Issue Type"_s, u"Team"_s, u"Severity"_s, u"Component/s"_s }))
        << "only the required ones, and never the summary, project, type or reporter";
    EXPECT_EQ(pending->issueType(), task);
    EXPECT_GT(owner->heightChanges, 0);

    choose(row->issueTypeCustomFieldInputPresenter(), u"Sub-task"_s);
    EXPECT_EQ(rowFields(), (QStringList { u"Project"_s, u"Issue Type"_s, u"Parent"_s }));

    // Started again: the issue's project and issue type are chosen.
    Issue *next = Issue::insertNew(main());
    next->setIsBeingCreated(true);
    next->setProject(zuvo);
    next->setIssueType(task);
    row->configure(next, QList<Project *> { zuvo });
    EXPECT_EQ(rowFields(), (QStringList { u"Project"_s, u"Issue Type"_s, u"Team"_s, u"Severity"_s, u"Component/s"_s }));
    EXPECT_EQ(next->issueType(), task);
    EXPECT_EQ(next->project(), zuvo);

    // No projects: nothing to choose.
    row->configure(pending, std::nullopt);
    EXPECT_TRUE(rowFields().isEmpty());
}

// What the owner is handed: the summary, the project, the issue type and the current
// type's required fields; a value of a field no longer shown is dropped. A project without
// create metadata clears what was chosen for the previous one.
TEST_F(NewIssueTableCellPresenterTest, TheOwnerGetsWhatTheRowHolds)
{
    row->configure(pending, QList<Project *> { zuvo, bare });
    row->summaryDidChange(u"Inline"_s);
    row->summaryDidChange(QString());
    choose(row->projectCustomFieldInputPresenter(), u"Zuvo"_s);
    choose(row->issueTypeCustomFieldInputPresenter(), u"Task"_s);
    choose(fieldEditor(u"customfield_10100"_s), u"Blue"_s);
    choose(row->issueTypeCustomFieldInputPresenter(), u"Sub-task"_s);
    row->createIssue();
    ASSERT_EQ(owner->created.size(), 1);
    EXPECT_EQ(keysOf(owner->created.first()), words("issuetype project summary"))
        << "the previous type's Team is not sent";
    EXPECT_EQ(owner->created.first().value(IssueField(CustomFieldSystem::summary)), QVariant(QString()))
        << "a summary typed and erased is sent empty";
    EXPECT_EQ(tracked, (QStringList { u"Create new issue"_s }));

    choose(row->issueTypeCustomFieldInputPresenter(), u"Task"_s);
    choose(fieldEditor(u"customfield_10100"_s), u"Blue"_s);
    ASSERT_TRUE(row->pendingFields().contains(IssueField(u"customfield_10100"_s, IssueField::IssueFieldValueType::string())));
    // A cleared editor's value stands, as null.
    fieldEditor(u"customfield_10101"_s)->valueDidChange(QStringList());
    EXPECT_TRUE(CustomFieldInputValue::isCleared(
        row->pendingFields().value(IssueField(u"customfield_10101"_s, IssueField::IssueFieldValueType::string()))));

    // The project without metadata.
    auto rowView = std::make_shared<RowView>();
    row->setViewController(rowView.get(), rowView.get());
    choose(row->projectCustomFieldInputPresenter(), u"Bare"_s);
    EXPECT_EQ(rowView->errors.size(), 1);
    EXPECT_EQ(pending->project(), nullptr);
    EXPECT_EQ(pending->issueType(), nullptr);
    EXPECT_EQ(keysOf(row->pendingFields()), words("summary"));
    EXPECT_EQ(rowFields(), (QStringList { u"Project"_s }));
    row->setViewController(nullptr, nullptr);
}

// A row started again for an issue typed in before (its column shown again) shows the summary
// and sends it; a new issue's row starts empty.
TEST_F(NewIssueTableCellPresenterTest, ARowThatComesBackKeepsItsSummary)
{
    auto rowView = std::make_shared<RowView>();
    row->setViewController(rowView.get(), rowView.get());
    row->configure(pending, QList<Project *> { zuvo });
    row->summaryDidChange(u"Typed before"_s);
    rowView->summary = u"Typed before"_s;

    row->configure(pending, QList<Project *> { zuvo });
    EXPECT_EQ(rowView->summary, u"Typed before"_s);
    row->createIssue();
    ASSERT_EQ(owner->created.size(), 1);
    EXPECT_EQ(owner->created.first().value(IssueField(CustomFieldSystem::summary)), QVariant(u"Typed before"_s));

    Issue *next = Issue::insertNew(main());
    next->setIsBeingCreated(true);
    row->configure(next, QList<Project *> { zuvo });
    EXPECT_EQ(rowView->summary, QString());
    EXPECT_FALSE(row->pendingFields().contains(IssueField(CustomFieldSystem::summary)));
    row->setViewController(nullptr, nullptr);
}

// The pseudo project field of each row leaves the store when the row starts again or goes.
TEST_F(NewIssueTableCellPresenterTest, TheProjectFieldsDoNotStay)
{
    const auto projectFields = [this] {
        int count = 0;
        for (CustomField *field : main().fetch<CustomField>(CustomField::fetchRequest()).valueOr({}))
            count += field->project() == nullptr && !field->isDeleted();
        return count;
    };
    row->configure(pending, QList<Project *> { zuvo });
    row->configure(pending, QList<Project *> { zuvo, bare });
    EXPECT_EQ(projectFields(), 1);
    row.reset();
    EXPECT_EQ(projectFields(), 0);
}
