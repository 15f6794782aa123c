/*
 * Joins the outline of a backlog to its presenter: clicks, menu choices and drags go to the
 * presenter, and the presenter's calls come back as reloads, selections and alerts on the outline.
 * The presenter is held weakly and locked for each use, so without one the handlers do nothing or
 * refuse. The inline new-issue row is a real widget laid over one index. It is placed again after
 * binding, reloads, insertions and layout changes, and measured again when the viewport's width or
 * its own layout changes.
 */
#include "Modules/Backlog/Views/BacklogViewController.h"

#include "IssueCollections/IssueOutlineModel.h"
#include "IssueCollections/IssueTableCellViewModel.h"
#include "IssueCollections/Views/GroupIssueTableCellView.h"
#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "IssueCollections/Views/IssueOutlineMenu.h"
#include "IssueCollections/Views/IssueOutlineView.h"
#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Modules/Backlog/BacklogPresenter.h"
#include "Modules/Backlog/Views/BacklogView.h"
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellView.h"
#include "Support/DataKitStrings.h"
#include "UI/AlertSheet.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

// The view is created in the initializer list because outlineView() reads it from the
// constructor's body on. The filter goes on the viewport, whose width the inline row wraps at.
BacklogViewController::BacklogViewController(QWidget *parent)
    : IssueOutlineViewController(QStringLiteral("BacklogViewController"), parent)
    , m_view(new BacklogView(this, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    outlineView()->dragDelegate = this;
    outlineView()->viewport()->installEventFilter(this);
}

// The child widgets are deleted later, by the QWidget destructor, so the outline can still be
// reached here.
BacklogViewController::~BacklogViewController()
{
    // The rows' model is the presenter's; the outline lets go of it first.
    outlineView()->setOutlineModel(nullptr);
}

IssueOutlineView *BacklogViewController::outlineView() const
{
    return m_view->outlineView();
}

// The presenter hears of each show event, not just the first.
void BacklogViewController::showEvent(QShowEvent *event)
{
    IssueOutlineViewController::showEvent(event);
    if (const auto presenter = m_presenter.lock())
        presenter->viewDidAppear();
}

// MARK: - BacklogViewControllerProtocol

void BacklogViewController::bind(IssueOutlineModel *model)
{
    bindOutline(model);
    if (model) {
        // Both signals can change where the pending issue stands, or bring its row in, so the
        // inline widget is placed again. A null model has nothing to connect, but the call below
        // still runs.
        connect(model, &QAbstractItemModel::rowsInserted, this, &BacklogViewController::placeNewIssueRow);
        connect(model, &QAbstractItemModel::layoutChanged, this, &BacklogViewController::placeNewIssueRow);
    }
    placeNewIssueRow();
}

void BacklogViewController::forgetExpansion()
{
    outlineView()->forgetExpansion();
}

void BacklogViewController::setHasContent(bool hasContent)
{
    m_view->setHasContent(hasContent);
}

void BacklogViewController::reloadData(Issue *selecting, Issue *revealing)
{
    outlineView()->reload(selecting, revealing);
    // Placed after the reload, since the index of the pending issue has to be looked up in the
    // rows as they now are.
    placeNewIssueRow();
    outlineView()->viewport()->update();
}

Issue *BacklogViewController::selectedItem() const
{
    return outlineView()->selectedIssue();
}

// Repaints one row when the issue has a valid index and the whole viewport otherwise. A null issue
// also places the inline row again; displayOptionsDidChange calls it that way.
void BacklogViewController::reloadItem(Issue *issue)
{
    IssueOutlineView *outline = outlineView();
    if (!issue)
        placeNewIssueRow();
    const QModelIndex index = outline->indexOf(issue);
    if (index.isValid())
        outline->update(index);
    else
        outline->viewport()->update();
}

void BacklogViewController::select(Issue *issue)
{
    outlineView()->selectIssue(issue);
}

void BacklogViewController::deselectAll()
{
    clearSelection();
}

void BacklogViewController::collapseAll()
{
    outlineView()->collapseAllSections();
}

void BacklogViewController::expandAll()
{
    outlineView()->expandAllSections();
}

void BacklogViewController::noteHeightOfRows()
{
    outlineView()->doItemsLayout();
}

void BacklogViewController::showDeleteConfirmation(const QString &text, const QList<Issue *> &issues)
{
    // The confirmation may be answered much later, so it captures the presenter weakly: if that is
    // gone by then, confirming deletes nothing. The issues are those given here, not the selection
    // at the time of the answer.
    const std::weak_ptr<BacklogPresenter> weakPresenter = m_presenter;
    showDeleteIssuesConfirmation(text, [weakPresenter, issues] {
        if (const auto presenter = weakPresenter.lock())
            presenter->deleteConfirmed(issues);
    });
}

void BacklogViewController::showAlert(const QString &title, const QString &message, std::function<void()> completion)
{
    AlertSheet::showAlert(this, title, message, std::move(completion));
}

void BacklogViewController::handle(const ZuvoDataKitError &error)
{
    AlertSheet::showError(this, error);
}

// MARK: - Rows

std::shared_ptr<IssueOutlinePresenter> BacklogViewController::outlinePresenter() const
{
    return m_presenter.lock();
}

// Gives the height the outline should reserve for the inline row, or 300 while there is no row
// widget to ask. A viewport 430 wide, for example, asks the row for its height at 400; a row
// without height-for-width answers with its size hint.
qreal BacklogViewController::newIssueRowHeight() const
{
    const auto presenter = m_presenter.lock();
    auto *row = presenter ? qobject_cast<QWidget *>(presenter->newIssueRowView()) : nullptr;
    if (!row)
        return 300;
    // The row's text wraps at the outline's width less 30.
    const int width = outlineView()->viewport()->width() - 30;
    return row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
}

// Brings the inline widget in line with the presenter's pending issue, and can be called at any
// time. It first releases the index that held the widget if that is no longer the pending one,
// then sets the widget on the new index. With no pending issue the index is invalid, so just the
// release happens.
void BacklogViewController::placeNewIssueRow()
{
    const auto presenter = m_presenter.lock();
    auto *row = presenter ? qobject_cast<QWidget *>(presenter->newIssueRowView()) : nullptr;
    if (!row)
        return;
    IssueOutlineView *outline = outlineView();
    Issue *pending = presenter->newPendingIssue();
    const QModelIndex index = pending ? outline->indexOf(pending) : QModelIndex();
    // Once its issue is created the row leaves it, and the issue takes an issue row of the
    // issue row's height; the row waits, hidden, for the next new issue.
    if (m_newIssueRowIndex.isValid() && m_newIssueRowIndex != index) {
        outline->setIndexWidget(m_newIssueRowIndex, nullptr);
        // The outline deletes a widget it lets go of, later; this one is the row module's.
        QCoreApplication::removePostedEvents(row, QEvent::DeferredDelete);
        m_newIssueRowIndex = QPersistentModelIndex();
        row->hide();
        outline->doItemsLayout();
    }
    // When the widget already sits there nothing may be set again: setIndexWidget schedules the
    // deletion of the widget it replaces, which would be this same row.
    if (!index.isValid() || outline->indexWidget(index) == row)
        return;
    outline->setIndexWidget(index, row);
    m_newIssueRowIndex = index;
    // Installing the same filter again does not double it, so this may run for each new issue with
    // the one reused row.
    row->installEventFilter(this);
    row->show();
}

// Lays the outline out again only if the height in use differs from the one the row now wants, so
// a layout request that leaves the height alone costs no new layout. The wanted height is rounded
// up to compare with whole pixels.
void BacklogViewController::measureNewIssueRowAgain()
{
    IssueOutlineView *outline = outlineView();
    if (m_newIssueRowIndex.isValid()
        && outline->visualRect(m_newIssueRowIndex).height() != int(std::ceil(newIssueRowHeight())))
        outline->doItemsLayout();
}

bool BacklogViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The inline row's text wraps at the outline's width: a new width may make it taller
    // or shorter.
    if (event->type() == QEvent::Resize && watched == outlineView()->viewport() && m_newIssueRowIndex.isValid()) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        // The filter runs before the viewport handles the resize, so measuring waits for the event
        // loop. A change of height alone cannot alter the wrapping and is ignored.
        if (resize->size().width() != resize->oldSize().width())
            QMetaObject::invokeMethod(this, &BacklogViewController::measureNewIssueRowAgain, Qt::QueuedConnection);
    }
    // The inline row lays itself out anew when its fields come and go (some of them only
    // once the event loop has deleted the old ones): its row takes the new height.
    if (event->type() == QEvent::LayoutRequest && m_newIssueRowIndex.isValid()) {
        const auto presenter = m_presenter.lock();
        if (presenter && watched == presenter->newIssueRowView()) {
            // Queued too, because the row has not yet handled this request and its height may
            // still be the old one.
            QMetaObject::invokeMethod(this, &BacklogViewController::measureNewIssueRowAgain, Qt::QueuedConnection);
        }
    }
    return IssueOutlineViewController::eventFilter(watched, event);
}

// Reacts to section indexes alone, whose row number is passed on as the section: the second header
// gives 1. The summary field is focused only if the presenter then has a pending issue, as adding
// may not produce one.
void BacklogViewController::didClickAddIssue(const QModelIndex &index)
{
    const auto presenter = m_presenter.lock();
    IssueOutlineModel *model = presenter ? presenter->results() : nullptr;
    if (!model || !model->isSection(index))
        return;
    presenter->addIssue(index.row());
    if (presenter->newPendingIssue())
        focusNewIssueSummaryLater(qobject_cast<QWidget *>(presenter->newIssueRowView()));
}

// MARK: - Context menu

void BacklogViewController::menuNeedsUpdate(QMenu *menu)
{
    // The menu is filled anew each time, so the old entries go first. Without a presenter it stays
    // empty.
    menu->clear();
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    if (presenter->isSprintEnabled()) {
        IssueOutlineMenu::addMoveToSprintMenu(menu, presenter->sprints(), clickedItems(),
            QStringLiteral("BacklogViewController.moveToSprint"), [this](qint64 sprintId) {
                // The clicked items are asked for again when an entry is chosen, not kept from
                // when the menu was built; the board and delete entries do the same.
                if (const auto presenter = m_presenter.lock())
                    presenter->moveToSprint(clickedItems(), sprintId);
            });
        menu->addSeparator();
    }
    // The mode may be null, so it is tested before it is asked whether it is a board.
    if (presenter->mode() && presenter->mode()->isBoard()) {
        //% "Move to Board"
        QAction *board = menu->addAction(
            DataKitStrings::localized(QT_TRID_NOOP("BacklogViewController_move_to_board"), "Move to Board"));
        board->setObjectName(QStringLiteral("BacklogViewController.moveToBoard"));
        connect(board, &QAction::triggered, this, [this] {
            if (const auto presenter = m_presenter.lock())
                presenter->moveToBoard(clickedItems());
        });
        menu->addSeparator();
    }
    IssueOutlineMenu::addDeleteAction(menu, clickedItems().size(), QStringLiteral("BacklogViewController.delete"), [this] {
        if (const auto presenter = m_presenter.lock())
            presenter->deleteIssues(clickedItems());
    });
}

// MARK: - Drag and drop

QMimeData *BacklogViewController::dragData(const QModelIndexList &rows)
{
    const auto presenter = m_presenter.lock();
    IssueOutlineModel *model = presenter ? presenter->results() : nullptr;
    if (!model)
        return nullptr;
    QList<Issue *> issues;
    for (const QModelIndex &index : rows) {
        Issue *issue = model->issueAt(index);
        // One row without an issue, such as a section header, calls off the whole drag: two issues
        // and a header yield no data at all.
        if (!issue)
            return nullptr;
        issues.append(issue);
    }
    auto *data = new QMimeData;
    // The presenter may decline to write the drag. The data is then still owned here and must be
    // deleted; on success it passes to the caller.
    if (!presenter->writeDrag(issues, data)) {
        delete data;
        return nullptr;
    }
    return data;
}

bool BacklogViewController::validateDrop(const QMimeData *data, const QObject *source, int section)
{
    const auto presenter = m_presenter.lock();
    return presenter && presenter->validateDrop(data, source, section);
}

// A missing presenter counts as a refused drop, here as in validateDrop.
bool BacklogViewController::acceptDrop(const QMimeData *data, const QObject *source, int section, int childIndex)
{
    const auto presenter = m_presenter.lock();
    return presenter && presenter->acceptDrop(data, source, section, childIndex);
}
