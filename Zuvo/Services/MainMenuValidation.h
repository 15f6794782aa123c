#pragma once

#include "Services/MenuActionKind.h"
#include "Services/MenuTitle.h"

#include <optional>

class MainMenuControllerDelegate;
struct MenuContext;

// How each menu item is shown before its menu opens, decided by the item's tag.
namespace MainMenuValidation {

// Tags the code itself gives meaning to.
inline constexpr int boardViewTag = 4;
inline constexpr int backlogViewTag = 5;
inline constexpr int quickFiltersTag = 7;
inline constexpr int notificationsTag = 8;
inline constexpr int issueDetailTag = 9;
inline constexpr int sidebarTag = 10;
inline constexpr int boardColumnsTag = 11;
inline constexpr int toolbarTag = 34;

struct ItemState
{
    bool enabled = true;
    // The title to set first, for the show/hide items.
    std::optional<MenuTitle> title;

    bool operator==(const ItemState &other) const = default;
};

// The kind a tag is judged by; none for the tags decided here (4, 5, 11) and for tags
// that are always enabled (0, and above 37).
std::optional<MenuActionKind> kindForTag(int tag);

// The item's state: titles from the key main window's state (the show variant, and
// "minimise" for the toolbar, without one or without a delegate), enabled from the
// delegate's judgement of the tag's kind (enabled without a delegate), the two view
// segments from the key main window (disabled without a delegate), and the board columns
// item from its submenu.
ItemState validate(int tag, MainMenuControllerDelegate *delegate, const MenuContext &context, int submenuItemCount);

} // namespace MainMenuValidation
