/*
 * Connects the list's table and search field to a presenter held only weakly. Typing, Return,
 * arrow keys, pointer moves and clicks go out as presenter calls, and do nothing once it is gone.
 * The presenter works back through bind, selectRows, updateViewState and setPreferredWidth. The
 * presenter has to be set before the first show or loadViewIfNeeded, because the load happens once
 * and viewDidLoad is not sent again to a later presenter.
 */
#include "Modules/List/Views/ListViewController.h"

#include "Modules/List/ListArrayController.h"
#include "Modules/List/Views/ListCellView.h"
#include "Modules/List/Views/ListView.h"
#include "Services/LogCategories.h"
#include "UI/AutoDismissableWindow.h"
#include "UI/NoVibrancySearchField.h"
#include "UI/ProgressIndicator.h"
#include "UI/SearchTableHeaderView.h"

#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

ListViewController::ListViewController(QWidget *parent)
    : QWidget(parent)
    , m_view(new ListView(this))
    , m_cellView(new ListCellView(this))
    , m_preferredSize(minimumWidth, preferredHeight)
{
    setObjectName(u"ListViewController"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setupConstraints(this);
    m_view->tableView()->setItemDelegate(m_cellView);
    // The signal leads to a repaint of the whole viewport, so the cell view need not say which row
    // the icon belongs to.
    connect(m_cellView, &ListCellView::iconDidLoad, m_view->tableView()->viewport(),
        qOverload<>(&QWidget::update));
}

ListViewController::~ListViewController()
{
    // The child views outlive this destructor's body, as QWidget deletes them later; with the
    // delegates cleared they cannot call into a half-destroyed controller.
    m_view->delegate = nullptr;
    m_view->searchHeader()->delegate = nullptr;
    traceDeinit("ListViewController");
}

void ListViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set before the presenter is told, so a call that comes back here from viewDidLoad returns at
    // once.
    m_loaded = true;
    if (const auto listPresenter = presenter())
        listPresenter->viewDidLoad();
    m_view->delegate = this;
    m_view->searchHeader()->delegate = this;
    connect(m_view->tableView(), &QAbstractItemView::clicked, this, &ListViewController::didClickRow);
}

void ListViewController::bind(ListArrayController *arrayController)
{
    m_arrayController = arrayController;
    QListView *table = m_view->tableView();
    // The model goes first: setModel gives the table a new selection model, which would replace a
    // shared one set earlier.
    table->setModel(arrayController);
    if (arrayController)
        table->setSelectionModel(arrayController->selectionModel());
}

void ListViewController::selectRows(const QList<int> &rows, bool scrollToVisible)
{
    if (!m_arrayController)
        return;
    m_arrayController->setSelectionIndexes(rows);
    // Only the first entry is scrolled to, in the order given: rows 7 and 2 bring row 7 into view.
    if (scrollToVisible && !rows.isEmpty())
        m_view->tableView()->scrollTo(m_arrayController->index(rows.first()));
}

void ListViewController::updateViewState(ListViewState state)
{
    const bool loading = state == ListViewState::loading;
    m_view->noResultsTextField()->setVisible(state == ListViewState::empty);
    // The table is hidden only while loading; in the empty state it stays visible along with the
    // text.
    m_view->tableView()->setVisible(!loading);
    if (loading)
        m_view->progressIndicator()->startAnimation();
    else
        m_view->progressIndicator()->stopAnimation();
}

void ListViewController::setPreferredWidth(qreal width)
{
    // In the suggestion window the field it serves gives the size.
    if (qobject_cast<AutoDismissableWindow *>(window()))
        return;
    // Rounded up so that a fraction of a pixel cuts no name: 180.2 gives 181 + 40 = 221, while 120
    // gives 160 and is raised to 200.
    m_preferredSize = QSize(std::max(minimumWidth, int(std::ceil(width)) + widthPadding), preferredHeight);
    updateGeometry();
}

QSize ListViewController::sizeHint() const
{
    return m_preferredSize;
}

void ListViewController::setSearchEnabled(bool enabled)
{
    m_isSearchEnabled = enabled;
    if (enabled)
        m_view->addSearchHeader();
    else
        m_view->removeSearchHeader();
    m_view->updateNoResultsOffset(enabled);
}

void ListViewController::searchTextDidChange(const QString &text)
{
    if (const auto listPresenter = presenter())
        listPresenter->searchTextDidChange(text);
}

void ListViewController::searchFieldDidPressReturn()
{
    if (const auto listPresenter = presenter())
        listPresenter->selectCurrentItem();
}

void ListViewController::searchFieldDidMoveDown()
{
    if (const auto listPresenter = presenter())
        listPresenter->selectNext();
}

void ListViewController::searchFieldDidMoveUp()
{
    if (const auto listPresenter = presenter())
        listPresenter->selectPrevious();
}

void ListViewController::pointerDidMove(const QPoint &position)
{
    const auto listPresenter = presenter();
    if (!listPresenter || !window())
        return;
    // Off the rows indexAt returns an invalid index, whose row is -1, and the presenter gets that
    // -1.
    listPresenter->select(m_view->tableView()->indexAt(position).row());
}

void ListViewController::didClickRow()
{
    if (const auto listPresenter = presenter())
        listPresenter->selectCurrentItem();
}

void ListViewController::showEvent(QShowEvent *event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
    m_view->tableView()->verticalScrollBar()->setValue(0);
    // In the suggestion window the focus is not taken, since the user is typing in the field the
    // list serves.
    if (m_isSearchEnabled && window() && !qobject_cast<AutoDismissableWindow *>(window()))
        m_view->searchHeader()->searchField()->setFocus(Qt::PopupFocusReason);
}

void ListViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The list starts with an empty search the next time; that is no change to report.
    const QSignalBlocker quiet(m_view->searchHeader()->searchField());
    m_view->searchHeader()->searchField()->clear();
}
