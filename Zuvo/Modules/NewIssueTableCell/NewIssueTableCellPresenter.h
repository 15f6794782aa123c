#pragma once

#include "Conversion/IssueField.h"
#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellPresenterProtocol.h"
#include "Modules/NewIssueTableCell/NewIssueTableCellProtocols.h"
#include "Persistence/ObjectRef.h"

#include <QHash>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class NewIssueTableCellPresenterDelegate;

// The inline new-issue row of a board column or the backlog: a summary, a project, an issue
// type and one editor per required field of the two (by name from Z to A). It keeps what is
// entered as pending values and hands them to its delegate, which creates the issue; it
// talks to no server itself. The same module serves every new row of its owner.
class NewIssueTableCellPresenter final : public NewIssueTableCellPresenterProtocol,
                                         public NewIssueTableCellInteractorOutputProtocol,
                                         public CustomFieldInputPresenterDelegate,
                                         public std::enable_shared_from_this<NewIssueTableCellPresenter>
{
public:
    using Fields = QHash<IssueField, QVariant>;
    // Usage events by name ("Create new issue").
    using EventTracker = std::function<void(const QString &eventName)>;

    explicit NewIssueTableCellPresenter(EventTracker track = {});
    ~NewIssueTableCellPresenter() override;

    void setViewController(NewIssueTableCellViewControllerProtocol *viewController, QObject *object);
    NewIssueTableCellViewControllerProtocol *rowViewController() const;
    void setInteractor(std::shared_ptr<NewIssueTableCellInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    void setWireframe(std::shared_ptr<NewIssueTableCellWireframeProtocol> wireframe)
    {
        m_wireframe = std::move(wireframe);
    }
    std::shared_ptr<NewIssueTableCellPresenterDelegate> delegate() const { return m_delegate.lock(); }

    // NewIssueTableCellPresenterProtocol
    void setDelegate(const std::weak_ptr<NewIssueTableCellPresenterDelegate> &delegate) override
    {
        m_delegate = delegate;
    }
    void configure(Issue *pendingIssue, const std::optional<QList<Project *>> &projects) override;
    void showProgress(bool show) override;
    QObject *viewController() const override { return m_viewControllerObject; }
    void focusSummary() override;

    // What the row shows and holds.
    Issue *issue() const { return m_issue.get(); }
    const std::optional<QList<Project *>> &projects() const { return m_projects; }
    const Fields &pendingFields() const { return m_pendingFields; }
    const QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> &customFieldInputPresenters() const
    {
        return m_customFieldInputPresenters;
    }
    const std::shared_ptr<CustomFieldInputPresenterProtocol> &projectCustomFieldInputPresenter() const
    {
        return m_projectCustomFieldInputPresenter;
    }
    const std::shared_ptr<CustomFieldInputPresenterProtocol> &issueTypeCustomFieldInputPresenter() const
    {
        return m_issueTypeCustomFieldInputPresenter;
    }

    // From the view controller.
    void summaryDidChange(const QString &text);
    void createIssue();
    void cancel();

    // CustomFieldInputPresenterDelegate
    Issue *editedIssue() override { return issue(); }
    void customFieldInputDidBeginEditing(CustomField *) override { }
    void customFieldInputDidChangeValue(CustomField *customField, const QVariant &value,
        const IssueField &issueField, CustomFieldInputPresenterProtocol *presenter) override;
    void fieldValueDidChange(CustomField *customField, const QVariant &value, const IssueField &issueField);

private:
    std::shared_ptr<CustomFieldInputPresenterProtocol> makeEditor(CustomField *customField);
    void makeProjectEditor();
    bool makeIssueTypeEditor(Project *project);
    QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> makeFieldEditors(const QList<CustomField *> &fields);
    void addEditorView(const std::shared_ptr<CustomFieldInputPresenterProtocol> &editor);
    void showOnly(const QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> &editors);
    void heightDidChange();
    void issueTypeDidChange(const QVariant &value, const IssueField &issueField);
    void projectDidChange(const QVariant &value, const IssueField &issueField);
    // The issue type's fields and values, and the issue type itself, leave the row.
    void forgetIssueType();
    void storeValue(const QVariant &value, const IssueField &issueField);
    void deleteProjectField();

    QPointer<QObject> m_viewControllerObject;
    NewIssueTableCellViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<NewIssueTableCellInteractorInputProtocol> m_interactor;
    std::shared_ptr<NewIssueTableCellWireframeProtocol> m_wireframe;
    std::weak_ptr<NewIssueTableCellPresenterDelegate> m_delegate;
    EventTracker m_track;
    QList<std::shared_ptr<CustomFieldInputPresenterProtocol>> m_customFieldInputPresenters;
    std::shared_ptr<CustomFieldInputPresenterProtocol> m_projectCustomFieldInputPresenter;
    std::shared_ptr<CustomFieldInputPresenterProtocol> m_issueTypeCustomFieldInputPresenter;
    ObjectRef<Issue> m_issue;
    std::optional<QList<Project *>> m_projects;
    Fields m_pendingFields;
    // The project editor's own field, deleted when it is replaced and when the row goes.
    ObjectRef<CustomField> m_projectField;
};
