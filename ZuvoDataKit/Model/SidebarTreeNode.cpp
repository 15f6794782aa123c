/*
 * Finds sidebar nodes through predicates on their stored attributes and tells which root group a
 * node lies under. The finders ask the context, whereas the isInside methods follow parent
 * pointers in memory and so cannot fail with a fetch error. The three root finders return the
 * first node that carries the matching flag.
 */
#include "Model/SidebarTreeNode.h"

#include "Model/Board.h"
#include "Model/ModelFetch.h"
#include "Model/Project.h"

namespace {

QVariant objectArgument(const ManagedObject *object)
{
    // Query arguments hold non-const pointers, so the const is dropped for the variant.
    return QVariant::fromValue(const_cast<ManagedObject *>(object));
}

} // namespace

ImportResult<QList<SidebarTreeNode *>> SidebarTreeNode::find(const Board *board, ManagedObjectContext &in)
{
    return ModelFetch::all<SidebarTreeNode>(in, Predicate::fromFormat(QStringLiteral("board == %@"),
                                                                      {objectArgument(board)}));
}

ImportResult<QList<SidebarTreeNode *>> SidebarTreeNode::find(const Project *project, ManagedObjectContext &in)
{
    return ModelFetch::all<SidebarTreeNode>(in, Predicate::fromFormat(QStringLiteral("project == %@"),
                                                                      {objectArgument(project)}));
}

ImportResult<QList<SidebarTreeNode *>> SidebarTreeNode::findAll(ManagedObjectContext &in)
{
    return ModelFetch::all<SidebarTreeNode>(in);
}

ImportResult<QList<SidebarTreeNode *>> SidebarTreeNode::findAllBoards(ManagedObjectContext &in)
{
    // Selects by the board relation, so each node that points to a board is returned, wherever it
    // lies in the tree.
    return ModelFetch::all<SidebarTreeNode>(in, Predicate::fromFormat(QStringLiteral("board != nil")));
}

ImportResult<SidebarTreeNode *> SidebarTreeNode::findRootGroupProjects(ManagedObjectContext &in)
{
    return ModelFetch::first<SidebarTreeNode>(in, Predicate::fromFormat(QStringLiteral("isRootGroupProjects == YES")));
}

ImportResult<SidebarTreeNode *> SidebarTreeNode::findRootGroupFavorites(ManagedObjectContext &in)
{
    return ModelFetch::first<SidebarTreeNode>(in, Predicate::fromFormat(QStringLiteral("isRootGroupFavorites == YES")));
}

ImportResult<SidebarTreeNode *> SidebarTreeNode::findRootGroupIssueLists(ManagedObjectContext &in)
{
    return ModelFetch::first<SidebarTreeNode>(in, Predicate::fromFormat(QStringLiteral("isRootGroupIssueList == YES")));
}

// The flag is a pointer to a getter, which lets one walk serve all three root groups. The template
// is defined here because its callers are in this file.
template <class FlagGetter>
bool SidebarTreeNode::isInside(FlagGetter flag) const
{
    // Walks up the tree; a cycle (which the application never builds) ends the walk.
    QSet<const SidebarTreeNode *> seen;
    for (const SidebarTreeNode *node = this; node && !seen.contains(node); node = node->parent()) {
        // The node is tested before its parent. For a board below a project below the projects
        // root, the first two tests are false and the third returns true.
        if ((node->*flag)())
            return true;
        seen.insert(node);
    }
    return false;
}

bool SidebarTreeNode::isInsideRootGroupProjects() const
{
    return isInside(&SidebarTreeNode::isRootGroupProjects);
}

bool SidebarTreeNode::isInsideRootGroupFavorites() const
{
    return isInside(&SidebarTreeNode::isRootGroupFavorites);
}

bool SidebarTreeNode::isInsideRootGroupFilters() const
{
    // The filters group is the one marked by the issue list flag, the same flag that
    // findRootGroupIssueLists queries.
    return isInside(&SidebarTreeNode::isRootGroupIssueList);
}
