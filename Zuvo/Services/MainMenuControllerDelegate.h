#pragma once

#include "Services/MenuActionKind.h"

class IssueDetailPresenterProtocol;

// The handlers behind the main menu's commands and the two global shortcuts, and the
// judgement of which commands can run. The application delegate implements it.
class MainMenuControllerDelegate
{
public:
    virtual ~MainMenuControllerDelegate() = default;

    virtual void showSmartbar() = 0;
    virtual void createIssueInNewWindow() = 0;
    virtual void newWindow() = 0;
    virtual void newTab() = 0;
    virtual bool isMenuActionEnabled(MenuActionKind kind) = 0;
    // The issue detail of the key window: the main window's current one, or the issue
    // window's; none otherwise.
    virtual IssueDetailPresenterProtocol *keyWindowIssueDetailPresenter() = 0;
    virtual void minimiseToolbar() = 0;
    virtual void expandToolbar() = 0;
    virtual void showQuickFilters() = 0;
    virtual void hideQuickFilters() = 0;
    virtual void synchronizeBoardsAndProjects() = 0;
    virtual void deepSynchronizeCurrentView() = 0;
    virtual void synchronizeCurrentView() = 0;
    virtual void collapseAllBacklog() = 0;
    virtual void expandAllBacklog() = 0;
    virtual void deleteIssue() = 0;
    virtual void viewOnWebsite() = 0;
    virtual void copyMetadata() = 0;
    virtual void copyURL() = 0;
    virtual void copyIdentifier() = 0;
    virtual void boardView() = 0;
    virtual void backlogView() = 0;
    virtual void newSprint() = 0;
    virtual void newList() = 0;
    virtual void newQuickFilter() = 0;
};
