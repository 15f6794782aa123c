/*
 * Ties the pane's list to the presenter and to the array controller that supplies the rows. bind()
 * gives the list its model and selection, a delegate asks the presenter for the content of each
 * row, and clicks, Return and the header's button are passed on to the presenter. The presenter is
 * held weakly and locked for each use, so without one these actions do nothing. Showing the pane
 * loads it if that has not happened yet, and then reloads the events.
 */
#include "Modules/Events/Views/EventsViewController.h"

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/Events/EventsArrayController.h"
#include "Modules/Events/EventsPresenter.h"
#include "Modules/Events/Views/EventTableCellView.h"
#include "Modules/Events/Views/EventsView.h"
#include "Services/LogCategories.h"

#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

EventsViewController::EventsViewController(IssueCardImageLoader *images, QWidget *parent)
    : QWidget(parent)
    , m_view(new EventsView(this))
{
    setObjectName(QStringLiteral("EventsViewController"));
    m_view->setupConstraints(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFixedWidth(EventsView::paneWidth);

    // The presenter is locked anew for every row, since the delegate keeps this function and may
    // call it after the presenter is gone; the row then has no view model.
    const auto source = [this](int row) -> std::optional<EventTableCellViewModel> {
        const auto presenter = m_presenter.lock();
        return presenter ? presenter->cellViewModel(row) : std::nullopt;
    };
    m_cellView = new EventTableCellView(source, images, this);
    QListView *list = m_view->tableView();
    // A list does not take ownership of its delegate.
    list->setItemDelegate(m_cellView);
    // Lets eventFilter() see the list's key presses before the list handles them.
    list->installEventFilter(this);
    connect(list, &QListView::clicked, this, &EventsViewController::tableViewDidClick);
    connect(m_view->markAllReadButton(), &QPushButton::clicked, this, &EventsViewController::markAllReadAction);
    // Without an image loader there is nothing to wait for. With one, any loaded image repaints
    // the visible rows, as the handler does not work out which row uses it.
    if (images) {
        connect(images, &IssueCardImageLoader::imageLoaded, this, [list] { list->viewport()->update(); });
    }
}

EventsViewController::~EventsViewController()
{
    traceDeinit("EventsViewController");
}

// Without a presenter the flag stays false, so a later call can still start it.
void EventsViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    // Set before the call, so that a nested call from viewDidLoad() returns at once and does not
    // start the presenter twice.
    m_loaded = true;
    presenter->viewDidLoad();
}

// The first load has to come before the reload, so that the presenter has been started when it is
// asked to read again.
void EventsViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadViewIfNeeded();
    if (const auto presenter = m_presenter.lock())
        presenter->reload();
    updateEmptyState();
}

bool EventsViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->tableView() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            const QModelIndex current = m_view->tableView()->currentIndex();
            // The current row need not be selected, for instance after the selection was cleared.
            // The key then goes on to the list as usual.
            if (current.isValid() && m_view->tableView()->selectionModel()->isSelected(current)) {
                tableViewDidClick(current);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A null controller, or the one already bound, changes nothing; this keeps the signals below from
// being connected twice.
void EventsViewController::bind(EventsArrayController *arrayController)
{
    if (!arrayController || m_arrayController == arrayController)
        return;
    m_arrayController = arrayController;
    QListView *list = m_view->tableView();
    list->setModel(arrayController);
    // Must follow setModel(), which gives the list a new selection model of its own and would
    // replace the shared one.
    list->setSelectionModel(arrayController->selectionModel());
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(arrayController, signal, this, &EventsViewController::updateEmptyState);
    // Connected apart from the two above because this signal has other parameters and cannot share
    // their list.
    connect(arrayController, &QAbstractItemModel::modelReset, this, &EventsViewController::updateEmptyState);
    updateEmptyState();
}

// The text needs a finished fetch as well as zero rows. Before the first fetch the list is empty
// too, but that does not yet mean there is no activity.
void EventsViewController::updateEmptyState()
{
    m_view->setEmpty(m_arrayController && m_arrayController->hasFetched() && m_arrayController->rowCount() == 0);
}

void EventsViewController::tableViewDidClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    // The presenter may have no event for the row; then nothing opens.
    if (Event *event = presenter->event(index.row()))
        presenter->open(event, false);
}

void EventsViewController::markAllReadAction()
{
    if (const auto presenter = m_presenter.lock())
        presenter->markAllRead();
}

void EventsViewController::reloadKeepingSelection()
{
    // The rows follow the store; what changed is drawn again, the selection stays.
    m_view->tableView()->viewport()->update();
}

void EventsViewController::scrollToSelectedRow()
{
    QListView *list = m_view->tableView();
    // A list without a model has no selection model, so this may be called before bind() and then
    // does nothing.
    const QModelIndexList selected = list->selectionModel() ? list->selectionModel()->selectedRows() : QModelIndexList();
    if (!selected.isEmpty())
        list->scrollTo(selected.constFirst());
}

void EventsViewController::setUnreadCount(qint64 count)
{
    m_view->setUnreadCount(count);
}
