#pragma once

#include "Model/ImportError.h"
#include "Model/SidebarTreeNodeBase.h"

#include <QList>

class Board;
class Project;

// A node of the sidebar tree: a root group, a project, a board leaf, a folder, a
// favourite copy or an issue list. The application builds the tree; this class finds
// nodes and tells which root group a node lies in.
class SidebarTreeNode : public SidebarTreeNodeBase
{
public:
    using SidebarTreeNodeBase::SidebarTreeNodeBase;

    static ImportResult<QList<SidebarTreeNode *>> find(const Board *board, ManagedObjectContext &in);
    static ImportResult<QList<SidebarTreeNode *>> find(const Project *project, ManagedObjectContext &in);
    static ImportResult<QList<SidebarTreeNode *>> findAll(ManagedObjectContext &in);
    static ImportResult<QList<SidebarTreeNode *>> findAllBoards(ManagedObjectContext &in);
    static ImportResult<SidebarTreeNode *> findRootGroupProjects(ManagedObjectContext &in);
    static ImportResult<SidebarTreeNode *> findRootGroupFavorites(ManagedObjectContext &in);
    static ImportResult<SidebarTreeNode *> findRootGroupIssueLists(ManagedObjectContext &in);

    // Whether the node is the root group, or lies below it.
    bool isInsideRootGroupProjects() const;
    bool isInsideRootGroupFavorites() const;
    bool isInsideRootGroupFilters() const;

private:
    template <class FlagGetter>
    bool isInside(FlagGetter flag) const;
};
