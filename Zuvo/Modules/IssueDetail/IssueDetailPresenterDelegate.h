#pragma once

#include <QString>

class Issue;

// What an issue detail reports upward; the application delegate answers it for issue
// windows, the main window for its detail pane.
class IssueDetailPresenterDelegate
{
public:
    virtual ~IssueDetailPresenterDelegate() = default;

    virtual void openIssue(Issue *issue) = 0;
    virtual void openIssueInNewWindow(Issue *issue) = 0;
    virtual void showLoader(bool resetCounter) = 0;
    virtual void hideLoader() = 0;
    virtual void issueDidUpdate(Issue *issue) = 0;
    virtual void createSubtask(Issue *draft) = 0;
    virtual void cloneIssue(Issue *draft) = 0;
    // The site deleted the issue of that id and key; the store may have let it go already.
    virtual void issueDidDelete(qint64 issueId, const QString &issueKey) = 0;
};
