/*
 * Drives the inline new-issue row: it builds the editors, keeps the entered values in
 * m_pendingFields and mirrors summary, project, issue type and parent on the pending issue. Editor
 * changes arrive in fieldValueDidChange, which hands a project or issue-type choice to its own
 * step; that step rebuilds the editors depending on it. Other values go to storeValue. createIssue
 * gathers the values once more and passes them to the delegate. The interactor and the wireframe
 * must be set before configure, or no editor is built.
 */
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenter.h"

#include "Model/CustomField.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Modules/CreateIssue/CreateIssueFieldRules.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenterDelegate.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"

#include <QStringList>

using namespace Qt::StringLiterals;
using namespace CreateIssueFieldRules;

namespace {

IssueField systemField(const QString &key)
{
    return IssueField(key, IssueField::IssueFieldValueType::systemType());
}

} // namespace

NewIssueTableCellPresenter::NewIssueTableCellPresenter(EventTracker track)
    : m_track(std::move(track))
{ }

// The field and issue-type editors are released first, then deleteProjectField drops the project
// editor and its field, and the view goes last. If the view has already been destroyed elsewhere,
// the QPointer is null and the delete does nothing.
NewIssueTableCellPresenter::~NewIssueTableCellPresenter()
{
    m_customFieldInputPresenters.clear();
    m_issueTypeCustomFieldInputPresenter.reset();
    deleteProjectField();
    // The row's view goes with the module, wherever it was shown.
    delete m_viewControllerObject.data();
    traceDeinit("NewIssueTableCellPresenter");
}

// Both arguments stand for the same view controller: the interface pointer is for calls, the
// QObject for noticing its destruction.
void NewIssueTableCellPresenter::setViewController(NewIssueTableCellViewControllerProtocol *viewController, QObject *object)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
}

NewIssueTableCellViewControllerProtocol *NewIssueTableCellPresenter::rowViewController() const
{
    // m_viewController keeps its old address when the view is destroyed; the QPointer turns null
    // and so decides whether that address may be used.
    return m_viewControllerObject ? m_viewController : nullptr;
}

void NewIssueTableCellPresenter::showProgress(bool show)
{
    if (NewIssueTableCellViewControllerProtocol *view = rowViewController())
        view->showProgress(show);
}

void NewIssueTableCellPresenter::focusSummary()
{
    if (NewIssueTableCellViewControllerProtocol *view = rowViewController())
        view->focusSummary();
}

void NewIssueTableCellPresenter::heightDidChange()
{
    if (const auto owner = delegate())
        owner->newIssueTableCellDidChangeHeight();
}

void NewIssueTableCellPresenter::deleteProjectField()
{
    // The editor goes before the field it edits.
    m_projectCustomFieldInputPresenter.reset();
    // The qualified name is needed: inside the class, the plain name finds this member function,
    // which takes no argument.
    if (CustomField *field = m_projectField.get())
        CreateIssueFieldRules::deleteProjectField(field);
    m_projectField = ObjectRef<CustomField>();
}

// MARK: - Editors

std::shared_ptr<CustomFieldInputPresenterProtocol> NewIssueTableCellPresenter::makeEditor(CustomField *customField)
{
    // weak_from_this() gives a usable delegate only while a shared_ptr owns the presenter;
    // otherwise the editor would get an empty one.
    if (!m_wireframe || !customField)
        return nullptr;
    // A row is narrow: each editor's title is its placeholder.
    return preparedEditor(
        m_wireframe->makeFieldEditor(customField, issue()), CustomFieldInputStyle::placeholder(false), weak_from_this());
}

void NewIssueTableCellPresenter::addEditorView(const std::shared_ptr<CustomFieldInputPresenterProtocol> &editor)
{
    NewIssueTableCellViewControllerProtocol *view = rowViewController();
    if (view && editor && editor->viewControllerObject())
        view->addCustomFieldView(editor->viewControllerObject());
}

void NewIssueTableCellPresenter::showOnly(const QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> &editors)
{
    NewIssueTableCellViewControllerProtocol *view = rowViewController();
    if (!view)
        return;
    // Editors that are null or have no view are passed over, so callers may list an editor that
    // was never built.
    QList<QObject *> shown;
    for (const auto &editor : editors) {
        if (editor && editor->viewControllerObject())
            shown.append(editor->viewControllerObject());
    }
    view->setCustomFieldViews(shown);
}

void NewIssueTableCellPresenter::makeProjectEditor()
{
    NewIssueTableCellLocalDataManagerInputProtocol *local = m_interactor ? m_interactor->localDataManager() : nullptr;
    if (!local)
        return;
    // No project list and an empty one end alike: the local data manager returns no field and the
    // row has no project editor.
    CustomField *field = local->makeProjectCustomField(m_projects.value_or(QList<Project *>()));
    if (!field)
        return;
    // Kept even if makeEditor returns null below, so that deleteProjectField can still remove the
    // field.
    m_projectField = ObjectRef<CustomField>(field);
    m_projectCustomFieldInputPresenter = makeEditor(field);
    addEditorView(m_projectCustomFieldInputPresenter);
    heightDidChange();
}

bool NewIssueTableCellPresenter::makeIssueTypeEditor(Project *project)
{
    // False tells projectDidChange that the project has no issue-type field. A field whose editor
    // could not be built still gives true, which is why callers test the editor pointer too.
    CustomField *field = createMetaField(project, u"issuetype"_s);
    if (!field)
        return false;
    m_issueTypeCustomFieldInputPresenter = makeEditor(field);
    addEditorView(m_issueTypeCustomFieldInputPresenter);
    heightDidChange();
    return true;
}

QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> NewIssueTableCellPresenter::makeFieldEditors(
    const QList<CustomField *> &fields)
{
    QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> editors;
    for (CustomField *field : fields) {
        if (auto editor = makeEditor(field))
            editors.append(editor);
    }
    return editors;
}

// MARK: - The row

void NewIssueTableCellPresenter::configure(Issue *pendingIssue, const std::optional<QList<Project *>> &projects)
{
    m_pendingFields.clear();
    // A row that comes back (its column or backlog shown again) shows and sends what was
    // typed in it; a new issue's summary is empty.
    const QString summary = pendingIssue ? pendingIssue->summary() : QString();
    if (!summary.isEmpty())
        m_pendingFields.insert(IssueField(CustomFieldSystem::summary), summary);
    // The old editor views leave the row while their presenters still exist; then the presenters
    // go, then the project field. Only after that is the new issue taken on and a project editor
    // made for it.
    if (NewIssueTableCellViewControllerProtocol *view = rowViewController()) {
        view->setCustomFieldViews({});
        view->setSummaryText(summary);
    }
    m_customFieldInputPresenters.clear();
    m_issueTypeCustomFieldInputPresenter.reset();
    deleteProjectField();
    m_issue = ObjectRef<Issue>(pendingIssue);
    m_projects = projects;
    makeProjectEditor();
    if (!pendingIssue || !pendingIssue->project())
        return;
    // The issue type is chosen again once the project has been.
    const QString issueTypeName = pendingIssue->issueType() ? pendingIssue->issueType()->name() : QString();
    // This choice comes back through projectDidChange, which clears the issue's type and picks it
    // again if the new editor offers it. The type's name therefore had to be read beforehand.
    if (m_projectCustomFieldInputPresenter)
        m_projectCustomFieldInputPresenter->valueDidChange(QStringList { pendingIssue->project()->name() });
    // Runs only when the project's choice left the issue without a type, so a type already
    // restored is not chosen twice.
    if (!issueTypeName.isEmpty() && m_issueTypeCustomFieldInputPresenter && pendingIssue->project()
        && !pendingIssue->issueType())
        m_issueTypeCustomFieldInputPresenter->valueDidChange(QStringList { issueTypeName });
}

// The text also goes to the pending issue, from which configure reads it when the row comes back.
void NewIssueTableCellPresenter::summaryDidChange(const QString &text)
{
    heightDidChange();
    if (Issue *pending = issue())
        pending->setSummary(text);
    m_pendingFields.insert(IssueField(CustomFieldSystem::summary), text);
}

void NewIssueTableCellPresenter::createIssue()
{
    showProgress(true);
    // Takes each editor's current value again, so that one still being typed is not lost. Project
    // and issue type are skipped because their change clears the very list this loop runs over.
    for (const auto &editor : std::as_const(m_customFieldInputPresenters)) {
        CustomField *field = editor->customField();
        if (!field || field->system() == u"project"_s || field->system() == u"issuetype"_s
            || field->system() == u"parent"_s)
            continue;
        // An editor without a view holds nothing typed.
        if (CustomFieldInputViewControllerProtocol *controller = editor->viewController())
            editor->valueDidChange(controller->currentValue());
    }
    // Only values whose field has a place in the row are handed over. With one editor, for
    // duedate, the list is project, issuetype, summary and duedate, and a leftover priority entry
    // is erased.
    QStringList kept { u"project"_s, u"issuetype"_s, u"summary"_s };
    for (const auto &editor : std::as_const(m_customFieldInputPresenters)) {
        if (editor->customField())
            kept.append(editor->customField()->key());
    }
    // erase() returns the next entry, so the iterator is advanced by hand only for entries that
    // stay.
    for (auto it = m_pendingFields.begin(); it != m_pendingFields.end();) {
        if (kept.contains(it.key().key()))
            ++it;
        else
            it = m_pendingFields.erase(it);
    }
    if (m_track)
        m_track(u"Create new issue"_s);
    if (const auto owner = delegate())
        owner->newIssueTableCellDidCreate(m_pendingFields);
}

void NewIssueTableCellPresenter::cancel()
{
    if (const auto owner = delegate())
        owner->newIssueTableCellDidCancel();
}

// MARK: - Values

void NewIssueTableCellPresenter::customFieldInputDidChangeValue(CustomField *customField, const QVariant &value,
    const IssueField &issueField, CustomFieldInputPresenterProtocol *)
{
    fieldValueDidChange(customField, value, issueField);
}

void NewIssueTableCellPresenter::fieldValueDidChange(CustomField *customField, const QVariant &value,
    const IssueField &issueField)
{
    // No field, or one without a system name, gives nullopt, which matches none of the cases
    // below; the value then goes straight to storeValue.
    const std::optional<CustomFieldSystem> system
        = customField && !customField->system().isEmpty() ? customFieldSystem(customField->system()) : std::nullopt;
    if (system == CustomFieldSystem::issueType)
        return issueTypeDidChange(value, issueField);
    if (system == CustomFieldSystem::project)
        return projectDidChange(value, issueField);
    if (system == CustomFieldSystem::parent) {
        // A parent value that is not a string is ignored altogether: neither the issue nor the
        // pending values change.
        if (value.metaType().id() != QMetaType::QString)
            return;
        if (Issue *pending = issue()) {
            NewIssueTableCellLocalDataManagerInputProtocol *local
                = m_interactor ? m_interactor->localDataManager() : nullptr;
            ManagedObjectContext *context = local ? local->mainManagedObjectContext() : nullptr;
            Issue *parent = nullptr;
            if (context) {
                const auto found = Issue::find(value.toString(), *context, false);
                parent = found ? found.value() : nullptr;
            }
            // Null when the value finds no issue, which clears the issue's parent; the value
            // itself is still stored below.
            pending->setParent(parent);
        }
    }
    storeValue(value, issueField);
}

void NewIssueTableCellPresenter::forgetIssueType()
{
    // The editors tell which pending entries to remove, so they are read before the list is
    // cleared. Both callers have already taken the editor views out with showOnly.
    for (const auto &editor : std::as_const(m_customFieldInputPresenters)) {
        if (editor->issueField())
            m_pendingFields.remove(*editor->issueField());
    }
    m_customFieldInputPresenters.clear();
    m_pendingFields.remove(systemField(u"issuetype"_s));
    if (Issue *pending = issue())
        pending->setIssueType(nullptr);
}

void NewIssueTableCellPresenter::issueTypeDidChange(const QVariant &value, const IssueField &issueField)
{
    Issue *pending = issue();
    const std::optional<qint64> id = optionId(value);
    Project *project = pending ? pending->project() : nullptr;
    // The previous type's editors and values leave the row, whatever comes next.
    showOnly({ m_projectCustomFieldInputPresenter, m_issueTypeCustomFieldInputPresenter });
    forgetIssueType();
    // Without an option id or a project, the row keeps just its project and issue-type editors,
    // and the issue stays without a type.
    if (!id || !project) {
        heightDidChange();
        return;
    }
    QList<CustomField *> fields;
    // If type 3 is chosen, a required create field of this project and type 3 gets an editor; an
    // optional one, or one of type 5, does not.
    for (CustomField *field : project->customFields()) {
        if (field->isCreateMeta() && field->isRequired() && field->project() == project && field->issueType()
            && field->issueType()->id() == *id)
            fields.append(field);
    }
    // The first three have their own place in the row; the reporter gets no editor even where it
    // is required.
    static const QStringList never { u"summary"_s, u"project"_s, u"issuetype"_s, u"reporter"_s };
    fields.removeIf([](const CustomField *field) { return never.contains(field->key()); });
    sortByNameDescending(fields);
    heightDidChange();
    m_customFieldInputPresenters = makeFieldEditors(fields);
    for (const auto &editor : std::as_const(m_customFieldInputPresenters))
        addEditorView(editor);
    heightDidChange();
    // Stays null if the project's types do not include the id, and the issue then has no type.
    IssueType *issueType = nullptr;
    for (IssueType *candidate : project->issueTypes()) {
        if (candidate->id() == *id) {
            issueType = candidate;
            break;
        }
    }
    pending->setIssueType(issueType);
    // Has to come after forgetIssueType, which removes the issue-type entry.
    storeValue(value, issueField);
}

void NewIssueTableCellPresenter::projectDidChange(const QVariant &value, const IssueField &issueField)
{
    Issue *pending = issue();
    const std::optional<qint64> id = optionId(value);
    Project *project = nullptr;
    // The id must belong to one of the offered projects; any other choice counts as none.
    if (id && m_projects) {
        for (Project *candidate : std::as_const(*m_projects)) {
            if (candidate->id() == *id) {
                project = candidate;
                break;
            }
        }
    }
    // Read now, because forgetIssueType clears the type on the issue further down.
    const QString previousType = pending && pending->issueType() ? pending->issueType()->name() : QString();
    showOnly({ m_projectCustomFieldInputPresenter });
    m_issueTypeCustomFieldInputPresenter.reset();
    m_pendingFields.remove(systemField(u"project"_s));
    if (!pending || !project) {
        // Whatever the new choice, the old project's issue type and values are not sent with it.
        forgetIssueType();
        if (pending)
            pending->setProject(nullptr);
        heightDidChange();
        return;
    }
    pending->setProject(project);
    // The new issue-type editor shows the type the issue had until it is chosen again below.
    const bool hasIssueTypes = makeIssueTypeEditor(project);
    forgetIssueType();
    if (!hasIssueTypes) {
        // The project's pending entry was removed above and is not stored again, so the row is
        // back to no project chosen, with its project editor still there.
        pending->setProject(nullptr);
        if (NewIssueTableCellViewControllerProtocol *view = rowViewController()) {
            //% "The chosen project has no create metadata yet. Synchronise it and try again."
            view->handle(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                DataKitStrings::localized(QT_TRID_NOOP("NewIssueTableCellPresenter_error_no_create_meta"),
                    "The chosen project has no create metadata yet. Synchronise it and try again.")));
        }
        heightDidChange();
        return;
    }
    storeValue(value, issueField);
    // The copied shared_ptr keeps the editor alive during the call, even if the member is reset
    // meanwhile. If the issue was a Bug and the new project offers Bug, it is chosen again;
    // otherwise the type stays open.
    const auto typeEditor = m_issueTypeCustomFieldInputPresenter;
    if (typeEditor && !previousType.isEmpty() && offersOption(*typeEditor, previousType))
        typeEditor->valueDidChange(QStringList { previousType });
}

// A valid QVariant replaces the field's entry, even if it holds a null value; an invalid one
// removes the entry.
void NewIssueTableCellPresenter::storeValue(const QVariant &value, const IssueField &issueField)
{
    // A cleared editor's value stands: it is sent as null, never as the earlier value.
    if (value.isValid())
        m_pendingFields.insert(issueField, value);
    else
        m_pendingFields.remove(issueField);
}
