#pragma once

#include "Modules/Sidebar/SidebarProtocols.h"

#include <QList>

class SidebarTreeNode;

// Where dragged sidebar nodes may go: under a folder, a project node with boards or a
// root group row, within the root group every dragged node lies in, and never under
// itself or one of its own descendants.
class SidebarDropRules
{
public:
    // The rules, in the order they are applied; the first that decides gives the answer.
    enum class Rule {
        noTarget, // the outline's top level, or a row without node: none
        noDraggedNodes, // nothing dragged, or a dragged id without node: none
        draggedRootGroup, // a root group never moves: none
        targetIsBoard, // none
        targetIsIssueList, // none
        targetIsLeaf, // its children would never show: none
        targetInsideDragged, // the target is a dragged node or lies below one: none
        sameRootGroup, // every dragged node and the target share a root group: move
        otherRootGroup, // none
    };

    struct Decision
    {
        SidebarDropOperation operation;
        Rule rule;
    };

    static Decision decide(const QList<SidebarTreeNode *> &dragged, const SidebarTreeNode *target);
    static SidebarDropOperation validate(
        const QList<SidebarTreeNode *> &dragged, const SidebarTreeNode *target)
    {
        return decide(dragged, target).operation;
    }
};
