/*
 * Declares the two-sided bridge between a field editor module and the issue detail. Requests go
 * down through the shared editor pointer, and reports come up through the delegate overrides to a
 * weakly held owner. The adapter therefore keeps its editor alive but never its owner. The nested
 * factory holds what new modules need and returns adapters as plain IssueDetailFieldEditor
 * pointers.
 */
#pragma once

#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"
#include "Modules/IssueDetail/IssueDetailFieldEditor.h"

#include <memory>

class ImageLoader;

// The field editors of the details row: modules of the field editors, styled with the
// title above the value, reporting to the issue detail's presenter.
class IssueDetailFieldEditorAdapter final : public IssueDetailFieldEditor,
                                            public CustomFieldInputPresenterDelegate,
                                            public std::enable_shared_from_this<IssueDetailFieldEditorAdapter>
{
public:
    IssueDetailFieldEditorAdapter(std::shared_ptr<CustomFieldInputPresenterProtocol> editor,
        std::weak_ptr<IssueDetailFieldEditorDelegate> owner);

    // Lent, not handed over: the pointer may be null and is kept valid only by the adapter's own
    // share.
    CustomFieldInputPresenterProtocol *editor() const { return m_editor.get(); }

    // IssueDetailFieldEditor
    QString title() const override;
    std::optional<IssueField> issueField() const override;
    QObject *view() const override;
    void commitCurrentValue() override;

    // CustomFieldInputPresenterDelegate
    Issue *editedIssue() override;
    void customFieldInputDidBeginEditing(CustomField *customField) override;
    void customFieldInputDidChangeValue(CustomField *customField, const QVariant &value, const IssueField &issueField,
        CustomFieldInputPresenterProtocol *presenter) override;

    // Makes the editors through the field editors' wireframe.
    class Factory final : public IssueDetailFieldEditorFactory
    {
    public:
        Factory(std::shared_ptr<JiraAPIClientProtocol> client, ImageLoader *images);
        std::shared_ptr<IssueDetailFieldEditor> makeEditor(
            CustomField *customField, Issue *issue, std::weak_ptr<IssueDetailFieldEditorDelegate> delegate) override;
        std::shared_ptr<IssueDetailFieldEditor> makePlainEditor(const QString &title, const QString &value) override;

    private:
        std::shared_ptr<JiraAPIClientProtocol> m_client;
        // Borrowed: the factory never deletes the loader, so it must live for as long as editors
        // are made.
        ImageLoader *m_images = nullptr;
    };

private:
    std::shared_ptr<CustomFieldInputPresenterProtocol> m_editor;
    // Weak, so an owner that holds its editors does not form a cycle with them.
    std::weak_ptr<IssueDetailFieldEditorDelegate> m_owner;
};
