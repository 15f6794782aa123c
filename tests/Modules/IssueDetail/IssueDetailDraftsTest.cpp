// The drafts an issue detail makes for the create-issue window: a sub-task of the shown
// issue and a clone of it. Both are issues being created, saved at once; neither takes
// anything away from the issue it was made from.
#include "IssueDetailTestSupport.h"

#include "Model/Attachment.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/CustomField.h"
#include "Model/CustomFieldValue.h"
#include "Model/Epic.h"
#include "Model/IssueComponent.h"
#include "Model/IssueLink.h"
#include "Model/IssueTransition.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Model/Version.h"
#include "Model/Worklog.h"
#include "Model/ZuvoComment.h"
#include "Modules/IssueDetail/IssueDetailInteractor.h"
#include "Modules/IssueDetail/IssueDetailRelatedIssues.h"
#include "Persistence/ManagedObjectContext.h"

using namespace Qt::StringLiterals;

namespace {

class IssueDetailDraftsTest : public IssueDetailTest
{
protected:
    template <class T>
    T *insert()
    {
        return static_cast<T *>(main().insertNewObject(T::entityDescription()));
    }

    IssueDetailInteractor *interactor() const { return static_cast<IssueDetailInteractor *>(presenter->interactor()); }

    IssueType *typeOf(Project *of, qint64 id) const
    {
        for (IssueType *type : of->issueTypes())
            if (type->id() == id)
                return type;
        return nullptr;
    }

    // The draft's save runs on a later turn of the main context.
    bool saved() { return waitFor([this] { return !main().hasChanges(); }); }
};

} // namespace

// A sub-task draft belongs to the issue and its project, with the project's sub-task type of
// lowest id, or none; the parent's details keep listing only real sub-tasks.
TEST_F(IssueDetailDraftsTest, ASubtaskDraftTakesTheParentItsProjectAndASubtaskType)
{
    auto *later = insert<IssueType>();
    later->setId(9);
    later->setName(u"Bug fix"_s);
    later->setSubtask(true);
    project->addToIssueTypes(later);
    auto *bare = insert<Project>();
    bare->setId(20000);
    bare->setKey(u"BARE"_s);
    Issue *withSubtaskTypes = makeIssue(u"ABC-1"_s, 1);
    Issue *withoutSubtaskTypes = makeIssue(u"BARE-1"_s, 2);
    withoutSubtaskTypes->setProject(bare);
    Issue *withoutProject = makeIssue(u"NONE-1"_s, 3);
    withoutProject->setProject(nullptr);
    ASSERT_TRUE(main().save().ok());

    struct Row
    {
        const char *name;
        Issue *parent;
        Project *project;
        std::optional<qint64> issueType;
    };
    const QList<Row> rows {
        { "sub-task types: the one of lowest id", withSubtaskTypes, project, 2 },
        { "a project without sub-task types", withoutSubtaskTypes, bare, std::nullopt },
        { "no project", withoutProject, nullptr, std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Issue *draft = interactor()->makeDraftSubtask(row.parent);
        ASSERT_TRUE(draft);
        EXPECT_TRUE(draft->isBeingCreated());
        EXPECT_EQ(draft->id(), 0);
        EXPECT_TRUE(draft->key().isEmpty());
        EXPECT_EQ(draft->parent(), row.parent);
        EXPECT_EQ(draft->project(), row.project);
        EXPECT_EQ(draft->issueType() ? std::optional(draft->issueType()->id()) : std::nullopt, row.issueType);
        EXPECT_TRUE(saved()) << "saved at once, for the create-issue window to read";
    }

    // Through the detail: the delegate gets the draft; the parent lists no draft as a sub-task.
    presenter->setIssue(withSubtaskTypes);
    presenter->createSubtask();
    EXPECT_TRUE(delegate.calls.contains(u"subtask"_s));
    EXPECT_TRUE(IssueDetailRelatedIssues::subtasks(withSubtaskTypes).isEmpty());
    EXPECT_FALSE(presenter->cellTypes().contains(IssueDetailCellType::parent));
}

// A sub-task still being created is not one the site has: the delete confirmation does not
// count it, and it alone does not bring the sub-task row (here for a project whose issue
// types are not known yet, where only the issue's sub-tasks bring the row).
TEST_F(IssueDetailDraftsTest, ASubtaskBeingCreatedIsNoSubtaskOfTheDetail)
{
    auto *unsynced = insert<Project>();
    unsynced->setId(30000);
    unsynced->setKey(u"NEW"_s);
    Issue *parent = makeIssue(u"NEW-1"_s, 31);
    parent->setProject(unsynced);
    ASSERT_TRUE(main().save().ok());
    presenter->setIssue(parent);

    const auto deleteText = [this] {
        viewController.calls.clear();
        presenter->showDeleteIssueAlert();
        return viewController.calls.value(0);
    };
    ASSERT_TRUE(interactor()->makeDraftSubtask(parent));
    ASSERT_TRUE(interactor()->makeDraftSubtask(parent));
    EXPECT_EQ(deleteText(), u"deleteAlert NEW-1"_s);
    EXPECT_FALSE(presenter->cellTypes().contains(IssueDetailCellType::subtasks));

    Issue *stored = makeIssue(u"NEW-2"_s, 32);
    stored->setProject(unsynced);
    stored->setParent(parent);
    EXPECT_EQ(deleteText(), u"deleteAlert NEW-1 will be deleted with its sub-tasks (1)."_s);
    EXPECT_TRUE(presenter->cellTypes().contains(IssueDetailCellType::subtasks));
}

// A clone copies the issue's values and shares its project, type, people, epic, sprint,
// labels, components and versions; it has no id or key and none of what belongs to the
// issue alone (comments, attachments, work logs, sub-tasks, links, columns, transitions,
// status) and is in no board's backlog. Its custom values are copied onto the create
// form's fields, and only those that have one. The issue keeps everything it had.
TEST_F(IssueDetailDraftsTest, ACloneCopiesTheValuesAndLeavesTheIssueAsItWas)
{
    Issue *source = makeIssue(u"ABC-7"_s, 7, u"Crash when dropping a card"_s);
    IssueType *task = typeOf(project, 1);
    ASSERT_TRUE(task);
    source->setIssueType(task);
    source->setExplanation(u"Steps to reproduce"_s);
    source->setOriginalEstimateSeconds(7200);
    auto *ann = insert<User>();
    ann->setAccountId(u"a-1"_s);
    source->setAssignee(ann);
    source->setReporter(ann);
    auto *epic = insert<Epic>();
    epic->setName(u"Drag and drop"_s);
    source->setEpic(epic);
    auto *sprint = insert<Sprint>();
    sprint->setId(5);
    source->setSprint(sprint);
    auto *label = insert<Label>();
    label->setName(u"ux"_s);
    source->addToLabels(label);
    auto *component = insert<IssueComponent>();
    component->setName(u"Board"_s);
    source->addToComponents(component);
    auto *version = insert<Version>();
    version->setName(u"2.4"_s);
    source->addToFixVersions(version);
    auto *column = insert<Column>();
    column->setId(3);
    source->addToColumns(column);
    auto *board = insert<Board>();
    board->setId(1);
    source->addToBacklog(board);
    auto *comment = insert<ZuvoComment>();
    comment->setId(1);
    source->addToComments(comment);
    auto *attachment = insert<Attachment>();
    attachment->setId(1);
    source->addToAttachments(attachment);
    auto *worklog = insert<Worklog>();
    worklog->setId(1);
    source->addToWorklogs(worklog);
    Issue *child = makeIssue(u"ABC-8"_s, 8);
    child->setParent(source);
    Issue *other = makeIssue(u"ABC-9"_s, 9);
    auto *link = insert<IssueLink>();
    link->setSource(source);
    link->setDestination(other);

    // Two values: one of a field the create form also has, one of a field it lacks.
    const auto field = [this, task](const QString &key, bool createMeta) {
        auto *made = insert<CustomField>();
        made->setKey(key);
        made->setIssueType(task);
        made->setProject(project);
        made->setIsCreateMeta(createMeta);
        made->setIsEditMeta(!createMeta);
        return made;
    };
    CustomField *editedSeverity = field(u"customfield_1"_s, false);
    CustomField *createdSeverity = field(u"customfield_1"_s, true);
    CustomField *editedOnly = field(u"customfield_2"_s, false);
    const auto value = [this, source](CustomField *of, const QString &text) {
        auto *made = insert<CustomFieldValue>();
        made->setCustomField(of);
        made->setStringValue(text);
        made->setValueType(u"string"_s);
        made->setIssue(source);
        return made;
    };
    value(editedSeverity, u"Major"_s)->setUserValue(ann);
    value(editedOnly, u"Only here"_s);
    ASSERT_TRUE(main().save().ok());
    const QSet<IssueTransition *> transitions = source->transitions();
    ASSERT_FALSE(transitions.isEmpty());

    Issue *clone = interactor()->makeDraftClone(source);
    ASSERT_TRUE(clone);
    EXPECT_TRUE(saved());
    EXPECT_NE(clone, source);
    EXPECT_EQ(clone->id(), 0);
    EXPECT_TRUE(clone->key().isEmpty());
    EXPECT_TRUE(clone->isBeingCreated());
    EXPECT_EQ(clone->summary(), u"Crash when dropping a card"_s);
    EXPECT_EQ(clone->explanation(), u"Steps to reproduce"_s);
    EXPECT_EQ(clone->originalEstimateSeconds(), 7200);
    EXPECT_EQ(clone->project(), project);
    EXPECT_EQ(clone->issueType(), task);
    EXPECT_EQ(clone->assignee(), ann);
    EXPECT_EQ(clone->reporter(), ann);
    EXPECT_EQ(clone->epic(), epic);
    EXPECT_EQ(clone->sprint(), sprint);
    EXPECT_EQ(clone->labels(), QSet<Label *> { label });
    EXPECT_EQ(clone->components(), QSet<IssueComponent *> { component });
    EXPECT_EQ(clone->fixVersions(), QSet<Version *> { version });
    EXPECT_TRUE(clone->comments().isEmpty());
    EXPECT_TRUE(clone->attachments().isEmpty());
    EXPECT_TRUE(clone->worklogs().isEmpty());
    EXPECT_TRUE(clone->subtasks().isEmpty());
    EXPECT_TRUE(clone->issueLinksOutward().isEmpty());
    EXPECT_TRUE(clone->columns().isEmpty());
    EXPECT_TRUE(clone->backlog().isEmpty()) << "a backlog would take it for its own inline row";
    EXPECT_TRUE(clone->transitions().isEmpty());
    EXPECT_EQ(clone->status(), nullptr);
    ASSERT_EQ(clone->customFieldValues().size(), 1) << "only the value the create form has a field for";
    const CustomFieldValue *copied = *clone->customFieldValues().cbegin();
    EXPECT_EQ(copied->customField(), createdSeverity);
    EXPECT_EQ(copied->stringValue(), u"Major"_s);
    EXPECT_EQ(copied->userValue(), ann);

    // The source is as it was.
    EXPECT_EQ(source->id(), 7);
    EXPECT_EQ(source->key(), u"ABC-7"_s);
    EXPECT_FALSE(source->isBeingCreated());
    EXPECT_EQ(source->status(), toDo);
    EXPECT_EQ(source->labels(), QSet<Label *> { label });
    EXPECT_EQ(source->components(), QSet<IssueComponent *> { component });
    EXPECT_EQ(source->fixVersions(), QSet<Version *> { version });
    EXPECT_EQ(source->columns(), QSet<Column *> { column });
    EXPECT_EQ(source->backlog(), QSet<Board *> { board });
    EXPECT_EQ(source->comments(), QSet<ZuvoComment *> { comment });
    EXPECT_EQ(source->attachments(), QSet<Attachment *> { attachment });
    EXPECT_EQ(source->worklogs(), QSet<Worklog *> { worklog });
    EXPECT_EQ(source->subtasks(), QSet<Issue *> { child });
    EXPECT_EQ(source->issueLinksOutward(), QSet<IssueLink *> { link });
    EXPECT_EQ(source->transitions(), transitions);
    QSet<CustomField *> fields;
    for (const CustomFieldValue *kept : source->customFieldValues())
        fields.insert(kept->customField());
    EXPECT_EQ(fields, (QSet<CustomField *> { editedSeverity, editedOnly }));
    EXPECT_TRUE(sprint->issues().contains(source));
    EXPECT_TRUE(epic->issues().contains(source));

    // Through the detail: the delegate gets the clone.
    presenter->setIssue(source);
    presenter->cloneIssue();
    EXPECT_TRUE(delegate.calls.contains(u"clone"_s));
}
