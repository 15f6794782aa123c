/*
 * Joins a column's table to its presenter: the table's questions about rows, keys, menus and drags
 * come in here, and the answers come from the presenter or go on to the board behind it. The
 * presenter is held weakly and locked for each call, so the methods cope with its absence. Row
 * heights are the main state kept here, by issue id: the table lays out with heightOfRow's quick
 * answer, then has measureRows correct the cards near the visible part. bind supplies the rows,
 * and loadViewIfNeeded wires the table once.
 */
#include "Modules/KanbanColumn/Views/KanbanColumnViewController.h"

#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "IssueCollections/Views/IssueCardTableCellView.h"
#include "Model/Board.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Modules/KanbanColumn/IssueArrayController.h"
#include "Modules/KanbanColumn/KanbanColumnPasteboard.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterDelegate.h"
#include "Modules/KanbanColumn/KanbanColumnPresenterProtocol.h"
#include "Modules/KanbanColumn/Views/KanbanColumnCardDelegate.h"
#include "Modules/KanbanColumn/Views/KanbanColumnTableView.h"
#include "Modules/KanbanColumn/Views/KanbanColumnView.h"
#include "Modules/NewIssueTableCell/Views/NewIssueTableCellView.h"
#include "Services/Analytics.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"
#include "Support/DataKitStrings.h"
#include "UI/AlertSheet.h"

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The cell is shared by the controllers, and this returns the pointer itself by reference so that
// the destructor can put a fresh cell in its place.
std::unique_ptr<IssueCardTableCellView> &sharedSizingCell()
{
    static std::unique_ptr<IssueCardTableCellView> cell;
    return cell;
}

} // namespace

IssueCardTableCellView &KanbanColumnViewController::sizingCell()
{
    // The cell is made on first use. Its reference holds until a controller is destroyed, which
    // replaces the cell, so fetch it anew for each measurement, as measureRows does.
    std::unique_ptr<IssueCardTableCellView> &cell = sharedSizingCell();
    if (!cell)
        cell = std::make_unique<IssueCardTableCellView>();
    return *cell;
}

KanbanColumnViewController::KanbanColumnViewController(QWidget *parent)
    : QWidget(parent)
    , m_view(new KanbanColumnView(this))
    , m_delegate(new KanbanColumnCardDelegate(this, this))
{
    setObjectName(QStringLiteral("KanbanColumnViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // A change of what cards show measures every card again.
    connect(&Settings::standard(), &Settings::valueChanged, this,
        [this](const QString &key, const QVariant &) { settingDidChange(key); });
}

KanbanColumnViewController::~KanbanColumnViewController()
{
    // The sizing cell holds the last view model it measured; a new one holds none.
    sharedSizingCell() = std::make_unique<IssueCardTableCellView>();
}

void KanbanColumnViewController::setImageLoader(IssueCardImageLoader *images)
{
    IssueCardImageLoader::follow(m_images, images, this, &KanbanColumnViewController::imageDidLoad);
}

void KanbanColumnViewController::imageDidLoad(const QUrl &url)
{
    // Only the shown cards that show the image are painted again.
    KanbanColumnTableView *table = m_view->tableView();
    // There is no model until bind has given the table one, and then there are no cards to
    // repaint.
    const QAbstractItemModel *model = table->model();
    if (!model)
        return;
    for (int row : visibleRows()) {
        if (isIssueBeingCreated(row))
            continue;
        // A card shows up to three loaded images, and a match with one of them is enough. The
        // update covers that row's rectangle alone, so the other cards are not painted again for
        // an image they do not use.
        const std::shared_ptr<IssueCardTableCellViewModel> viewModel = cellViewModel(row);
        if (viewModel
            && (viewModel->assigneeAvatarURL() == url || viewModel->issueTypeIconURL() == url
                || viewModel->priorityIconURL() == url))
            table->viewport()->update(table->visualRect(model->index(row, 0)));
    }
}

std::shared_ptr<KanbanColumnPresenterDelegate> KanbanColumnViewController::board() const
{
    // Looked up at each use and not kept, so a presenter that has gone or has no delegate gives
    // null, which callers test for.
    const auto presenter = m_presenter.lock();
    return presenter ? presenter->delegate() : nullptr;
}

void KanbanColumnViewController::showEvent(QShowEvent *event)
{
    // The first show wires the view if nobody has called for it earlier; later shows find it
    // loaded and pass through.
    loadViewIfNeeded();
    QWidget::showEvent(event);
}

void KanbanColumnViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before the presenter is called, so that a call back into this method from viewDidLoad
    // returns at once instead of wiring everything twice.
    m_loaded = true;
    const auto presenter = m_presenter.lock();
    KanbanColumnTableView *table = m_view->tableView();
    if (presenter)
        presenter->viewDidLoad();
    // The table measures nothing until its item delegate is a KanbanColumnCardDelegate, so cards
    // keep their counted heights up to this point.
    table->setItemDelegate(m_delegate);
    table->menuDelegate = this;
    table->keyboardDelegate = this;
    table->dragDelegate = this;
    // Mouse events of an item view arrive at its viewport, so a filter on the table itself would
    // miss the clicks.
    table->viewport()->installEventFilter(this);
    connect(table, &KanbanColumnTableView::dragStarted, this, [this] {
        if (const auto board = this->board())
            board->dragDidBegin();
    });
    connect(m_view->addIssueButton(), &QToolButton::clicked, this, &KanbanColumnViewController::addIssue);
    connect(table, &KanbanColumnTableView::rowActivated, this, &KanbanColumnViewController::tableViewDidDoubleClick);

    Column *column = presenter ? presenter->column() : nullptr;
    const QString name = column && !column->name().isNull() ? column->name() : QString();
    m_view->columnNameTextField()->setText(name);
    QString identifier = name;
    // Spaces become dots, so a column named In Progress has a table called
    // KanbanColumnView.tableView.In.Progress.
    identifier.replace(QLatin1Char(' '), QLatin1Char('.'));
    table->setObjectName(QStringLiteral("KanbanColumnView.tableView.") + identifier);
    m_view->setAccessibleName(name);
    m_view->addIssueButton()->setObjectName(QStringLiteral("KanbanColumnView.button.addIssue.") + identifier);
    if (table->selectionModel())
        table->selectionModel()->clearSelection();
    // The button needs all three: a presenter, a column that may show the new-issue row, and the
    // presenter's leave to create issues.
    m_view->addIssueButton()->setVisible(presenter && m_canShowNewIssueRow && presenter->canCreateIssue());
    // The name label is filled by now. An earlier count, made while viewDidLoad ran, would have
    // put an empty name into the table's accessible name.
    updateCount();
}

// MARK: - Binding and rows

void KanbanColumnViewController::bind(IssueArrayController *arrayController)
{
    // Passing null takes the model away from the table, and nothing is connected.
    m_arrayController = arrayController;
    KanbanColumnTableView *table = m_view->tableView();
    table->setModel(arrayController);
    if (!arrayController)
        return;
    // This has to follow setModel, which gives the view a selection model of its own and would
    // replace this one. Sharing the array controller's selection model lets issuesOfSelection and
    // the context menu read the same selection the table shows.
    table->setSelectionModel(arrayController->selectionModel());
    connect(arrayController->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { tableViewSelectionDidChange(); });
    // The count is only text and follows the model at once. Placing the new-issue row touches the
    // table's widgets, so the connections below are queued: it runs from the event loop, when the
    // other receivers of the signal have dealt with the change.
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(arrayController, signal, this, [this] { updateCount(); });
    connect(arrayController, &QAbstractItemModel::modelReset, this, [this] { updateCount(); });
    connect(arrayController, &QAbstractItemModel::layoutChanged, this, [this] { updateCount(); });
    for (auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(arrayController, signal, this, &KanbanColumnViewController::placeNewIssueRow, Qt::QueuedConnection);
    connect(arrayController, &QAbstractItemModel::modelReset, this, &KanbanColumnViewController::placeNewIssueRow,
        Qt::QueuedConnection);
    connect(arrayController, &QAbstractItemModel::layoutChanged, this, &KanbanColumnViewController::placeNewIssueRow,
        Qt::QueuedConnection);
    updateCount();
    // Rows that are already in the model send no signal, so a pending issue among them is placed
    // here.
    placeNewIssueRow();
}

QWidget *KanbanColumnViewController::newIssueRowView() const
{
    const auto presenter = m_presenter.lock();
    // The cast gives null for an object that is not a widget, so callers test one value for a
    // missing presenter, a missing row view and an unsuitable one.
    return presenter ? qobject_cast<QWidget *>(presenter->newIssueRowView()) : nullptr;
}

void KanbanColumnViewController::placeNewIssueRow()
{
    // May be called as often as wanted: it compares where the row view stands with where it
    // belongs and leaves a row that is already right alone.
    QWidget *newIssueRow = newIssueRowView();
    KanbanColumnTableView *table = m_view->tableView();
    const QAbstractItemModel *model = table->model();
    if (!newIssueRow || !model)
        return;
    // The pending issue is always the column's first row; once created, its issue moves to
    // its place and takes a card, and the row waits for the next one.
    const QModelIndex first = model->rowCount() > 0 ? model->index(0, 0) : QModelIndex();
    // The persistent index moves with its row. When the issue is created and goes from row 0 to
    // row 4, the index says 4 and no longer equals the first row, which shows that the view stands
    // on the wrong one.
    const bool pendingFirst = first.isValid() && isIssueBeingCreated(0);
    if (m_newIssueRowIndex.isValid() && (!pendingFirst || m_newIssueRowIndex != first)) {
        table->setIndexWidget(m_newIssueRowIndex, nullptr);
        m_newIssueRowIndex = QPersistentModelIndex();
    }
    if (!pendingFirst) {
        newIssueRow->hide();
        return;
    }
    // Both addIssue and the queued model signals lead here for the same new row, and the second
    // call ends at this point.
    if (table->indexWidget(first) == newIssueRow)
        return;
    // The card keeps the room the other cards keep around them.
    newIssueRow->setContentsMargins(KanbanColumnCardDelegate::sideInset, KanbanColumnCardDelegate::rowSpacing / 2,
        KanbanColumnCardDelegate::sideInset,
        KanbanColumnCardDelegate::rowSpacing - KanbanColumnCardDelegate::rowSpacing / 2);
    table->setIndexWidget(first, newIssueRow);
    m_newIssueRowIndex = first;
    newIssueRow->show();
    // The row has been counted without its view's margins and content until now, so the table is
    // told to ask heightOfRow again.
    m_delegate->noteHeightsChanged({ first });
}

void KanbanColumnViewController::updateCount()
{
    // The row of an issue being created counts too.
    const int count = m_arrayController ? m_arrayController->rowCount() : 0;
    // The label is kept right even before loading, while the table's accessible name waits for the
    // column's name.
    m_view->numberOfIssuesTextField()->setText(QString::number(count));
    // The list is heard with its count, which only shows beside its name.
    if (!m_loaded)
        return;
    //% "1 issue"
    const QString counted = count == 1 ? DataKitStrings::localized(QT_TRID_NOOP("Issue Count one"), "1 issue")
                                       //% "%1 issues"
                                       : DataKitStrings::localized(QT_TRID_NOOP("Issue Count"), "%1 issues").arg(count);
    // A column named Done with three issues is heard as "Done, 3 issues"; just the count of 1
    // takes the singular text.
    m_view->tableView()->setAccessibleName(m_view->columnNameTextField()->text() + QStringLiteral(", ") + counted);
}

bool KanbanColumnViewController::isIssueBeingCreated(int row) const
{
    // Without a presenter no row is pending, so each is treated as a card.
    const auto presenter = m_presenter.lock();
    return presenter && presenter->isIssueBeingCreated(row);
}

std::shared_ptr<IssueCardTableCellViewModel> KanbanColumnViewController::cellViewModel(int row) const
{
    const auto presenter = m_presenter.lock();
    return presenter ? presenter->cellViewModel(row) : nullptr;
}

qreal KanbanColumnViewController::heightOfRow(int row)
{
    // The result leaves out the space between rows, which the card delegate's sizeHint adds. It is
    // called for each row during a layout, so it looks heights up and does not measure cards.
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return IssueCardTableCellView::minimumHeight;
    // The new-issue row is the issue creation module's view, as high as its content; without
    // one it keeps its place at the fallback height.
    if (presenter->isIssueBeingCreated(row)) {
        QWidget *newIssueRow = newIssueRowView();
        if (!newIssueRow)
            return newIssueRowFallbackHeight;
        // At least 1, because the viewport can have no width before its first layout.
        const int width = std::max(1, m_view->tableView()->viewport()->width());
        const int height = newIssueRow->hasHeightForWidth() ? newIssueRow->heightForWidth(width)
                                                             : newIssueRow->sizeHint().height();
        // The view's margins of 7 and 8 already contain the row spacing, and sizeHint adds 15
        // again. A view 215 high therefore answers 200 here and gets a row of 215, provided the
        // minimum is no more than 200.
        return std::max<qreal>(IssueCardTableCellView::minimumHeight, height - KanbanColumnCardDelegate::rowSpacing);
    }
    // A card not measured yet counts as one without chips: the table asks for every row's
    // height whenever it lays its rows out, and only the cards near its visible part are
    // worth the measuring.
    const Issue *issue = presenter->issue(row);
    // A height marked stale is still returned: the table keeps its place until measureRows has
    // found the new one.
    if (issue) {
        const auto cached = m_cachedHeight.constFind(issue->id());
        if (cached != m_cachedHeight.constEnd())
            return *cached;
    }
    return IssueCardTableCellView::minimumHeight;
}

bool KanbanColumnViewController::isMeasured(int row) const
{
    const auto presenter = m_presenter.lock();
    const Issue *issue = presenter ? presenter->issue(row) : nullptr;
    // Rows without an issue and the pending row count as measured, since no card is to be sized
    // for them and the table would otherwise keep asking. A false answer therefore also means that
    // the row has an issue, on which measureRows relies.
    return !issue || issue->isBeingCreated() || m_plainCards.contains(issue->id())
        || (m_cachedHeight.contains(issue->id()) && !m_staleHeights.contains(issue->id()));
}

bool KanbanColumnViewController::measureRows(const QList<int> &rows)
{
    // Answers whether a row's height now differs from the one the table counted with; the table
    // lays out again only on true. Rows measured before are skipped, so overlapping ranges cost
    // little while scrolling.
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return false;
    bool changed = false;
    for (int row : rows) {
        if (isMeasured(row))
            continue;
        // Needs no null test, because isMeasured answers true for a row that has no issue.
        const qint64 id = presenter->issue(row)->id();
        // This is the height heightOfRow has been giving out for the card, stale or minimum, and
        // so the one to compare with.
        const qreal counted = m_cachedHeight.value(id, IssueCardTableCellView::minimumHeight);
        m_staleHeights.remove(id);
        const std::shared_ptr<IssueCardTableCellViewModel> viewModel = presenter->cellViewModel(row);
        // A card without chips has the minimum height, so it is noted as plain and the costly
        // sizing is spared. If it had 140 cached and has since lost its labels, the 140 is dropped
        // and the change reported when the minimum is another value.
        if (!viewModel || (!viewModel->hasEpicChip() && !viewModel->hasLabelChip() && !viewModel->hasDueDateChip())) {
            m_cachedHeight.remove(id);
            m_plainCards.insert(id);
            changed = changed || counted != IssueCardTableCellView::minimumHeight;
            continue;
        }
        IssueCardTableCellView &cell = sizingCell();
        cell.prepareForReuse();
        cell.configure(viewModel, true);
        // The width decides how the text wraps and with it the height, so it has to be set before
        // the size is asked for.
        cell.mainContentPreferredMaxLayoutWidth
            = m_view->tableView()->width() - IssueCardTableCellView::widthInset;
        cell.invalidateIntrinsicContentSize();
        const qreal height = cell.fittingSize().height();
        // Since the id was taken out of the stale ones above, this entry makes isMeasured answer
        // true from here on.
        m_cachedHeight.insert(id, height);
        changed = changed || height != counted;
    }
    return changed;
}

QList<int> KanbanColumnViewController::visibleRows() const
{
    const KanbanColumnTableView *table = m_view->tableView();
    // The band is the viewport itself, so cards that are cut off at the top or bottom are
    // included.
    const QRect visible = table->viewport()->rect();
    return table->rowsBetween(visible.top(), visible.bottom());
}

void KanbanColumnViewController::focusTable()
{
    // In a window that is not shown, the request is dropped and not remembered for later.
    if (window() && window()->isVisible())
        m_view->tableView()->setFocus(Qt::OtherFocusReason);
}

void KanbanColumnViewController::noteHeightsChanged(const QList<int> &rows, const QList<qint64> &issueIds)
{
    // Each keeps its height until its card is measured again, so that the rows around it
    // stay in place meanwhile.
    for (qint64 id : issueIds) {
        // A plain card has no cached height, so leaving this set is enough to have it measured
        // again, and it counts as the minimum meanwhile. Only an id with a cached height can
        // become stale; one with neither is unmeasured already.
        m_plainCards.remove(id);
        if (m_cachedHeight.contains(id))
            m_staleHeights.insert(id);
    }
    const QAbstractItemModel *model = m_view->tableView()->model();
    if (!model)
        return;
    QList<QModelIndex> indexes;
    for (int row : rows) {
        // Row numbers that the model does not have, for instance after a removal, are passed over.
        if (row >= 0 && row < model->rowCount())
            indexes.append(model->index(row, 0));
    }
    // The size hint signal makes the table lay out its rows again, and that layout measures the
    // cards in view. The ids alone would mark heights as outdated without prompting this.
    m_delegate->noteHeightsChanged(indexes);
}

void KanbanColumnViewController::reloadData()
{
    // The table's layout also measures the cards in view. The repaint is asked for separately,
    // because content can change while the heights stay the same.
    m_view->tableView()->doItemsLayout();
    m_view->tableView()->viewport()->update();
}

void KanbanColumnViewController::reloadClearingHeights()
{
    // The three describe the same issues and are emptied together; a plain mark left behind would
    // keep a card that now has chips at the minimum height. Cards further away count as the
    // minimum until they come near the visible part.
    m_cachedHeight.clear();
    m_plainCards.clear();
    m_staleHeights.clear();
    reloadData();
}

void KanbanColumnViewController::settingDidChange(const QString &key)
{
    // Settings of other parts of the program arrive here too and must not cost a new measuring.
    if (key == UserDefaultKeys::issuesShowEpics || key == UserDefaultKeys::issuesShowLabels
        || key == UserDefaultKeys::issuesShowPriority || key == UserDefaultKeys::issuesShowDueDate)
        reloadClearingHeights();
}

void KanbanColumnViewController::scrollRowToVisible(int row)
{
    const QAbstractItemModel *model = m_view->tableView()->model();
    // A row outside the model is ignored, so callers may pass one that has gone since.
    if (model && row >= 0 && row < model->rowCount())
        m_view->tableView()->scrollTo(model->index(row, 0));
}

// MARK: - Sheets

void KanbanColumnViewController::showDeleteConfirmation(const QString &text, const QList<Issue *> &issues)
{
    // With no visible window, or with a sheet already on it, the question is not put and nothing
    // is deleted.
    QWidget *window = this->window();
    if (!window || !window->isVisible() || AlertSheet::hasSheet(window))
        return;
    auto *alert = new QMessageBox(window);
    alert->setObjectName(QStringLiteral("KanbanColumnViewController.deleteConfirmation"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setTextFormat(Qt::PlainText);
    //% "Delete these issues?"
    alert->setText(
        DataKitStrings::localized(QT_TRID_NOOP("Delete_issue_alert_title"), "Delete these issues?"));
    alert->setInformativeText(text);
    alert->setAccessibleName(alert->text());
    //% "Delete"
    QPushButton *confirm
        = alert->addButton(DataKitStrings::localized(QT_TRID_NOOP("Delete_issue_alert_confirm"), "Delete"),
            QMessageBox::DestructiveRole);
    //% "Cancel"
    QPushButton *cancel
        = alert->addButton(DataKitStrings::localized(QT_TRID_NOOP("Delete_issue_alert_cancel"), "Cancel"),
            QMessageBox::RejectRole);
    // Return chooses Cancel, so deleting takes a deliberate click or a move to the other button.
    alert->setDefaultButton(cancel);
    // The open alert must not keep the presenter alive; if it has gone when the answer comes,
    // nothing is deleted.
    const std::weak_ptr<KanbanColumnPresenterProtocol> weakPresenter = m_presenter;
    connect(alert, &QMessageBox::finished, this, [alert, confirm, weakPresenter, issues](int) {
        // Cancel and closing the alert by other means end here alike.
        if (alert->clickedButton() != confirm)
            return;
        if (const auto presenter = weakPresenter.lock())
            presenter->deleteIssues(issues);
    });
    m_deleteConfirmation = alert;
    // Returns at once while the alert stays open, so the deletion can only follow from the
    // finished signal.
    alert->open();
}

void KanbanColumnViewController::showAlert(const QString &title, const QString &message)
{
    AlertSheet::showAlert(this, title, message);
}

void KanbanColumnViewController::handle(const ZuvoDataKitError &error)
{
    AlertSheet::showError(this, error);
}

// MARK: - Selection and clicks

QList<Issue *> KanbanColumnViewController::issuesOfSelection() const
{
    // The issue being created is left out, so the list can be empty although a row is selected.
    QList<Issue *> issues;
    const auto presenter = m_presenter.lock();
    if (!presenter || !m_arrayController)
        return issues;
    for (int row : m_arrayController->selectionIndexes()) {
        Issue *issue = presenter->issue(row);
        if (issue && !issue->isBeingCreated())
            issues.append(issue);
    }
    return issues;
}

void KanbanColumnViewController::tableViewSelectionDidChange()
{
    const auto presenter = m_presenter.lock();
    // An emptied selection is not reported to the board from here; a click beside the cards
    // reaches it through tableViewDidClick.
    if (!presenter || !m_arrayController || m_arrayController->selectionIndexes().isEmpty())
        return;
    const QList<Issue *> issues = issuesOfSelection();
    Analytics::track(AnalyticsEvent::selectIssue);
    if (const auto board = presenter->delegate())
        board->columnPresenterDidSelectIssues(presenter.get(), issues);
}

void KanbanColumnViewController::tableViewDidClick(int clickedRow, bool inColumn)
{
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    // A click on a card that is already selected changes no selection and sends no signal, so the
    // board hears of it from here.
    if (clickedRow >= 0) {
        const QList<Issue *> issues = issuesOfSelection();
        Analytics::track(AnalyticsEvent::selectIssue);
        if (const auto board = presenter->delegate())
            board->columnPresenterDidSelectIssues(presenter.get(), issues);
        return;
    }
    // A click in the gap between two cards or below the last one is within the column and does
    // nothing; one in the side margins is passed to the board.
    if (!inColumn) {
        if (const auto board = presenter->delegate())
            board->columnDidClickOutsideRows();
    }
}

void KanbanColumnViewController::tableViewDidDoubleClick(int clickedRow)
{
    const auto presenter = m_presenter.lock();
    // Reached from a double click and from a screen reader's activation; the pending row has no
    // finished issue to open and is left out.
    Issue *issue = presenter ? presenter->issue(clickedRow) : nullptr;
    if (!issue || issue->isBeingCreated())
        return;
    if (const auto board = presenter->delegate())
        board->openIssueInNewWindow(issue);
}

bool KanbanColumnViewController::eventFilter(QObject *watched, QEvent *event)
{
    KanbanColumnTableView *table = m_view->tableView();
    if (watched == table->viewport()) {
        // Each press is noted so that a later double click can be checked against it.
        if (event->type() == QEvent::MouseButtonPress)
            m_clicks.notePress(static_cast<QMouseEvent *>(event));
        // A double click arrives as press, release, double click and release, so both of its
        // releases also count as clicks.
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseButtonDblClick) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QPoint position = mouse->position().toPoint();
                const QModelIndex index = table->indexAt(position);
                // The row's rectangle includes the space around the card. In a row 300 by 115 at
                // the top, the card covers 15 to 284 across and 7 to 106 down, so a click at
                // height 110 hits the row but yields -1.
                const int row = index.isValid()
                        && KanbanColumnCardDelegate::cardRect(table->visualRect(index)).contains(position)
                    ? index.row()
                    : -1;
                // The cards stand in one column, 15 in from either side.
                const bool inColumn = position.x() >= KanbanColumnCardDelegate::sideInset
                    && position.x() < table->viewport()->width() - KanbanColumnCardDelegate::sideInset;
                // A double click counts when it began here, not as the rest of one whose first
                // click closed a sheet over the board.
                if (event->type() == QEvent::MouseButtonRelease)
                    tableViewDidClick(row, inColumn);
                else if (m_clicks.beganHere(mouse))
                    tableViewDidDoubleClick(row);
            }
        }
    }
    // The base filter answers false, so the table still gets the event and does its own selecting
    // and dragging.
    return QWidget::eventFilter(watched, event);
}

// MARK: - Adding

void KanbanColumnViewController::addIssue()
{
    // One issue is created at a time, since the column has a single new-issue row.
    const auto presenter = m_presenter.lock();
    if (!presenter || presenter->issuesBeingCreated())
        return;
    // The order matters: the issue must exist before its row can be scrolled to and filled. The
    // row is placed directly because the one asked for by the model's signals is still queued, and
    // the summary can take the focus only in a view that has been placed.
    presenter->addIssue();
    m_view->tableView()->scrollToTop();
    placeNewIssueRow();
    focusNewIssueSummaryLater(newIssueRowView());
}

// MARK: - Context menu

QList<int> KanbanColumnViewController::clickedRowIndexes() const
{
    // With rows 1, 3 and 4 selected, a menu on row 3 acts on all three, while one on row 6 acts on
    // row 6 alone and leaves the selection as it is.
    const QList<int> selected = m_arrayController ? m_arrayController->selectionIndexes() : QList<int>();
    if (selected.contains(m_clickedRow))
        return selected;
    return m_clickedRow >= 0 ? QList<int> { m_clickedRow } : QList<int>();
}

QMenu *KanbanColumnViewController::contextMenu()
{
    // One menu is kept for the controller's life and filled anew whenever it is about to show, so
    // its count matches the rows at that moment.
    if (!m_contextMenu) {
        m_contextMenu = new QMenu(this);
        m_contextMenu->setObjectName(QStringLiteral("KanbanColumnViewControllerMenu"));
        m_contextMenu->setTitle(QStringLiteral("KanbanColumnViewControllerMenu"));
        connect(m_contextMenu, &QMenu::aboutToShow, this, [this] { menuNeedsUpdate(m_contextMenu); });
    }
    return m_contextMenu;
}

QMenu *KanbanColumnViewController::menu(int row)
{
    const auto presenter = m_presenter.lock();
    // The pending issue is at row 0 and can be neither moved nor deleted, so it gets no menu.
    if (!presenter || (presenter->issuesBeingCreated() && row == 0))
        return nullptr;
    // Stored before the menu is filled, because both the count in its title and the later actions
    // work from this row.
    m_clickedRow = row;
    QMenu *menu = contextMenu();
    menuNeedsUpdate(menu);
    return menu;
}

void KanbanColumnViewController::menuNeedsUpdate(QMenu *menu)
{
    // Clearing deletes the actions the menu owns and their connections with them, so filling it
    // repeatedly does not make one click act twice.
    menu->clear();
    const int count = int(clickedRowIndexes().size());
    //% "Move to Backlog"
    QAction *backlog = menu->addAction(DataKitStrings::localized(
        QT_TRID_NOOP("KanbanColumnViewController_move_to_backlog"), "Move to Backlog"));
    backlog->setObjectName(QStringLiteral("KanbanColumnViewController.moveToBacklog"));
    connect(backlog, &QAction::triggered, this, &KanbanColumnViewController::didClickMoveToBacklogAction);
    menu->addSeparator();
    //% "Delete Issues (%1)"
    QAction *remove = menu->addAction(
        DataKitStrings::localized(QT_TRID_NOOP("Delete Issues"), "Delete Issues (%1)").arg(count));
    remove->setObjectName(QStringLiteral("KanbanColumnViewController.delete"));
    connect(remove, &QAction::triggered, this, &KanbanColumnViewController::didClickDeleteAction);
}

void KanbanColumnViewController::didClickMoveToBacklogAction()
{
    // The rows are worked out when the action is chosen, from the stored row and the selection as
    // it is then.
    if (const auto presenter = m_presenter.lock())
        presenter->moveIssuesToBacklog(clickedRowIndexes());
}

void KanbanColumnViewController::didClickDeleteAction()
{
    // This asks for confirmation first; the deletion itself waits for the answer to the alert.
    if (const auto presenter = m_presenter.lock())
        presenter->confirmDelete(clickedRowIndexes());
}

// MARK: - Keys

bool KanbanColumnViewController::handlesKeyDown(int keyCode)
{
    const auto presenter = m_presenter.lock();
    const auto board = presenter ? presenter->delegate() : nullptr;
    // The board decides which keys are taken; with no board to ask, the key is left unhandled.
    return board && board->columnPresenterHandlesKeyDown(presenter.get(), keyCode);
}

void KanbanColumnViewController::didPressKey(int keyCode)
{
    if (const auto presenter = m_presenter.lock())
        presenter->handleKeyDown(keyCode);
}

// MARK: - Drag and drop

bool KanbanColumnViewController::writeRows(const QList<int> &rows, QMimeData *pasteboard)
{
    // If there is no presenter the data stays empty, and the table then drops the drag despite the
    // true returned here.
    if (const auto presenter = m_presenter.lock())
        presenter->writeIssues(rows, pasteboard);
    return true;
}

bool KanbanColumnViewController::validateDrop(
    const QMimeData *pasteboard, const QObject *source, int, DropOperation operation)
{
    const auto presenter = m_presenter.lock();
    if (!presenter || !presenter->validateDrop(pasteboard, source))
        return false;
    // Cards are dropped between others, so hovering over the middle half of a card is refused and
    // shows no line.
    return operation == DropOperation::above;
}

bool KanbanColumnViewController::acceptDrop(
    const QMimeData *pasteboard, const QObject *source, int row, DropOperation)
{
    if (!pasteboard || !KanbanColumnPasteboard::hasData(pasteboard))
        return false;
    const auto presenter = m_presenter.lock();
    // The drop is checked again, as it does not rely on the answer given while the drag was
    // hovering.
    if (!presenter || !presenter->validateDrop(pasteboard, source))
        return false;
    const std::optional<QList<Issue *>> issues = presenter->issues(pasteboard);
    // Data from which no list of issues can be made refuses the drop before anything is changed.
    if (!issues)
        return false;
    const std::optional<QList<int>> &sourceRows = presenter->dragSourceRowIndexes();
    // Known source rows mean a reorder within the presenter's issues, from the first of them to
    // the drop row; otherwise only the board is told. In both cases it learns of the drop.
    if (sourceRows && !sourceRows->isEmpty())
        presenter->reorderIssues(*issues, sourceRows->first(), row);
    if (const auto board = presenter->delegate())
        board->columnPresenterDidAcceptDrop(presenter.get(), *issues, row);
    // Cleared last, since the reorder above needs the rows; left in place, they would make the
    // next drop look like a reorder.
    presenter->setDragSourceRowIndexes(std::nullopt);
    return true;
}

void KanbanColumnViewController::updateDraggingItems(const QPoint &windowLocation)
{
    // Called for each move of the drag, in window coordinates, so the board can scroll when the
    // pointer nears its own edges or another column.
    if (const auto board = this->board())
        board->autoscroll(windowLocation);
}

void KanbanColumnViewController::draggingSessionEnded()
{
    // The table calls this after the drag has run, so a drop in this program has been accepted by
    // then. The presenter finishes first, then the board.
    if (const auto presenter = m_presenter.lock())
        presenter->dragEnded();
    if (const auto board = this->board())
        board->dragDidEnd();
}
