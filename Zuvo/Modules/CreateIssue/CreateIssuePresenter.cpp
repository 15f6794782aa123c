/*
 * Runs a form that creates an issue from a draft. Text cells and field editors report each change
 * here. The draft takes the texts, project and issue type, while m_pendingFields collects the
 * values to send. Choosing a project builds the issue type editor, and choosing a type builds the
 * editors and rows of its fields, so each step drops what hung on the earlier choice. createIssue
 * checks and hands everything to the interactor, whose answers come back through didFail,
 * didCreateIssue or didCreateIssueNotKept. The flags m_isSubmitting, m_windowClosed and
 * m_createdOnSite decide whether the form may be sent again and when the draft may be deleted.
 */
#include "Modules/CreateIssue/CreateIssuePresenter.h"

#include "Accounts/AccountManagerService.h"
#include "Model/CustomField.h"
#include "Model/CustomFieldOption.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/User.h"
#include "Modules/CreateIssue/CreateIssueFieldRules.h"
#include "Modules/CreateIssue/CreateIssuePresenterDelegate.h"
#include "Modules/CreateIssue/UserListItems.h"
#include "Modules/CustomFieldInput/CustomFieldInputValue.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/IssueCreationRegistry.h"
#include "Services/LogCategories.h"
#include "Services/UserDefaultKeys.h"
#include "Support/DataKitStrings.h"
#include "Support/NotificationCenter.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;
using Kind = ConcurrentOperation::Kind;
using CellKind = CreateIssueCellType::Kind;
using DataKitStrings::localized;
using namespace CreateIssueFieldRules;

namespace {

ZuvoDataKitError defaultTitled(const QString &description)
{
    return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(), description);
}

// Nothing, a cleared field, or an empty text or list.
bool isEmptyValue(const QVariant &value)
{
    // An invalid QVariant has the type UnknownType, so a missing map entry counts as empty.
    // Numbers and booleans reach the default case, where 0 or false is empty only if isCleared
    // says so.
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return true;
    case QMetaType::QString:
        return value.toString().isEmpty();
    case QMetaType::QVariantList:
        return value.toList().isEmpty();
    case QMetaType::QStringList:
        return value.toStringList().isEmpty();
    case QMetaType::QVariantMap:
        return value.toMap().isEmpty();
    default:
        return CustomFieldInputValue::isCleared(value);
    }
}

// The values that say something: empty and cleared ones are as good as none.
CreateIssueFields filledFields(const CreateIssueFields &fields)
{
    // Both sides of the comparison in hasUnsavedChanges pass through here, so a text typed and
    // then deleted, left as "" in the pending values, equals one that was not typed at all.
    CreateIssueFields filled;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!isEmptyValue(it.value()))
            filled.insert(it.key(), it.value());
    }
    return filled;
}

// A null field matches no system, so callers need no check of their own.
bool sameSystem(const CustomField *field, const char *system)
{
    return field && field->system() == QLatin1String(system);
}

} // namespace

// Keys that issueTypeDidChange leaves out when it builds the rows of a type. Summary, description,
// project and issue type have cells of their own; reporter and attachment get no field row.
const QStringList &CreateIssuePresenter::filteredOutCustomFields()
{
    static const QStringList keys { u"summary"_s, u"description"_s, u"project"_s, u"issuetype"_s, u"reporter"_s,
        u"attachment"_s };
    return keys;
}

// The order is relied on elsewhere by number: textDidChange resizes rows 0 and 1, didSelect
// inserts into row 1, and missingRequiredRows reports 0 and 2. Moving a cell here means changing
// those too.
QList<CreateIssueCellType> CreateIssuePresenter::defaultCells()
{
    return { CreateIssueCellType::summary(), CreateIssueCellType::description(), CreateIssueCellType::project() };
}

IssueField CreateIssuePresenter::summaryField()
{
    return IssueField(CustomFieldSystem::summary);
}

IssueField CreateIssuePresenter::descriptionField()
{
    return IssueField(CustomFieldSystem::description);
}

// The hold taken here is paired with the release in the destructor, which uses the same
// m_heldDraft. An empty settings reader is allowed: markdownToJiraIfEnabled then treats the
// setting as off.
CreateIssuePresenter::CreateIssuePresenter(Issue *issue, SettingReader settings)
    : m_issue(issue)
    , m_heldDraft(issue)
    , m_settings(std::move(settings))
    , m_cells(defaultCells())
{
    // The draft is this window's while it is open: no backlog or synchronisation takes it
    // for a leftover of an earlier run.
    IssueCreationRegistry::hold(m_heldDraft);
}

// deleteProjectFields works through the interactor's data manager, so the interactor must still be
// there at this point. The list of fields is emptied once handled, so after finishAfterClose this
// deletes nothing a second time.
CreateIssuePresenter::~CreateIssuePresenter()
{
    IssueCreationRegistry::release(m_heldDraft);
    // The editors go before the fields they edit.
    m_customFieldInputPresenters.clear();
    m_projectCustomFieldInputPresenter.reset();
    m_issueTypeCustomFieldInputPresenter.reset();
    deleteProjectFields();
    traceDeinit("CreateIssuePresenter");
}

// Both arguments must stand for the same view: viewController() tests the object and returns the
// protocol pointer, so a null object makes the view count as absent.
void CreateIssuePresenter::setViewController(CreateIssueViewControllerProtocol *viewController, QObject *object)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
}

CreateIssueViewControllerProtocol *CreateIssuePresenter::viewController() const
{
    return m_viewControllerObject ? m_viewController : nullptr;
}

void CreateIssuePresenter::setDelegate(CreateIssuePresenterDelegate *delegate, std::weak_ptr<void> lifetime)
{
    m_delegate = delegate;
    // Read before the move on the next line, which empties the argument. A weak pointer that is
    // already expired here, such as a default one, means the delegate has no tracked lifetime, and
    // notifyDelegate then calls it without asking.
    m_delegateHasLifetime = !lifetime.expired();
    m_delegateLifetime = std::move(lifetime);
}

CreateIssueLocalDataManagerInputProtocol *CreateIssuePresenter::localDataManager() const
{
    return m_interactor ? m_interactor->localDataManager() : nullptr;
}

void CreateIssuePresenter::later(std::function<void()> block)
{
    // The block runs on a later turn of the event loop and is dropped if the presenter is gone by
    // then, so callers may capture a plain this. The presenter has to be owned by a shared_ptr:
    // otherwise the weak pointer is empty and no block runs.
    std::weak_ptr<CreateIssuePresenter> weakSelf = weak_from_this();
    QTimer::singleShot(0, &m_guard, [weakSelf, block = std::move(block)] {
        if (weakSelf.lock())
            block();
    });
}

TextViewTableCellViewViewModel &CreateIssuePresenter::summaryViewModel()
{
    // Made on first use from the draft's text at that moment. Later calls return the same model by
    // reference, which is how textDidChange updates it in place.
    if (!m_issueSummaryTableCellViewModel) {
        TextViewTableCellViewViewModel model;
        model.text = issue() ? std::optional<QString>(issue()->summary()) : std::nullopt;
        //% "Summary"
        model.placeholderText = localized(QT_TRID_NOOP("CreateIssuePresenter_placeholder_summary"), "Summary");
        model.issueField = summaryField();
        model.isSummary = true;
        m_issueSummaryTableCellViewModel = model;
    }
    return *m_issueSummaryTableCellViewModel;
}

TextViewTableCellViewViewModel &CreateIssuePresenter::descriptionViewModel()
{
    // Built once, like the summary's model, but from the draft's explanation and with mentions
    // turned on.
    if (!m_issueDescriptionTableCellViewModel) {
        TextViewTableCellViewViewModel model;
        model.text = issue() ? std::optional<QString>(issue()->explanation()) : std::nullopt;
        //% "Description"
        model.placeholderText
            = localized(QT_TRID_NOOP("CreateIssuePresenter_placeholder_description"), "Description");
        model.issueField = descriptionField();
        model.isMentionEnabled = true;
        m_issueDescriptionTableCellViewModel = model;
    }
    return *m_issueDescriptionTableCellViewModel;
}

// MARK: - Filling the form

void CreateIssuePresenter::populate()
{
    Issue *draft = issue();
    if (!draft)
        return;
    // A text the draft does not have is none, not an empty one.
    const auto text = [](const QString &value) { return value.isNull() ? std::nullopt : std::optional<QString>(value); };
    // Going through textDidChange puts the draft's texts among the pending values too, so a
    // prefilled text is sent even if the user does not touch it. A null text leaves no entry, an
    // empty one leaves "".
    textDidChange(summaryViewModel(), text(draft->summary()));
    textDidChange(descriptionViewModel(), text(draft->explanation()));
    makeProjectEditor();
    Project *project = draft->project();
    const auto &projectEditor = m_projectCustomFieldInputPresenter;
    if (project && projectEditor && projectEditor->customField() && projectEditor->issueField()) {
        // The draft's issue type is what the project's editor chooses again.
        IssueType *issueType = draft->issueType();
        // The issue type and the parent's key are read before the project is chosen below, because
        // projectDidChange calls forgetIssueType, which sets the draft's issue type to null.
        const std::optional<QString> parentKey
            = draft->parent() && !draft->parent()->key().isEmpty() ? std::optional(draft->parent()->key()) : std::nullopt;
        // The stored project takes the same path as a choice made by the user. That call builds
        // the issue type editor needed next; if the project has no metadata the editor stays null
        // and the else branch below notes an error.
        valueDidChange(projectEditor->customField(), optionValue(project->id()), *projectEditor->issueField());
        if (issueType) {
            const auto &typeEditor = m_issueTypeCustomFieldInputPresenter;
            if (typeEditor && typeEditor->customField() && typeEditor->issueField()) {
                valueDidChange(typeEditor->customField(), optionValue(issueType->id()), *typeEditor->issueField());
                if (parentKey) {
                    // The parent's editor exists only once the issue type has been chosen, since
                    // issueTypeDidChange builds the field editors.
                    for (const auto &editor : std::as_const(m_customFieldInputPresenters)) {
                        if (!editor->customField() || editor->customField()->key() != u"parent"_s || !editor->issueField())
                            continue;
                        // The editor gets the key in lower case as its token, while the value to
                        // send keeps its case: "ABC-12" becomes the token "abc-12" and the value
                        // "ABC-12".
                        editor->tokensDidChange({ parentKey->toLower() });
                        valueDidChange(editor->customField(), *parentKey, *editor->issueField());
                        break;
                    }
                }
            } else {
                //% "The chosen project offers no issue type to create."
                m_pendingErrorFromPopulateFunction = defaultTitled(localized(
                    QT_TRID_NOOP("CreateIssuePresenter_error_no_issue_type"),
                    "The chosen project offers no issue type to create."));
            }
        }
    }
    // Taken after all the values above are in place, so that hasUnsavedChanges does not count a
    // prefilled form as edited.
    noteStartingValues();
    later([this] {
        if (CreateIssueViewControllerProtocol *view = viewController()) {
            view->noteHeightOfRowsChanged({ 0, 1 });
            view->resizeWindowToFitRows();
        }
    });
}

void CreateIssuePresenter::viewDidAppear()
{
    CreateIssueLocalDataManagerInputProtocol *local = localDataManager();
    const QList<Project *> projects = local ? local->fetchProjects() : QList<Project *>();
    CreateIssueViewControllerProtocol *view = viewController();
    if (!view)
        return;
    if (projects.isEmpty()) {
        //% "No project"
        view->showAlert(localized(QT_TRID_NOOP("CreateIssuePresenter_no_project_title"), "No project"),
            //% "There is no project to create an issue in yet. Synchronise the projects first."
            localized(QT_TRID_NOOP("CreateIssuePresenter_no_project_message"),
                "There is no project to create an issue in yet. Synchronise the projects first."));
    }
    // With no stored project an issue cannot be made, so the button is unavailable, whatever
    // setCreateButtonEnabled says later about a changed value.
    view->setCreateIssueButtonAvailable(!projects.isEmpty());
    view->focusRow(0);
    view->updateKeyViewLoop();
    // populate only notes its error, and it is shown here, when the view has appeared.
    if (m_pendingErrorFromPopulateFunction)
        view->handle(*m_pendingErrorFromPopulateFunction);
    // From now on addPendingFiles tells of refused files at once; those refused earlier are told
    // of by the next call.
    m_hasAppeared = true;
    showRefusedFiles();
}

CreateIssueCellViewModel CreateIssuePresenter::viewModel(const CreateIssueCellType &cell)
{
    // The project and issue type cells pass on their editor as it is, which may be null. A custom
    // field is matched to its editor by pointer, and one without an editor gets the empty model,
    // as the separator does.
    switch (cell.kind) {
    case CellKind::summary:
        return summaryViewModel();
    case CellKind::description:
        return descriptionViewModel();
    case CellKind::project:
        return CustomFieldTableCellViewViewModel { m_projectCustomFieldInputPresenter };
    case CellKind::issueType:
        return CustomFieldTableCellViewViewModel { m_issueTypeCustomFieldInputPresenter };
    case CellKind::customField:
        for (const auto &editor : std::as_const(m_customFieldInputPresenters)) {
            if (editor->customField() == cell.customField)
                return CustomFieldTableCellViewViewModel { editor };
        }
        return std::monostate();
    case CellKind::separator:
        return std::monostate();
    }
    return std::monostate();
}

// Gives -1 when no cell of that kind is shown. With the default cells followed by the issue type,
// the project is row 2 and the issue type row 3.
int CreateIssuePresenter::firstRow(CellKind kind) const
{
    for (int row = 0; row < m_cells.size(); ++row) {
        if (m_cells.at(row).kind == kind)
            return row;
    }
    return -1;
}

// MARK: - Field editors

std::shared_ptr<CustomFieldInputPresenterProtocol> CreateIssuePresenter::makeEditor(
    CustomField *customField, const CustomFieldInputStyle &style)
{
    if (!m_wireframe || !customField)
        return nullptr;
    // The editor is given a weak pointer back to this presenter. The presenter owns its editors,
    // so a strong pointer would form a cycle and neither would be freed.
    return preparedEditor(m_wireframe->makeFieldEditor(customField, issue()), style, weak_from_this());
}

void CreateIssuePresenter::makeProjectEditor()
{
    CreateIssueLocalDataManagerInputProtocol *local = localDataManager();
    if (!local)
        return;
    CustomField *field = local->makeProjectField();
    if (!field)
        return;
    // Noted even if no editor can be made for it, because this field was made just for the form
    // and deleteProjectFields has to remove it when the form ends.
    m_projectFields.append(ObjectRef<CustomField>(field));
    m_projectCustomFieldInputPresenter = makeEditor(field, CustomFieldInputStyle::placeholder(true));
}

// False means that the project has no issuetype field in its create metadata, which
// projectDidChange takes as "not synchronised". True does not promise an editor, as makeEditor may
// return null, so callers test the pointer. The field belongs to the metadata and is not added to
// m_projectFields.
bool CreateIssuePresenter::makeIssueTypeEditor(Project *project)
{
    CustomField *field = createMetaField(project, u"issuetype"_s);
    if (!field)
        return false;
    m_issueTypeCustomFieldInputPresenter = makeEditor(field, CustomFieldInputStyle::placeholder(true));
    return true;
}

QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> CreateIssuePresenter::makeFieldEditors(
    const QList<CustomField *> &fields)
{
    // Keeps the order of the fields but skips those without an editor, so the result can be
    // shorter than the list given.
    QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> editors;
    // The titles stand beside values as a form's labels do, in the label colour: the
    // placeholder grey is for texts that give way to typing and reads too faint here.
    const auto style = CustomFieldInputStyle::leftLabel(CustomFieldInputStyle::LabelColor::textPrimary, 14, true);
    for (CustomField *field : fields) {
        if (auto editor = makeEditor(field, style))
            editors.append(editor);
    }
    return editors;
}

// MARK: - Values

void CreateIssuePresenter::customFieldInputDidChangeValue(CustomField *customField, const QVariant &value,
    const IssueField &issueField, CustomFieldInputPresenterProtocol *)
{
    valueDidChange(customField, value, issueField);
}

void CreateIssuePresenter::valueDidChange(CustomField *customField, const QVariant &value, const IssueField &issueField)
{
    if (!issue())
        return;
    // The field's own system decides the path, not issueField. Project and issue type rebuild the
    // rows; other values, and those without a custom field, are simply stored.
    const std::optional<CustomFieldSystem> system = customField ? customFieldSystem(customField->system()) : std::nullopt;
    if (system == CustomFieldSystem::project) {
        projectDidChange(value);
        return;
    }
    if (system == CustomFieldSystem::issueType) {
        issueTypeDidChange(value);
        return;
    }
    storeValue(value, issueField);
}

void CreateIssuePresenter::forgetIssueType()
{
    // The fields of an issue type and their values leave with it: none of them is sent for
    // another type.
    for (const auto &editor : std::as_const(m_customFieldInputPresenters)) {
        // The keys to remove are read from the editors, so this has to run before the list of
        // editors is cleared.
        if (editor->issueField())
            m_pendingFields.remove(*editor->issueField());
    }
    m_customFieldInputPresenters.clear();
    m_pendingFields.remove(IssueField(u"issuetype"_s, IssueField::IssueFieldValueType::systemType()));
    if (Issue *draft = issue())
        draft->setIssueType(nullptr);
}

void CreateIssuePresenter::forgetProject()
{
    // Undoes a project choice from the inside out: type fields, issue type, then the project.
    // Summary, description, files and the project's own editor are left alone.
    forgetIssueType();
    m_issueTypeCustomFieldInputPresenter.reset();
    m_pendingFields.remove(IssueField(u"project"_s, IssueField::IssueFieldValueType::systemType()));
    if (Issue *draft = issue())
        draft->setProject(nullptr);
}

void CreateIssuePresenter::projectDidChange(const QVariant &value)
{
    // Callers have checked that there is a draft, so it is used without a test. The choice ends in
    // one of three ways: no project and the default rows, a project whose metadata is missing, or
    // a project with an issue type row added.
    Issue *draft = issue();
    // A cleared value has no id, so it takes the same path as an id that matches no stored
    // project.
    const std::optional<qint64> id = optionId(value);
    CreateIssueLocalDataManagerInputProtocol *local = localDataManager();
    Project *project = nullptr;
    if (id && local) {
        for (Project *candidate : local->fetchProjects()) {
            if (candidate->id() == *id) {
                project = candidate;
                break;
            }
        }
    }
    CreateIssueViewControllerProtocol *view = viewController();
    const auto showDefaultRows = [this, view] {
        m_cells = defaultCells();
        if (view) {
            view->reloadRows();
            view->resizeWindowToFitRows();
        }
    };
    if (!project) {
        // No project (or one that is not stored): nothing of the previous one stays.
        forgetProject();
        showDefaultRows();
        later([this] {
            if (CreateIssueViewControllerProtocol *view = viewController())
                view->updateKeyViewLoop();
        });
        return;
    }
    // The name is copied now because forgetIssueType clears the draft's type further down. Types
    // are matched by name across projects: with "Bug" chosen before, the new project's "Bug" is
    // chosen again if it offers one.
    IssueType *previousType = draft->issueType();
    const QString previousTypeName = previousType ? previousType->name() : QString();
    // Set before the editor is made, since makeEditor hands the draft to it and the draft should
    // already carry the new project.
    draft->setProject(project);
    if (!makeIssueTypeEditor(project)) {
        // A project that cannot be created in is no choice: the previous project, its issue
        // type and its values are cleared, not left to be sent.
        forgetProject();
        showDefaultRows();
        // Each project's metadata is asked for once. createMetaDidLoad chooses the project again,
        // so without this set an answer that brought no issue types would start another request,
        // and so on without end; the second time the error below is shown instead.
        if (m_interactor && !m_createMetaRequested.contains(project->id())) {
            // Not synchronised yet: its metadata is asked for, and the project chosen again
            // when it comes.
            m_createMetaRequested.insert(project->id());
            // forgetProject has just cleared the project. It is put back because createMetaDidLoad
            // compares the draft's project with the id that was loaded and ignores the answer if
            // they differ.
            draft->setProject(project);
            m_interactor->fetchCreateMeta(project->id());
            return;
        }
        if (view) {
            //% "The chosen project has no create metadata yet. Synchronise it and try again."
            view->handle(defaultTitled(localized(QT_TRID_NOOP("CreateIssuePresenter_error_no_create_meta"),
                "The chosen project has no create metadata yet. Synchronise it and try again.")));
        }
        return;
    }
    // The old project's issue type, fields and values go; the new project's type of the
    // same name is chosen again when it offers one.
    forgetIssueType();
    m_cells = defaultCells();
    m_cells.append(CreateIssueCellType::issueType());
    storeValue(value, IssueField(u"project"_s, IssueField::IssueFieldValueType::systemType()));
    // A copy of the pointer, so the editor stays alive through the call below even if the member
    // were replaced meanwhile.
    const auto typeEditor = m_issueTypeCustomFieldInputPresenter;
    if (typeEditor && !previousTypeName.isEmpty() && offersOption(*typeEditor, previousTypeName))
        typeEditor->valueDidChange(QStringList { previousTypeName });
    if (view)
        view->reloadRows();
    // The focus returns to the project's row, which is looked up now and focused on a later turn,
    // once the rows have been reloaded.
    const int projectRow = firstRow(CellKind::project);
    later([this, projectRow] {
        if (CreateIssueViewControllerProtocol *view = viewController())
            view->focusRow(projectRow);
    });
    if (view)
        view->resizeWindowToFitRows();
}

void CreateIssuePresenter::issueTypeDidChange(const QVariant &value)
{
    Issue *draft = issue();
    const std::optional<qint64> id = optionId(value);
    Project *project = draft->project();
    CreateIssueViewControllerProtocol *view = viewController();
    // Runs for every choice, the same type included, so what was entered in the type's fields is
    // dropped and they start anew.
    forgetIssueType();
    m_cells = defaultCells();
    m_cells.append(CreateIssueCellType::issueType());
    // With the type cleared only the default rows and the issue type row remain, and no issuetype
    // value is stored.
    if (!id || !project) {
        if (view) {
            view->reloadRows();
            view->resizeWindowToFitRows();
        }
        return;
    }
    QList<CustomField *> fields;
    for (CustomField *field : project->customFields()) {
        // A project holds the fields of all its issue types together, so they are narrowed to the
        // create metadata of the chosen type.
        if (field->isCreateMeta() && field->project() == project && field->issueType() && field->issueType()->id() == *id)
            fields.append(field);
    }
    IssueType *issueType = nullptr;
    // If the project does not list the id, the draft's type stays null although fields may be
    // shown, and missingRequiredRows then reports row 3, which keeps the form from being sent.
    for (IssueType *candidate : project->issueTypes()) {
        if (candidate->id() == *id) {
            issueType = candidate;
            break;
        }
    }
    draft->setIssueType(issueType);
    QList<CustomField *> required;
    QList<CustomField *> optional;
    for (CustomField *field : std::as_const(fields)) {
        if (filteredOutCustomFields().contains(field->key()))
            continue;
        (field->isRequired() ? required : optional).append(field);
    }
    // The two groups are sorted apart, so the required fields stay together above the separator
    // whatever their names.
    sortByNameDescending(required);
    sortByNameDescending(optional);
    if (issueType && issueType->subtask()) {
        // A sub-task goes where its parent goes: no sprint and no epic of its own.
        for (const char *system : { "sprint", "epic" }) {
            // Looked for among the optional fields alone: a sprint or epic that the site requires
            // keeps its row.
            const auto found = std::find_if(optional.begin(), optional.end(),
                [system](const CustomField *field) { return sameSystem(field, system); });
            if (found != optional.end())
                optional.erase(found);
        }
    }
    const auto requiredEditors = makeFieldEditors(required);
    const auto optionalEditors = makeFieldEditors(optional);
    m_customFieldInputPresenters = requiredEditors + optionalEditors;
    // Rows are made from the editors rather than the fields, so a field without an editor gets no
    // empty row.
    for (const auto &editor : requiredEditors)
        m_cells.append(CreateIssueCellType::field(editor->customField()));
    if (!optionalEditors.isEmpty()) {
        // The separator takes up a row number. With two required fields in rows 4 and 5 it is row
        // 6, and the first optional field is row 7.
        m_cells.append(CreateIssueCellType::separator());
        for (const auto &editor : optionalEditors)
            m_cells.append(CreateIssueCellType::field(editor->customField()));
    }
    // Stored after forgetIssueType above, which removes the issuetype entry along with the old
    // fields.
    storeValue(value, IssueField(u"issuetype"_s, IssueField::IssueFieldValueType::systemType()));
    if (view)
        view->reloadRows();
    const int typeRow = firstRow(CellKind::issueType);
    later([this, typeRow] {
        if (CreateIssueViewControllerProtocol *view = viewController())
            view->focusRow(typeRow);
    });
    if (view)
        view->resizeWindowToFitRows();
}

void CreateIssuePresenter::storeValue(const QVariant &value, const IssueField &issueField)
{
    // A cleared field is kept as cleared: it is sent as null, never as its earlier value.
    if (!value.isValid())
        m_pendingFields.remove(issueField);
    else
        m_pendingFields.insert(issueField, value);
    later([this] {
        if (CreateIssueViewControllerProtocol *view = viewController())
            view->updateKeyViewLoop();
    });
    // During a submission the button stays as createIssue left it, so a late change cannot offer
    // the form again.
    if (CreateIssueViewControllerProtocol *view = viewController(); view && !m_isSubmitting)
        view->setCreateButtonEnabled(true);
}

QString CreateIssuePresenter::markdownToJiraIfEnabled(const QString &text) const
{
    // Only a stored boolean true turns the conversion on. A missing setting, or one kept as
    // another type such as the text "true", counts as off.
    const QVariant enabled = m_settings ? m_settings(UserDefaultKeys::markdownEnabled) : QVariant();
    if (enabled.metaType().id() != QMetaType::Bool || !enabled.toBool())
        return text;
    const auto converted = m_markdownConverter.markdownToJira(text);
    // If the conversion fails the text is sent as it was typed, so no input is lost.
    return converted ? converted.value() : text;
}

void CreateIssuePresenter::textDidChange(const TextViewTableCellViewViewModel &viewModel, const std::optional<QString> &text)
{
    Issue *draft = issue();
    // The field in the view model tells which text has changed. A text for any other field changes
    // neither the draft nor the pending values.
    const std::optional<CustomFieldSystem> system
        = viewModel.issueField ? viewModel.issueField->issueFieldSystem() : std::nullopt;
    CreateIssueViewControllerProtocol *view = viewController();
    if (draft && system == CustomFieldSystem::description) {
        draft->setExplanation(text.value_or(QString()));
        // The draft and the cell keep the text as typed, and only the value to send is converted,
        // so the user goes on editing their own markup.
        if (text)
            m_pendingFields.insert(descriptionField(), markdownToJiraIfEnabled(*text));
        else
            m_pendingFields.remove(descriptionField());
        descriptionViewModel().text = text;
        if (view)
            view->noteHeightOfRowsChanged({ 1 });
    } else if (draft && system == CustomFieldSystem::summary) {
        draft->setSummary(text.value_or(QString()));
        // No text removes the entry, while an empty text is kept as "". missingRequiredRows looks
        // at the draft's summary, so both count as a missing summary.
        if (text)
            m_pendingFields.insert(summaryField(), *text);
        else
            m_pendingFields.remove(summaryField());
        summaryViewModel().text = text;
        if (view)
            view->noteHeightOfRowsChanged({ 0 });
    }
    if (view) {
        if (!m_isSubmitting)
            view->setCreateButtonEnabled(true);
        view->resizeWindowToFitRows();
    }
}

// MARK: - Attachments

void CreateIssuePresenter::addPendingFiles(const QList<QUrl> &fileURLs)
{
    QStringList refused;
    for (const QUrl &url : fileURLs) {
        const QFileInfo file(url.toLocalFile());
        // Only files are uploaded: a folder, or what is not there, would fail after the
        // issue was made.
        if (!url.isLocalFile() || !file.isFile()) {
            // A local folder is listed by its last part, so /tmp/logs appears as "logs"; anything
            // that is not local is listed by its whole URL.
            refused.append(url.isLocalFile() ? file.fileName() : url.toDisplayString());
            continue;
        }
        // The same file given twice is kept twice. The order of the list is what
        // removePendingFile's index refers to.
        m_pendingFiles.append(url);
    }
    // Added to the earlier ones, since files refused before the window appeared may still be
    // waiting to be told of.
    m_refusedFiles += refused;
    if (CreateIssueViewControllerProtocol *view = viewController())
        view->reloadAttachments();
    // Files given with the window are told of once it is on screen.
    if (m_hasAppeared)
        showRefusedFiles();
}

void CreateIssuePresenter::showRefusedFiles()
{
    CreateIssueViewControllerProtocol *view = viewController();
    // Without a view the names stay in the list for a later call.
    if (m_refusedFiles.isEmpty() || !view)
        return;
    // The list is emptied before the alert is shown, so a call made while the alert is up does not
    // show the same names again.
    const QStringList refused = std::exchange(m_refusedFiles, {});
    //% "Only files can be attached"
    view->showAlert(localized(QT_TRID_NOOP("CreateIssuePresenter_not_a_file_title"), "Only files can be attached"),
        //% "These are folders or cannot be read, and are not attached:\n%1"
        localized(QT_TRID_NOOP("CreateIssuePresenter_not_a_file_message"),
            "These are folders or cannot be read, and are not attached:\n%1")
            .arg(refused.join(u'\n')));
}

void CreateIssuePresenter::removePendingFile(int index)
{
    // An index outside the list removes nothing, but the view is still reloaded, which brings a
    // stale list back in step.
    if (index >= 0 && index < m_pendingFiles.size())
        m_pendingFiles.removeAt(index);
    if (CreateIssueViewControllerProtocol *view = viewController())
        view->reloadAttachments();
}

// MARK: - Submission

QList<int> CreateIssuePresenter::missingRequiredRows() const
{
    QList<int> rows;
    Issue *draft = issue();
    if (!draft)
        return rows;
    // The fixed numbers follow the order of the cells: summary 0, project 2, and issue type 3 once
    // its row has been added.
    if (draft->summary().isEmpty())
        rows.append(0);
    if (!draft->project())
        rows.append(2);
    if (!draft->issueType())
        rows.append(3);
    for (const auto &editor : m_customFieldInputPresenters) {
        CustomField *field = editor->customField();
        if (!field || !field->isRequired() || !editor->issueField())
            continue;
        // A required field the user cleared is as missing as one never filled.
        if (!isEmptyValue(m_pendingFields.value(*editor->issueField())))
            continue;
        // The row is looked up in m_cells because the number of a custom field depends on the
        // type. If the second of two required fields is empty, the row is 5.
        const int row = int(m_cells.indexOf(CreateIssueCellType::field(field)));
        if (row >= 0)
            rows.append(row);
    }
    return rows;
}

void CreateIssuePresenter::createIssue()
{
    Issue *draft = issue();
    // A second call while one is running, or after the site has made the issue, would make the
    // issue twice.
    if (!draft || m_isSubmitting || m_createdOnSite)
        return;
    // Text typed into a field but not confirmed yet counts. A field the user never filled
    // stays out of the request (an empty priority is refused, say); one that was filled and
    // then emptied is sent as cleared. Dates report their changes themselves.
    for (const auto &editor : std::as_const(m_customFieldInputPresenters)) {
        // Only token fields can hold typed text that they have not reported yet, so the other
        // kinds are skipped.
        if (editor->inputMode().kind != CustomFieldInputInputMode::Kind::tokenField || !editor->issueField())
            continue;
        CustomFieldInputViewControllerProtocol *controller = editor->viewController();
        if (!controller)
            continue;
        const IssueField field = *editor->issueField();
        // Asked before the editor takes the text, because that may store an empty value. A
        // priority left blank ends up with no entry, while one that was set and then emptied keeps
        // its cleared value and is sent.
        const bool wasFilled = m_pendingFields.contains(field);
        editor->valueDidChange(controller->currentValue());
        if (!wasFilled && isEmptyValue(m_pendingFields.value(field)))
            m_pendingFields.remove(field);
    }
    // Only keys that the form offers now are sent. Anything left in the pending values from
    // elsewhere is dropped, as are values whose editor has no key.
    QStringList allowed;
    for (const auto &editor : std::as_const(m_customFieldInputPresenters)) {
        if (editor->customField() && !editor->customField()->key().isNull())
            allowed.append(editor->customField()->key());
    }
    allowed << u"summary"_s << u"description"_s << u"project"_s << u"issuetype"_s;
    // erase returns the entry after the removed one, so the iterator is advanced by hand only when
    // an entry is kept.
    for (auto it = m_pendingFields.begin(); it != m_pendingFields.end();) {
        if (allowed.contains(it.key().key()))
            ++it;
        else
            it = m_pendingFields.erase(it);
    }
    // Checked after the typed text has been taken over, otherwise a required field filled but not
    // confirmed would be reported as missing.
    const QList<int> missing = missingRequiredRows();
    CreateIssueViewControllerProtocol *view = viewController();
    if (!missing.isEmpty()) {
        if (view)
            view->showMissingFields(missing);
        return;
    }
    if (!m_interactor)
        return;
    // Set before the interactor is called, so that an answer arriving within the call would not
    // have its reset of the flag overwritten.
    m_isSubmitting = true;
    // Errors of an earlier attempt must not be shown with this one.
    m_laterStepErrors.clear();
    if (view)
        view->setCreateButtonEnabled(false);
    m_interactor->createIssue(draft, m_pendingFields, m_pendingFiles);
}

void CreateIssuePresenter::noteStartingValues()
{
    // Stored without empty values, in the form that hasUnsavedChanges compares with. Files already
    // added by now count as part of the starting state.
    m_startingFields = filledFields(m_pendingFields);
    m_startingFiles = m_pendingFiles;
}

bool CreateIssuePresenter::hasUnsavedChanges() const
{
    Issue *draft = issue();
    // A draft that is no longer being created, or whose issue the site already has, leaves nothing
    // for the user to lose by closing.
    if (!draft || !draft->isBeingCreated() || m_createdOnSite)
        return false;
    // Only what the user changed since the form was filled counts: the values the form
    // opened with (a clone's, a sub-task's parent, the files it was opened for) are made
    // again as easily as the window was opened.
    return m_pendingFiles != m_startingFiles || filledFields(m_pendingFields) != m_startingFields;
}

void CreateIssuePresenter::containerWillClose()
{
    // The handlers that end a submission look at this flag: when it is set they clean up through
    // finishAfterClose and leave the view alone.
    m_windowClosed = true;
    if (CreateIssueViewControllerProtocol *view = viewController())
        view->closeMentionList();
    if (m_isSubmitting) {
        // The chain works on the draft: it stays, with this module, until the chain ends.
        m_keepAlive = shared_from_this();
        return;
    }
    finishAfterClose();
}

void CreateIssuePresenter::discardDraft()
{
    Issue *draft = issue();
    // An issue that is no longer being created is kept, and a draft in use by a running submission
    // must not be deleted under it.
    if (!draft || !draft->isBeingCreated() || !m_interactor || m_isSubmitting)
        return;
    if (CreateIssueLocalDataManagerInputProtocol *local = localDataManager())
        local->deleteDraft(draft);
}

void CreateIssuePresenter::deleteProjectFields()
{
    CreateIssueLocalDataManagerInputProtocol *local = localDataManager();
    for (const ObjectRef<CustomField> &field : std::as_const(m_projectFields)) {
        // A field may already be gone, in which case its reference is null and is skipped. The
        // list is cleared either way, so a second call does nothing.
        if (local && field.get())
            local->deleteProjectField(field.get());
    }
    m_projectFields.clear();
}

void CreateIssuePresenter::finishAfterClose()
{
    // The editors go first: they edit the fields deleted below.
    m_projectCustomFieldInputPresenter.reset();
    deleteProjectFields();
    // Needs m_isSubmitting to be false already, or the draft would be left behind; the handlers
    // clear the flag before they come here.
    discardDraft();
    // Saved after both deletions, so the fields and the draft leave the store together.
    if (CreateIssueLocalDataManagerInputProtocol *local = localDataManager())
        (void)local->saveMainContext();
    // Released on a later turn: the call that brought us here may still be running on it.
    if (auto kept = std::move(m_keepAlive))
        QTimer::singleShot(0, [kept] { });
}

void CreateIssuePresenter::notifyDelegate(Issue *created)
{
    // A delegate that came with a lifetime is not touched once that has expired, and
    // m_delegateGone is told of the issue instead. One that came without is called directly and
    // has to outlive this presenter.
    if (m_delegate && m_delegateHasLifetime && m_delegateLifetime.expired()) {
        if (m_delegateGone)
            m_delegateGone(created);
        return;
    }
    if (m_delegate)
        m_delegate->didCreateIssue(created);
}

void CreateIssuePresenter::didFail(Kind kind, const ZuvoDataKitError &error)
{
    CreateIssueViewControllerProtocol *view = viewController();
    // A failure of the creation itself or of the closing step ends the attempt. Any other step
    // runs after the issue was made, so its error waits in m_laterStepErrors for didCreateIssue.
    if (kind != Kind::createNewIssue && kind != Kind::completionAdaptor) {
        // The issue exists on the server: the error is shown once the chain has ended, and
        // the form is not offered again, which would make a second issue.
        m_laterStepErrors.append(error);
        return;
    }
    // Without an issue the later steps have nothing to work on, so the rest of the chain is
    // stopped.
    if (kind == Kind::createNewIssue && m_interactor)
        m_interactor->cancelAllOperations();
    // Cleared before finishAfterClose, whose discardDraft refuses to delete while a submission is
    // running.
    m_isSubmitting = false;
    if (m_windowClosed) {
        finishAfterClose();
        return;
    }
    if (view) {
        view->setCreateButtonEnabled(true);
        view->handle(error);
    }
}

CreateIssueViewControllerProtocol *CreateIssuePresenter::endSubmissionOnTheSite(
    Issue *parent, const std::function<void()> &tellDelegate)
{
    // Shared ending for an issue that exists on the site. A null result means that the window was
    // closed and the clean-up is done, so callers stop there.
    m_isSubmitting = false;
    // The parent's details fetch their sub-tasks anew, the new one among them.
    if (parent)
        NotificationCenter::defaultCenter().post(Notification::subtasksUpdated, nullptr, { { u"issueId"_s, parent->id() } });
    // The delegate is told before finishAfterClose, which may discard the draft and lets go of the
    // reference that kept this module alive.
    if (tellDelegate)
        tellDelegate();
    if (m_windowClosed) {
        finishAfterClose();
        return nullptr;
    }
    return viewController();
}

void CreateIssuePresenter::didCreateIssue(Issue *created, Kind kind)
{
    // Successes of single steps are passed over: the form ends only when the closing step reports
    // an issue.
    if (kind != Kind::completionAdaptor || !created)
        return;
    CreateIssueViewControllerProtocol *view = endSubmissionOnTheSite(created->parent(), [this, created] {
        notifyDelegate(created);
    });
    if (!view)
        return;
    // With no errors collected from the later steps the window simply closes; otherwise it closes
    // after they have been shown.
    if (m_laterStepErrors.isEmpty()) {
        view->closeWindow();
        return;
    }
    QStringList messages;
    for (const ZuvoDataKitError &error : std::as_const(m_laterStepErrors))
        messages.append(error.description());
    // Several steps can fail for the same reason: two uploads refused with the same message are
    // shown as one paragraph.
    messages.removeDuplicates();
    //% "The issue was created, but not everything went with it"
    view->showErrorThenClose(ZuvoDataKitError::custom(
        localized(QT_TRID_NOOP("CreateIssuePresenter_created_with_errors"), "The issue was created, but not everything went with it"),
        messages.join(u"\n\n"_s)));
}

void CreateIssuePresenter::didCreateIssueNotKept(const QString &, const ZuvoDataKitError &error)
{
    // Set before anything else, so that createIssue refuses another attempt and hasUnsavedChanges
    // no longer asks to keep the form.
    m_createdOnSite = true;
    Issue *draft = issue();
    // Shown, then the window closes: the draft goes with it, and the form is never offered
    // again for an issue the site has.
    CreateIssueViewControllerProtocol *view = endSubmissionOnTheSite(draft ? draft->parent() : nullptr, {});
    if (!view)
        return;
    // With no files chosen the error is shown unchanged; otherwise a paragraph about the
    // attachments is added to it under the same title.
    if (m_pendingFiles.isEmpty())
        return view->showErrorThenClose(error);
    //% "Its attachments were not added: add them to it once it shows here."
    view->showErrorThenClose(ZuvoDataKitError::custom(error.title(),
        error.description() + u"\n\n"_s
            + localized(QT_TRID_NOOP("CreateIssuePresenter_attachments_not_added"),
                "Its attachments were not added: add them to it once it shows here.")));
}

void CreateIssuePresenter::createMetaDidLoad(qint64 projectId, const std::optional<ZuvoDataKitError> &error)
{
    Issue *draft = issue();
    // The user may have chosen another project meanwhile.
    if (!draft || !draft->project() || draft->project()->id() != projectId)
        return;
    if (error) {
        // The project was put back on the draft only to wait for this answer, so on failure it is
        // cleared and the form returns to its default rows.
        forgetProject();
        m_cells = defaultCells();
        if (CreateIssueViewControllerProtocol *view = viewController()) {
            view->reloadRows();
            view->resizeWindowToFitRows();
            view->handle(*error);
        }
        return;
    }
    // The project chosen again fills the form as it would have at the start: when nothing
    // was changed yet, that is still the form's starting state.
    const bool untouched = !hasUnsavedChanges();
    // Whether the form was untouched has to be settled before this point, because choosing the
    // project adds pending values that would look like the user's changes.
    const auto &editor = m_projectCustomFieldInputPresenter;
    // Goes through projectDidChange once more. If the metadata still offers no issue type, the id
    // is already in m_createMetaRequested, so the user gets an error rather than another request.
    if (editor && editor->customField() && editor->issueField())
        valueDidChange(editor->customField(), optionValue(projectId), *editor->issueField());
    if (untouched)
        noteStartingValues();
}

// MARK: - Mentions

bool CreateIssuePresenter::hasMentionSuggestions() const
{
    CreateIssueLocalDataManagerInputProtocol *local = localDataManager();
    if (!local || !m_listPresenter)
        return false;
    const auto users = local->fetchUsers();
    // Users that could not be fetched, an empty set of users and a list with nothing left to show
    // all mean no suggestions.
    return users && !users->isEmpty() && !m_listPresenter->isEmpty();
}

void CreateIssuePresenter::showMentionSuggestions(const std::optional<QString> &query)
{
    CreateIssueLocalDataManagerInputProtocol *local = localDataManager();
    if (!local || !m_listPresenter)
        return;
    const auto users = local->fetchUsers();
    if (!users)
        return;
    CreateIssueRemoteDataManagerInputProtocol *remote = m_interactor ? m_interactor->remoteDataManager() : nullptr;
    const auto client = remote ? remote->jiraAPIClient() : nullptr;
    const auto accounts = client ? client->accountManager() : nullptr;
    const std::optional<AccountType> type = accounts ? accounts->currentAccountType() : std::nullopt;
    // An account type that cannot be found out, because one of the objects on the way to it is
    // absent, counts as cloud.
    const bool isCloud = !type || *type == AccountType::cloud;
    if (ListViewControllerProtocol *list = m_listPresenter->viewController())
        list->setSearchEnabled(false);
    // The list is filled with all users first and then narrowed by the search below. Without a
    // query the search text is empty.
    m_listPresenter->show(makeUserListItems(isCloud, *users),
        IssueField(rawValue(IssueFieldNonUpdatableKey::mentionInDescription), IssueField::IssueFieldValueType::string()));
    searchTextDidChange(query.value_or(QString()), IssueField(rawValue(IssueFieldNonUpdatableKey::mentionInDescription),
                                                       IssueField::IssueFieldValueType::string()));
}

void CreateIssuePresenter::didSelect(const Listable &item, const IssueField &)
{
    const QVariant object = item.object();
    // Only an item that carries a string can be inserted as a mention; others are ignored and the
    // list stays open.
    if (object.metaType().id() != QMetaType::QString)
        return;
    if (CreateIssueViewControllerProtocol *view = viewController()) {
        // Row 1 is the description in defaultCells, the one text whose model has mentions turned
        // on.
        view->insertMention(object.toString(), 1);
        view->closeMentionList();
    }
}
