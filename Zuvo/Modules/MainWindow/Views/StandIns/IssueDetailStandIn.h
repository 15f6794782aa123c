#pragma once

#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

// Stands in for the issue detail module until it is built: one read-only view of the
// issue's summary, fields, description and comments, read from the store, so that a
// selected issue can be seen in the detail pane and in issue windows.
class IssueDetailStandIn final : public IssueDetailPresenterProtocol
{
public:
    IssueDetailStandIn();
    ~IssueDetailStandIn() override;

    QObject *viewController() const override;
    Issue *issue() const override { return m_issue; }
    IssueDetailPresenterDelegate *delegate() const override { return m_delegate; }
    void setDelegate(IssueDetailPresenterDelegate *delegate) override { m_delegate = delegate; }

    void setIssue(Issue *issue) override;
    void showEvent(Event *event) override;
    bool allCustomFieldsAreVisible() const override { return false; }
    void showAllFields() override { rebuild(); }
    void reloadAllCells() override { rebuild(); }

    void assignToMe() override { }
    void toggleFlag() override { }
    void toggleWatch() override { }
    void createSubtask() override { }
    void cloneIssue() override { }
    void refresh(bool) override { rebuild(); }
    std::optional<QString> clipboardText() const override;
    std::optional<QUrl> issueWebURL() const override { return std::nullopt; }
    void showAssigneePickerFromMenu() override { }
    void showAddWorklogFromMenu() override { }
    void focusCommentField() override { }
    void showAddAttachmentPanel() override { }
    void showDeleteIssueAlert() override { }

    bool hasUnsavedChanges() const override { return false; }
    void containerWillClose() override { }

private:
    void rebuild();

    QPointer<QWidget> m_view;
    QLabel *m_content = nullptr;
    Issue *m_issue = nullptr;
    IssueDetailPresenterDelegate *m_delegate = nullptr;
};
