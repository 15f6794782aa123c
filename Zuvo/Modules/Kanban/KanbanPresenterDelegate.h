#pragma once

#include <memory>

class KanbanMainWindowPresenterProtocol;

// The central view presenter, as the board and its columns reach it.
class KanbanPresenterDelegate
{
public:
    virtual ~KanbanPresenterDelegate() = default;

    // The window's presenter, while there is one.
    virtual std::shared_ptr<KanbanMainWindowPresenterProtocol> mainWindowPresenter() const = 0;
    // An incremental synchronisation of the board or project shown.
    virtual void syncShownBoardOrProject() = 0;

    // The backlog of the central view, while it has one: no row stays selected; its
    // issues are fetched and shown anew.
    virtual void deselectAllBacklogIssues() { }
    virtual void reloadBacklog() { }
};
