#include "Modules/IssueList/Views/IssueListViewController.h"

#include "Model/Issue.h"
#include "Model/Sprint.h"
#include "Modules/Backlog/IssueOutlineModel.h"
#include "Modules/Backlog/IssueTableCellViewModel.h"
#include "Modules/Backlog/Views/GroupIssueTableCellView.h"
#include "Modules/Backlog/Views/IssueOutlineMenu.h"
#include "Modules/Backlog/Views/IssueOutlineView.h"
#include "Modules/IssueList/IssueListPresenter.h"
#include "Modules/IssueList/Views/IssueListView.h"
#include "Modules/KanbanColumn/Views/IssueCardImageLoader.h"
#include "Services/Analytics.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Support/DataKitStrings.h"
#include "UI/AlertSheet.h"

#include <QMenu>
#include <QVBoxLayout>

#include <cstdio>

IssueListViewController::IssueListViewController(QWidget *parent)
    : QWidget(parent)
    , m_view(new IssueListView(this, this))
{
    setObjectName(QStringLiteral("IssueListViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // A change of what rows show draws them anew.
    connect(&Settings::standard(), &Settings::valueChanged, this,
        [this](const QString &key, const QVariant &) { settingDidChange(key); });
}

IssueListViewController::~IssueListViewController()
{
    // The rows' model is the presenter's; the outline lets go of it first.
    outlineView()->setOutlineModel(nullptr);
    std::printf("Deinit IssueListViewController\n");
}

IssueOutlineView *IssueListViewController::outlineView() const
{
    return m_view->outlineView();
}

void IssueListViewController::setImageLoader(IssueCardImageLoader *images)
{
    if (m_images == images)
        return;
    if (m_images)
        disconnect(m_images, nullptr, this, nullptr);
    m_images = images;
    if (images)
        connect(images, &IssueCardImageLoader::imageLoaded, this, [this] { outlineView()->viewport()->update(); });
}

void IssueListViewController::settingDidChange(const QString &key)
{
    if (key == UserDefaultKeys::issuesShowEpics || key == UserDefaultKeys::issuesShowLabels
        || key == UserDefaultKeys::issuesShowPriority || key == UserDefaultKeys::issuesShowDueDate)
        reloadData(nullptr);
}

// MARK: - IssueListViewControllerProtocol

void IssueListViewController::bind(IssueOutlineModel *model)
{
    IssueOutlineView *outline = outlineView();
    outline->setOutlineModel(model);
    if (outline->selectionModel())
        connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IssueListViewController::selectionDidChange, Qt::UniqueConnection);
}

void IssueListViewController::reloadData(Issue *selecting)
{
    outlineView()->reload(selecting, selecting);
    outlineView()->viewport()->update();
}

void IssueListViewController::showIssues(bool show)
{
    m_view->showIssues(show);
}

void IssueListViewController::showDeleteConfirmation(const QString &text, const QList<Issue *> &issues)
{
    const std::weak_ptr<IssueListPresenter> weakPresenter = m_presenter;
    m_deleteConfirmation = AlertSheet::showDeleteIssuesConfirmation(this, text, [weakPresenter, issues] {
        if (const auto presenter = weakPresenter.lock())
            presenter->deleteIssues(issues);
    });
    if (m_deleteConfirmation)
        m_deleteConfirmation->setObjectName(QStringLiteral("IssueListViewController.deleteConfirmation"));
}

void IssueListViewController::deselectAll()
{
    if (QItemSelectionModel *selection = outlineView()->selectionModel())
        selection->clearSelection();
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

// MARK: - Rows

IssueOutlineDataSource::RowKind IssueListViewController::rowKind(const QModelIndex &index) const
{
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return RowKind::none;
    switch (presenter->itemKind(index)) {
    case IssueListPresenter::ItemKind::issue:
        return RowKind::issue;
    case IssueListPresenter::ItemKind::section:
        return RowKind::group;
    case IssueListPresenter::ItemKind::neither:
        break;
    }
    return RowKind::none;
}

std::shared_ptr<IssueTableCellViewModel> IssueListViewController::issueViewModel(const QModelIndex &index) const
{
    const auto presenter = m_presenter.lock();
    return presenter ? presenter->cellViewModel(index) : nullptr;
}

IssueOutlineDataSource::Group IssueListViewController::group(const QModelIndex &index) const
{
    Group group;
    const auto presenter = m_presenter.lock();
    IssueOutlineModel *model = presenter ? presenter->results() : nullptr;
    if (!model || !model->isSection(index))
        return group;
    group.title = presenter->sectionTitle(index.row()).value_or(QString());
    group.count = model->rowCount(index);
    group.isAddIssueEnabled = false;
    group.isAddIssueHidden = true;
    if (const auto badge = presenter->sprintBadge(index.row()))
        group.badge = GroupIssueTableCellView::Badge { badge->text, badge->isFuture };
    return group;
}

void IssueListViewController::selectionDidChange()
{
    const auto presenter = m_presenter.lock();
    Issue *issue = outlineView()->selectedIssue();
    if (!presenter || !issue)
        return;
    Analytics::track(AnalyticsEvent::selectIssue);
    presenter->didSelect(issue);
}

void IssueListViewController::didDoubleClick(const QModelIndex &index)
{
    const auto presenter = m_presenter.lock();
    IssueOutlineModel *model = presenter ? presenter->results() : nullptr;
    if (model)
        presenter->didDoubleClick(model->issueAt(index));
}

// MARK: - Context menu

QList<Issue *> IssueListViewController::clickedItems() const
{
    return m_presenter.lock() ? IssueOutlineMenu::clickedIssues(outlineView(), m_clickedIndex) : QList<Issue *>();
}

QMenu *IssueListViewController::contextMenu()
{
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(this);
        m_contextMenu->setObjectName(QStringLiteral("IssueListViewControllerMenu"));
        m_contextMenu->setTitle(QStringLiteral("IssueListViewControllerMenu"));
    }
    return m_contextMenu;
}

QMenu *IssueListViewController::menu(const QModelIndex &index)
{
    const auto presenter = m_presenter.lock();
    // Group rows have no menu.
    if (!presenter || presenter->itemKind(index) != IssueListPresenter::ItemKind::issue)
        return nullptr;
    m_clickedIndex = index;
    QMenu *shown = contextMenu();
    menuNeedsUpdate(shown);
    return shown;
}

void IssueListViewController::menuNeedsUpdate(QMenu *menu)
{
    menu->clear();
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    if (const auto sprints = presenter->moveTargets()) {
        IssueOutlineMenu::addMoveToSprintMenu(
            menu, *sprints, QStringLiteral("IssueListViewController.moveToSprint"), [this](qint64 sprintId) {
                if (const auto presenter = m_presenter.lock())
                    presenter->moveToSprint(clickedItems(), sprintId);
            });
        menu->addSeparator();
    }
    IssueOutlineMenu::addDeleteAction(menu, clickedItems().size(), QStringLiteral("IssueListViewController.delete"), [this] {
        if (const auto presenter = m_presenter.lock())
            presenter->confirmDelete(clickedItems());
    });
}
