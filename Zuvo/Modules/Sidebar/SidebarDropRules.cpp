/*
 * Decides whether dragged nodes may be dropped on a target by running checks in a fixed order and
 * returning at the first that settles it, together with its rule. Checks for null and deleted
 * nodes come first because the later ones read the nodes.
 */
#include "Modules/Sidebar/SidebarDropRules.h"

#include "Model/SidebarTreeNode.h"

#include <QSet>

namespace {

enum class RootGroup { none, favorites, projects, lists };

RootGroup rootGroupOf(const SidebarTreeNode *node)
{
    if (node->isInsideRootGroupFavorites())
        return RootGroup::favorites;
    if (node->isInsideRootGroupProjects())
        return RootGroup::projects;
    if (node->isInsideRootGroupFilters())
        return RootGroup::lists;
    return RootGroup::none;
}

bool liesInside(const SidebarTreeNode *target, const QSet<const SidebarTreeNode *> &dragged)
{
    // The walk starts at the target itself: dropping folder A on its child B visits B, then A, and
    // finds A dragged. The set ends the walk if the parents form a ring.
    QSet<const SidebarTreeNode *> seen;
    for (const SidebarTreeNode *node = target; node && !seen.contains(node); node = node->parent()) {
        if (dragged.contains(node))
            return true;
        seen.insert(node);
    }
    return false;
}

} // namespace

SidebarDropRules::Decision SidebarDropRules::decide(
    const QList<SidebarTreeNode *> &dragged, const SidebarTreeNode *target)
{
    using Op = SidebarDropOperation;
    if (!target || target->isDeleted())
        return { Op::none, Rule::noTarget };
    if (dragged.isEmpty())
        return { Op::none, Rule::noDraggedNodes };
    QSet<const SidebarTreeNode *> draggedSet;
    for (const SidebarTreeNode *node : dragged) {
        if (!node || node->isDeleted())
            return { Op::none, Rule::noDraggedNodes };
        draggedSet.insert(node);
    }
    // A loop of its own, so that a root group followed by a null node still answers
    // noDraggedNodes.
    for (const SidebarTreeNode *node : dragged) {
        if (node->isRoot())
            return { Op::none, Rule::draggedRootGroup };
    }
    if (target->board())
        return { Op::none, Rule::targetIsBoard };
    if (target->issueList())
        return { Op::none, Rule::targetIsIssueList };
    if (target->isLeaf())
        return { Op::none, Rule::targetIsLeaf };
    if (liesInside(target, draggedSet))
        return { Op::none, Rule::targetInsideDragged };
    const RootGroup group = rootGroupOf(target);
    // Without this test, a target and dragged nodes outside all three groups would both be none
    // and count as sharing a group.
    if (group == RootGroup::none)
        return { Op::none, Rule::otherRootGroup };
    for (const SidebarTreeNode *node : dragged) {
        if (rootGroupOf(node) != group)
            return { Op::none, Rule::otherRootGroup };
    }
    return { Op::move, Rule::sameRootGroup };
}
