#pragma once

#include "Conversion/IssueField.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class CustomField;
class Issue;
class QObject;

// One field editor of the details row as the issue detail holds it: a module of the field
// editors, kept alive here while its view is shown.
class IssueDetailFieldEditor
{
public:
    virtual ~IssueDetailFieldEditor() = default;

    virtual QString title() const = 0;
    // The field the editor's values are for; none for a read-only row.
    virtual std::optional<IssueField> issueField() const = 0;
    // The editor's view (a widget), owned by the editor.
    virtual QObject *view() const = 0;
    // Reports a value typed but not yet committed, the way the editor reports values.
    virtual void commitCurrentValue() = 0;
};

// What a field editor reports to the issue detail.
class IssueDetailFieldEditorDelegate
{
public:
    virtual ~IssueDetailFieldEditorDelegate() = default;

    virtual Issue *editedIssue() const = 0;
    // The user is typing in an editor.
    virtual void customFieldInputDidBeginEditing(CustomField *customField) = 0;
    // An editor committed a value (an invalid QVariant for none).
    virtual void customFieldInputDidChangeValue(CustomField *customField, const QVariant &value,
        const IssueField &issueField, IssueDetailFieldEditor *editor) = 0;
};

// How the issue detail makes its field editors.
class IssueDetailFieldEditorFactory
{
public:
    virtual ~IssueDetailFieldEditorFactory() = default;

    // The editor of one field of the issue; none when the field cannot be edited.
    virtual std::shared_ptr<IssueDetailFieldEditor> makeEditor(
        CustomField *customField, Issue *issue, std::weak_ptr<IssueDetailFieldEditorDelegate> delegate) = 0;
    // A read-only row of a title and a text.
    virtual std::shared_ptr<IssueDetailFieldEditor> makePlainEditor(const QString &title, const QString &value) = 0;
};
