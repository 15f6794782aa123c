/*
 * Finds the issues a context menu acts on and adds entries to such a menu: a submenu of sprints
 * and a delete action. The entries move or delete nothing themselves; they call the function the
 * caller passed in, with the sprint's id where a sprint was chosen.
 */
#include "IssueCollections/Views/IssueOutlineMenu.h"

#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/Views/GroupIssueTableCellView.h"
#include "IssueCollections/Views/IssueOutlineView.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Support/DataKitStrings.h"
#include "UI/SiteText.h"

#include <QMenu>

#include <algorithm>

namespace IssueOutlineMenu {

QList<Issue *> clickedIssues(const IssueOutlineView *outline, const QModelIndex &clicked)
{
    IssueOutlineModel *model = outline ? outline->outlineModel() : nullptr;
    if (!model || !clicked.isValid() || clicked.model() != model)
        return {};
    QItemSelectionModel *selection = outline->selectionModel();
    // A click inside the selection means all selected issues, a click outside it only the clicked
    // row: with three rows selected, a click on a fourth gives at most one issue.
    if (selection && selection->isSelected(clicked))
        return outline->selectedIssues();
    Issue *issue = model->issueAt(clicked);
    return issue ? QList<Issue *> { issue } : QList<Issue *>();
}

QMenu *addMoveToSprintMenu(QMenu *menu, const QList<Sprint *> &sprints, const QList<Issue *> &issues,
    const QString &objectName, const std::function<void(qint64 sprintId)> &chosen)
{
    //% "Move to Sprint"
    QMenu *targets = menu->addMenu(
        DataKitStrings::localized(QT_TRID_NOOP("BacklogViewController_move_to_sprint"), "Move to Sprint"));
    targets->setObjectName(QStringLiteral("MoveToSprint"));
    targets->menuAction()->setObjectName(objectName);
    for (Sprint *sprint : sprints) {
        const QString title = sprint->name() + u" - "_qs + GroupIssueTableCellView::capitalized(sprint->state());
        QAction *item = targets->addAction(SiteText::title(title));
        // The id is copied, so a later click does not reach into the Sprint object.
        const qint64 sprintId = sprint->id();
        item->setData(sprintId);
        // The sprint the issues are all in already is no place to move them to.
        const bool allIn = !issues.isEmpty() && std::all_of(issues.cbegin(), issues.cend(), [sprint](const Issue *issue) {
            // A null issue counts as being elsewhere and keeps the entry enabled.
            return issue && issue->sprint() == sprint;
        });
        // With no issues the entry stays enabled: all_of alone would be true for an empty list,
        // hence the isEmpty() test.
        item->setEnabled(!allIn);
        QObject::connect(item, &QAction::triggered, menu, [chosen, sprintId] { chosen(sprintId); });
    }
    return targets;
}

QAction *addDeleteAction(QMenu *menu, qsizetype count, const QString &objectName, const std::function<void()> &chosen)
{
    //% "Delete Issues (%1)"
    QAction *remove
        = menu->addAction(DataKitStrings::localized(QT_TRID_NOOP("Delete Issues"), "Delete Issues (%1)").arg(count));
    remove->setObjectName(objectName);
    QObject::connect(remove, &QAction::triggered, menu, [chosen] { chosen(); });
    return remove;
}

} // namespace IssueOutlineMenu
