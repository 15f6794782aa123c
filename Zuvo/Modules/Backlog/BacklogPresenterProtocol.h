#pragma once

class Board;
class Issue;
class Project;
class QObject;

// The backlog module as the central view holds it.
class BacklogPresenterProtocol
{
public:
    virtual ~BacklogPresenterProtocol() = default;

    virtual QObject *viewController() const = 0;
    virtual void showBoard(Board *board) = 0;
    virtual void showProject(Project *project) = 0;
    // Fetches again and selects the issue, when one is given.
    virtual void reloadData(Issue *selectedIssue) = 0;

    // What the backlog shows: a board, a project, or neither.
    virtual Board *shownBoard() const = 0;
    virtual Project *shownProject() const = 0;
    // The issue being created inline in the backlog, if any.
    virtual Issue *newPendingIssue() const = 0;
};
