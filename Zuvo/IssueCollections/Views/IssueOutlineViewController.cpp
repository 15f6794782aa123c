/*
 * Connects an outline of issues with its presenter: questions about rows, double clicks and
 * selections coming from the view are passed on, with neutral answers while there is no presenter.
 * bindOutline attaches a model and has to run for each new one, since the view's selection model
 * changes with it. For a context menu, menu() stores the clicked row first, and clickedItems()
 * then works from that row and the selection.
 */
#include "IssueCollections/Views/IssueOutlineViewController.h"

#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/IssueOutlinePresenter.h"
#include "IssueCollections/IssueTableCellViewModel.h"
#include "IssueCollections/Views/IssueOutlineMenu.h"
#include "IssueCollections/Views/IssueOutlineView.h"
#include "Services/Analytics.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "UI/AlertSheet.h"

#include <QMenu>

IssueOutlineViewController::IssueOutlineViewController(const QString &name, QWidget *parent)
    : QWidget(parent)
{
    // The name is also the stem for the names of the context menu and the delete confirmation.
    setObjectName(name);
    // A change of what rows show draws them anew.
    connect(&Settings::standard(), &Settings::valueChanged, this, [this](const QString &key, const QVariant &) {
        if (key == UserDefaultKeys::issuesShowEpics || key == UserDefaultKeys::issuesShowLabels
            || key == UserDefaultKeys::issuesShowPriority || key == UserDefaultKeys::issuesShowDueDate)
            displayOptionsDidChange();
    });
}

IssueOutlineViewController::~IssueOutlineViewController() = default;

void IssueOutlineViewController::setImageLoader(IssueCardImageLoader *images)
{
    // A changed image repaints the whole viewport, as the callback is not told which rows show it.
    IssueCardImageLoader::follow(m_images, images, this, [this] { outlineView()->viewport()->update(); });
}

void IssueOutlineViewController::bindOutline(IssueOutlineModel *model)
{
    IssueOutlineView *outline = outlineView();
    outline->setOutlineModel(model);
    // A screen reader hears of a row what the row shows: an issue's card, or a group's
    // title, count and badge.
    if (model) {
        // The model may outlive this widget, so the callback holds a guarded pointer and answers
        // with an empty text once the widget is gone.
        model->setAccessibleText([self = QPointer<IssueOutlineViewController>(this)](const QModelIndex &index,
                                     int role) { return self ? self->accessibleText(index, role) : QString(); });
    }
    // Connected after setOutlineModel, which may have made a new selection model and restored the
    // selection in it; that restoring is thus not reported as the user's choice. UniqueConnection
    // keeps a second binding of the same model from reporting twice, and works only with a member
    // function, not a lambda.
    if (outline->selectionModel())
        connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &IssueOutlineViewController::selectionDidChange, Qt::UniqueConnection);
}

QString IssueOutlineViewController::accessibleText(const QModelIndex &index, int role) const
{
    switch (rowKind(index)) {
    case RowKind::issue: {
        const auto viewModel = issueViewModel(index);
        if (!viewModel)
            return QString();
        // Any role other than AccessibleTextRole gets the description.
        return role == Qt::AccessibleTextRole ? viewModel->accessibleName() : viewModel->accessibleDescription();
    }
    case RowKind::group: {
        if (role != Qt::AccessibleTextRole)
            return QString();
        const Group shown = group(index);
        // A header view is built just for its text, so the spoken name follows the same rules as
        // the painted group.
        GroupIssueTableCellView header;
        header.configure(shown.title, shown.count, shown.isAddIssueEnabled, shown.isAddIssueHidden, shown.badge);
        return header.accessibleName();
    }
    case RowKind::newIssue:
    case RowKind::none:
        break;
    }
    return QString();
}

void IssueOutlineViewController::selectionDidChange()
{
    // Runs for every change, also when code makes it. An emptied selection has no issue and is not
    // reported; with several selected, the current one is, or else the topmost.
    if (Issue *issue = outlineView()->selectedIssue()) {
        Analytics::track(AnalyticsEvent::selectIssue);
        if (const auto presenter = outlinePresenter())
            presenter->didSelect(issue);
    }
}

IssueOutlineDataSource::RowKind IssueOutlineViewController::rowKind(const QModelIndex &index) const
{
    const auto presenter = outlinePresenter();
    // Without a presenter each row is of kind none, which the outline neither selects nor gives a
    // menu.
    return presenter ? presenter->rowKind(index) : RowKind::none;
}

std::shared_ptr<IssueTableCellViewModel> IssueOutlineViewController::issueViewModel(const QModelIndex &index) const
{
    const auto presenter = outlinePresenter();
    return presenter ? presenter->rowViewModel(index) : nullptr;
}

IssueOutlineDataSource::Group IssueOutlineViewController::group(const QModelIndex &index) const
{
    const auto presenter = outlinePresenter();
    return presenter ? presenter->group(index) : Group();
}

void IssueOutlineViewController::didDoubleClick(const QModelIndex &index)
{
    const auto presenter = outlinePresenter();
    IssueOutlineModel *model = presenter ? presenter->results() : nullptr;
    if (model)
        presenter->didDoubleClick(model->issueAt(index));
}

void IssueOutlineViewController::clearSelection()
{
    if (QItemSelectionModel *selection = outlineView()->selectionModel())
        selection->clearSelection();
}

QList<Issue *> IssueOutlineViewController::clickedItems() const
{
    return IssueOutlineMenu::clickedIssues(outlineView(), m_clickedIndex);
}

QMenu *IssueOutlineViewController::contextMenu()
{
    // Made on first use and then reused; as a child of this widget it is deleted along with it.
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(this);
        m_contextMenu->setObjectName(objectName() + QStringLiteral("Menu"));
        m_contextMenu->setTitle(m_contextMenu->objectName());
    }
    return m_contextMenu;
}

QMenu *IssueOutlineViewController::menu(const QModelIndex &index)
{
    // Only issue rows have a menu; for others null tells the outline to show none.
    if (rowKind(index) != RowKind::issue)
        return nullptr;
    // Has to come before menuNeedsUpdate, so that clickedItems() answers for this click while the
    // entries are being made.
    m_clickedIndex = index;
    QMenu *shown = contextMenu();
    // The menu is shared between clicks, so the entries of the last one have to go first.
    shown->clear();
    menuNeedsUpdate(shown);
    return shown;
}

void IssueOutlineViewController::showDeleteIssuesConfirmation(const QString &text, std::function<void()> confirmed)
{
    m_deleteConfirmation = AlertSheet::showDeleteIssuesConfirmation(this, text, std::move(confirmed));
    // The alert may be null, in which case there is nothing to name.
    if (m_deleteConfirmation)
        m_deleteConfirmation->setObjectName(objectName() + QStringLiteral(".deleteConfirmation"));
}
