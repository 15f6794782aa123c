/*
 * Lets the issue detail drive a field editor module through its own editor interface, and carries
 * the module's reports back to the owner. The factory creates the module, wraps it in an adapter
 * and, for editable fields, makes that adapter the module's delegate. The owner is locked anew for
 * each call, so once it is gone reports are dropped and the edited issue is null.
 */
#include "Modules/IssueDetail/Views/IssueDetailFieldEditorAdapter.h"

#include "Modules/CustomFieldInput/Views/CustomFieldInputWireframe.h"

IssueDetailFieldEditorAdapter::IssueDetailFieldEditorAdapter(
    std::shared_ptr<CustomFieldInputPresenterProtocol> editor, std::weak_ptr<IssueDetailFieldEditorDelegate> owner)
    : m_editor(std::move(editor)), m_owner(std::move(owner))
{
    // A null editor is accepted, which is why the getters below test for one and fall back to an
    // empty title, no field or no view.
    if (m_editor)
        m_editor->setStyle(CustomFieldInputStyle::topLabel(CustomFieldInputStyle::LabelColor::textSecondary, 13, false));
}

QString IssueDetailFieldEditorAdapter::title() const
{
    return m_editor ? m_editor->title() : QString();
}

std::optional<IssueField> IssueDetailFieldEditorAdapter::issueField() const
{
    return m_editor ? m_editor->issueField() : std::nullopt;
}

QObject *IssueDetailFieldEditorAdapter::view() const
{
    return m_editor ? m_editor->viewControllerObject() : nullptr;
}

// Reads the value now in the view and gives it to the module's presenter. Without an editor, a
// view controller or an issue field it does nothing.
void IssueDetailFieldEditorAdapter::commitCurrentValue()
{
    // Only a value that differs from the issue's becomes an edit.
    if (m_editor && m_editor->viewController() && m_editor->issueField())
        m_editor->valueDidChangeIfNeeded(m_editor->viewController()->currentValue());
}

Issue *IssueDetailFieldEditorAdapter::editedIssue()
{
    const auto owner = m_owner.lock();
    return owner ? owner->editedIssue() : nullptr;
}

void IssueDetailFieldEditorAdapter::customFieldInputDidBeginEditing(CustomField *customField)
{
    if (const auto owner = m_owner.lock())
        owner->customFieldInputDidBeginEditing(customField);
}

// The module's own presenter argument is dropped and the adapter passes itself, since the owner
// knows editors as IssueDetailFieldEditor.
void IssueDetailFieldEditorAdapter::customFieldInputDidChangeValue(
    CustomField *customField, const QVariant &value, const IssueField &issueField, CustomFieldInputPresenterProtocol *)
{
    if (const auto owner = m_owner.lock())
        owner->customFieldInputDidChangeValue(customField, value, issueField, this);
}

IssueDetailFieldEditorAdapter::Factory::Factory(std::shared_ptr<JiraAPIClientProtocol> client, ImageLoader *images)
    : m_client(std::move(client)), m_images(images)
{
}

std::shared_ptr<IssueDetailFieldEditor> IssueDetailFieldEditorAdapter::Factory::makeEditor(
    CustomField *customField, Issue *issue, std::weak_ptr<IssueDetailFieldEditorDelegate> delegate)
{
    auto editor = CustomFieldInputWireframe::createModule(customField, issue, m_client, m_images);
    // A failed result and a successful one holding null both end as nullptr, so callers have a
    // single case to test.
    if (!editor.ok() || !editor.value())
        return nullptr;
    auto adapter = std::make_shared<IssueDetailFieldEditorAdapter>(editor.value(), std::move(delegate));
    // The link back needs a finished adapter, so it comes after make_shared; without it the
    // adapter would receive no edits to pass on.
    editor.value()->setDelegate(adapter);
    return adapter;
}

std::shared_ptr<IssueDetailFieldEditor> IssueDetailFieldEditorAdapter::Factory::makePlainEditor(
    const QString &title, const QString &value)
{
    auto editor = CustomFieldInputWireframe::createPlainModule(title, value, m_client, m_images);
    if (!editor)
        return nullptr;
    // The owner stays empty and no delegate is set, so this adapter has nobody to report to.
    return std::make_shared<IssueDetailFieldEditorAdapter>(editor, std::weak_ptr<IssueDetailFieldEditorDelegate>());
}
