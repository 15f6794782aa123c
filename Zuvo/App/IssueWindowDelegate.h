#pragma once

#include "Modules/IssueDetail/IssueDetailPresenterDelegate.h"

#include <functional>

class MainWindowWireframe;

// What the issue details of issue windows report: the application answers them, since an
// issue window belongs to no main window.
class IssueWindowDelegate final : public IssueDetailPresenterDelegate
{
public:
    explicit IssueWindowDelegate(std::function<MainWindowWireframe *()> wireframe);

    void openIssue(Issue *issue) override;
    void openIssueInNewWindow(Issue *issue) override;
    void showLoader(bool resetCounter) override;
    void hideLoader() override;
    void issueDidUpdate(Issue *issue) override;
    void createSubtask(Issue *draft) override;
    void cloneIssue(Issue *draft) override;
    // Closes the issue's window and has every main window let go of the issue, whichever
    // window is active.
    void issueDidDelete(qint64 issueId, const QString &issueKey) override;

private:
    std::function<MainWindowWireframe *()> m_wireframe;
};
