#pragma once

class Issue;
class IssueList;
class QObject;

// The issue list module as the central view holds it.
class IssueListPresenterProtocol
{
public:
    virtual ~IssueListPresenterProtocol() = default;

    virtual QObject *viewController() const = 0;
    // Shows the list's issues from the store.
    virtual void load(IssueList *issueList) = 0;
    virtual void reloadData(Issue *selectedIssue) = 0;
};
