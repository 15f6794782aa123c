/*
 * Connects the outline with the presenter in both directions: the presenter's calls are passed on
 * to the root view, the outline or a sheet, and the menu's choices go back to the presenter. The
 * presenter is held weakly and locked at each use, so a choice made after it is gone does nothing.
 * A deletion passes through here twice, first as the menu's request and then as the confirmed
 * answer.
 */
#include "Modules/IssueList/Views/IssueListViewController.h"

#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/IssueTableCellViewModel.h"
#include "IssueCollections/Views/GroupIssueTableCellView.h"
#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "IssueCollections/Views/IssueOutlineMenu.h"
#include "IssueCollections/Views/IssueOutlineView.h"
#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Modules/IssueList/IssueListPresenter.h"
#include "Modules/IssueList/Views/IssueListView.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/AlertSheet.h"

#include <QMenu>
#include <QVBoxLayout>

IssueListViewController::IssueListViewController(QWidget *parent)
    : IssueOutlineViewController(QStringLiteral("IssueListViewController"), parent)
    , m_view(new IssueListView(this, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

// Runs before the QWidget base deletes its children, so the root view and its outline still exist
// here.
IssueListViewController::~IssueListViewController()
{
    // The rows' model is the presenter's; the outline lets go of it first.
    outlineView()->setOutlineModel(nullptr);
    traceDeinit("IssueListViewController");
}

IssueOutlineView *IssueListViewController::outlineView() const
{
    return m_view->outlineView();
}

// Null once the presenter is gone or before one is set, so callers have to check.
std::shared_ptr<IssueOutlinePresenter> IssueListViewController::outlinePresenter() const
{
    return m_presenter.lock();
}

// MARK: - IssueListViewControllerProtocol

void IssueListViewController::bind(IssueOutlineModel *model)
{
    bindOutline(model);
}

void IssueListViewController::reloadData(Issue *selecting)
{
    outlineView()->reload(selecting, selecting);
    // The rows are painted on the viewport, so the repaint is asked of it; update() queues it
    // rather than painting at once.
    outlineView()->viewport()->update();
}

void IssueListViewController::showIssues(bool show)
{
    m_view->showIssues(show);
}

void IssueListViewController::showDeleteConfirmation(const QString &text, const QList<Issue *> &issues)
{
    // The sheet's callback may run after the presenter has gone, so it holds a weak pointer. It
    // also takes its own copy of the list: the issues deleted are those the question was about,
    // even if the selection has changed since.
    const std::weak_ptr<IssueListPresenter> weakPresenter = m_presenter;
    showDeleteIssuesConfirmation(text, [weakPresenter, issues] {
        if (const auto presenter = weakPresenter.lock())
            presenter->deleteIssues(issues);
    });
}

void IssueListViewController::deselectAll()
{
    clearSelection();
}

void IssueListViewController::expandAllSections()
{
    outlineView()->expandAllSections();
}

void IssueListViewController::showAlert(const QString &title, const QString &message, std::function<void()> completion)
{
    AlertSheet::showAlert(this, title, message, std::move(completion));
}

void IssueListViewController::handle(const ZuvoDataKitError &error)
{
    AlertSheet::showError(this, error);
}

// MARK: - Context menu

void IssueListViewController::menuNeedsUpdate(QMenu *menu)
{
    // The menu is filled afresh each time, and without clearing it the items would pile up. It
    // stays empty when there is no presenter.
    menu->clear();
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    // Without a value the move submenu and its separator are both left out; an empty list still
    // counts as a value.
    if (const auto sprints = presenter->moveTargets()) {
        IssueOutlineMenu::addMoveToSprintMenu(
            menu, *sprints, clickedItems(), QStringLiteral("IssueListViewController.moveToSprint"), [this](qint64 sprintId) {
                // Locked anew when the item is chosen, since capturing the outer pointer would let
                // the menu keep the presenter alive. The clicked issues are read again at that
                // moment too.
                if (const auto presenter = m_presenter.lock())
                    presenter->moveToSprint(clickedItems(), sprintId);
            });
        menu->addSeparator();
    }
    // The count is taken while the menu is built, the issues themselves only when the action is
    // triggered. Nothing is deleted yet: confirmDelete asks first.
    IssueOutlineMenu::addDeleteAction(menu, clickedItems().size(), QStringLiteral("IssueListViewController.delete"), [this] {
        if (const auto presenter = m_presenter.lock())
            presenter->confirmDelete(clickedItems());
    });
}
