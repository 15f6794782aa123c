#pragma once

class Board;
class IssueList;
class Project;

// What the sidebar tells the window that hosts it (the main window presenter).
class SidebarPresenterDelegate
{
public:
    virtual ~SidebarPresenterDelegate() = default;

    // Shows the window's loader: true sets its use count to one, false adds one. The
    // sidebar always passes false, and balances every call with one hideLoading().
    virtual void setLoading(bool resetCounter) = 0;
    virtual void hideLoading() = 0;
    // The tree has been loaded (from the store, or after a synchronisation).
    virtual void sidebarDidLoad() = 0;
    // A row was clicked; isFavorite is the clicked node's own flag.
    virtual void sidebarDidSelectBoard(Board *board, bool isFavorite) = 0;
    virtual void sidebarDidSelectProject(Project *project, bool isFavorite) = 0;
    virtual void sidebarDidSelectIssueList(IssueList *issueList) = 0;
    // The user asked for a new issue list: the window opens the query builder, and saves
    // the query with SidebarPresenterProtocol::createIssueList.
    virtual void sidebarDidRequestNewIssueList() = 0;
};
