/*
 * Decides from a snapshot of the application's state whether a kind of command can run. Single
 * kinds are tested by name and the rest by ranges of their number, so both the numbering of the
 * enum and the order of the tests matter.
 */
#include "Services/MenuActionKind.h"

#include "Services/MenuContext.h"

bool isMenuActionEnabled(MenuActionKind kind, const MenuContext &context)
{
    const int value = static_cast<int>(kind);
    const bool mainWindow = context.isMainWindowKey();
    if (kind == MenuActionKind::signedIn)
        return context.hasCurrentAccount;
    if (kind == MenuActionKind::mainWindowOrIssueDetail)
        return mainWindow || context.showsIssueDetail;
    if (kind == MenuActionKind::always)
        return true;
    if (kind == MenuActionKind::newSprint)
        return mainWindow && context.showsBoard() && context.boardHasSprintsEnabled;
    if (value >= 4 && value <= 13)
        return mainWindow;
    if (value >= 14 && value <= 16)
        return mainWindow && context.showsBoard();
    if (value >= 17 && value <= 20)
        return mainWindow && context.hasMainViewPresenter && context.viewMode != MenuContext::ViewMode::none;
    // Without the time-tracking row Log Time would have no form to open.
    if (kind == MenuActionKind::logTime)
        return context.showsIssueDetail && context.showsTimeTracking;
    // Log Time is 25 and lies inside this range, so its stricter test has to come first. The main
    // window is not required here: an issue window showing a detail is enough.
    if (value >= 21 && value <= 36)
        return context.showsIssueDetail;
    return false;
}
