/*
 * Maps a menu item's integer tag to the state the item is shown in. validate first settles what
 * the tag alone decides: the show/hide items get a title from the context and go on, while the
 * board view, backlog view and board columns items are decided on the spot and return. The rest go
 * through kindForTag, and the delegate judges the kind that comes back. Nothing is kept between
 * calls, so the result depends only on the arguments and the delegate's answer.
 */
#include "Services/MainMenuValidation.h"

#include "Services/MainMenuControllerDelegate.h"
#include "Services/MenuContext.h"

namespace MainMenuValidation {

std::optional<MenuActionKind> kindForTag(int tag)
{
    switch (tag) {
    case 1: return MenuActionKind::signedIn;
    case 2: return MenuActionKind::mainWindowOrIssueDetail;
    case 3: return MenuActionKind::always;
    case 6: return MenuActionKind::find;
    case quickFiltersTag: return MenuActionKind::quickFilters;
    case notificationsTag: return MenuActionKind::eventsPane;
    case issueDetailTag: return MenuActionKind::issueDetailPane;
    case sidebarTag: return MenuActionKind::sidebar;
    case toolbarTag: return MenuActionKind::toolbar;
    case 35: return MenuActionKind::newSprint;
    case 36: return MenuActionKind::newTab;
    case 37: return MenuActionKind::newListOrQuickFilter;
    default: break;
    }
    // Tags 12 to 33 map by offset onto kinds 15 to 36, so tag 22 gives 25, logTime. Renumbering
    // either side shifts the whole run, and the cast itself checks nothing.
    if (tag >= 12 && tag <= 33)
        return static_cast<MenuActionKind>(tag + 3);
    return std::nullopt;
}

ItemState validate(int tag, MainMenuControllerDelegate *delegate, const MenuContext &context, int submenuItemCount)
{
    // Without a delegate the main window counts as not key, which gives the fallback titles and
    // disables both view segments.
    const bool mainWindow = delegate && context.isMainWindowKey();
    ItemState state;
    switch (tag) {
    case quickFiltersTag:
        state.title = mainWindow && context.quickFiltersBarVisible ? MenuTitle::hideQuickFilters
                                                                   : MenuTitle::showQuickFilters;
        break;
    case notificationsTag:
        state.title = mainWindow && context.eventsPaneVisible ? MenuTitle::hideNotifications
                                                              : MenuTitle::showNotifications;
        break;
    case issueDetailTag:
        state.title = mainWindow && context.issueDetailPaneVisible ? MenuTitle::hideIssueDetail
                                                                   : MenuTitle::showIssueDetail;
        break;
    case sidebarTag:
        state.title = mainWindow && context.sidebarVisible ? MenuTitle::hideSidebar : MenuTitle::showSidebar;
        break;
    case toolbarTag:
        state.title = mainWindow && context.toolbarIconOnly ? MenuTitle::expandToolbar : MenuTitle::minimiseToolbar;
        break;
    case boardViewTag:
        state.enabled = mainWindow && context.boardSegmentEnabled;
        return state;
    case backlogViewTag:
        state.enabled = mainWindow && context.backlogSegmentEnabled;
        return state;
    case boardColumnsTag:
        state.enabled = submenuItemCount > 0;
        return state;
    default:
        break;
    }
    // A tag without a kind keeps the default, enabled. The show/hide items arrive here too, with
    // their title already set.
    if (const std::optional<MenuActionKind> kind = kindForTag(tag))
        state.enabled = delegate ? delegate->isMenuActionEnabled(*kind) : true;
    return state;
}

} // namespace MainMenuValidation
