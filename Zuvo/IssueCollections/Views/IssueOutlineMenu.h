#pragma once

#include <QList>
#include <QModelIndex>
#include <QString>

#include <functional>

class Issue;
class IssueOutlineView;
class QAction;
class QMenu;
class Sprint;

// The context menu entries that the outlines of issues share.
namespace IssueOutlineMenu {

// What a context menu acts on: the selected issues when the clicked row is among them,
// else the clicked row's issue alone (none for a row without one).
QList<Issue *> clickedIssues(const IssueOutlineView *outline, const QModelIndex &clicked);
// "Move to Sprint" with an entry per sprint ("name - State"), each handing its sprint's id
// to `chosen`; the entry of the sprint that all the issues are in already is disabled.
QMenu *addMoveToSprintMenu(QMenu *menu, const QList<Sprint *> &sprints, const QList<Issue *> &issues,
    const QString &objectName, const std::function<void(qint64 sprintId)> &chosen);
// "Delete Issues (n)".
QAction *addDeleteAction(QMenu *menu, qsizetype count, const QString &objectName, const std::function<void()> &chosen);

} // namespace IssueOutlineMenu
