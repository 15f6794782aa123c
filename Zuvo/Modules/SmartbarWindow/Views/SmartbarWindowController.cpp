/*
 * Joins the window, the list and the presenter. Typed text waits in the debounce, then goes to the
 * presenter, whose answers come back as reloadData() and updateViewState(). Keys are caught by an
 * event filter on the whole application, so the arrows move through the list while the search
 * field keeps the focus. The controller owns the window and shares ownership of the presenter.
 */
#include "Modules/SmartbarWindow/Views/SmartbarWindowController.h"

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/SmartbarWindow/SmartbarWindowPresenter.h"
#include "Modules/SmartbarWindow/Views/SmartbarCellView.h"
#include "Modules/SmartbarWindow/Views/SmartbarRowsModel.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindow.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindowView.h"
#include "Services/LogCategories.h"
#include "Services/Settings.h"
#include "Support/DataKitStrings.h"
#include "UI/ProgressIndicator.h"
#include "UI/WindowHelpers.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>

#include <algorithm>
#include <chrono>

SmartbarWindowController::SmartbarWindowController()
    : m_window(new SmartbarWindow)
    , m_rows(new SmartbarRowsModel(this))
    , m_cells(new SmartbarCellView(this))
    , m_debounceSearchDidChange(std::chrono::milliseconds(searchDelayMilliseconds), QString(),
          [this](const QString &text) { searchDidChange(text); })
{
    QListView *table = tableView();
    table->setModel(m_rows);
    table->setItemDelegate(m_cells);
    // Only what the user types searches: emptying the field after an issue was opened does not.
    connect(contentView()->searchTextField(), &QLineEdit::textEdited, this,
        [this](const QString &text) { m_debounceSearchDidChange.call(text); });
    connect(table, &QListView::clicked, this, [this] { didSelectRow(); });
    const QByteArray frame = Settings::standard().value(frameAutosaveName).toByteArray();
    // Stays false when no frame was saved or it can't be restored; showWindow() then picks the
    // first position.
    m_placed = !frame.isEmpty() && m_window->restoreGeometry(frame);
    // The saved frame may include the height of earlier results, while the window now starts
    // without rows.
    m_window->resize(m_window->width(), windowHeight(0));
    m_window->installEventFilter(this);
    // Set on the application so that keys are seen before the focused widget, such as the search
    // field, handles them.
    qApp->installEventFilter(this);
}

SmartbarWindowController::~SmartbarWindowController()
{
    // qApp is null if the application object was destroyed first.
    if (qApp)
        qApp->removeEventFilter(this);
    // The window sends events as it is taken down; they are no longer the controller's.
    if (m_window)
        m_window->removeEventFilter(this);
    // The window has no parent, so it is deleted here. This also takes the table down before the
    // model and delegate, which go later as children of the controller.
    delete m_window.data();
    traceDeinit("SmartbarWindowController");
}

int SmartbarWindowController::windowHeight(int rows)
{
    // Beyond maximumVisibleRows the window stops growing and the list has to scroll; with 0 rows
    // only the search area remains.
    return std::clamp(rows, 0, maximumVisibleRows) * rowHeight + SmartbarWindowView::searchAreaHeight;
}

void SmartbarWindowController::setPresenter(std::shared_ptr<SmartbarWindowPresenter> presenter)
{
    m_presenter = std::move(presenter);
    // The model takes only a weak pointer; m_presenter is what keeps the presenter alive.
    m_rows->setPresenter(m_presenter);
}

void SmartbarWindowController::setImageLoader(IssueCardImageLoader *images)
{
    m_cells->setImageLoader(images);
    // The cells don't wait for an image they requested, so each loaded image repaints the visible
    // rows.
    if (images)
        connect(images, &IssueCardImageLoader::imageLoaded, this, [this] { tableView()->viewport()->update(); });
}

SmartbarWindowView *SmartbarWindowController::contentView() const
{
    return m_window ? m_window->contentView() : nullptr;
}

QListView *SmartbarWindowController::tableView() const
{
    return contentView()->tableView();
}

int SmartbarWindowController::selectedRow() const
{
    const QModelIndex current = tableView()->selectionModel() ? tableView()->selectionModel()->currentIndex() : QModelIndex();
    // The current index alone is not enough, since a view can have a current row that isn't
    // selected. -1 stands for no selection, and the presenter ignores it.
    return current.isValid() && tableView()->selectionModel()->isSelected(current) ? current.row() : -1;
}

void SmartbarWindowController::showWindow()
{
    if (!m_window)
        return;
    if (!m_placed) {
        // The first time: centred, a fifth of the way down the screen under the mouse.
        const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        // The mouse may be on no screen, in which case the primary one is used. On an area of 1920
        // by 1080 at (0, 0), a window 600 wide goes to x 959 - 300 = 659 and y 216.
        const QRect area = (screen ? screen : QGuiApplication::primaryScreen())->availableGeometry();
        m_window->move(area.center().x() - m_window->width() / 2, area.top() + area.height() / 5);
        m_placed = true;
    }
    m_window->show();
    // Done at every showing, so a window placed earlier follows the mouse to its screen.
    m_window->move(WindowHelpers::positionOnMouseScreen(m_window));
    m_window->raise();
    m_window->activateWindow();
    contentView()->searchTextField()->setFocus(Qt::ActiveWindowFocusReason);
    saveFrame();
}

void SmartbarWindowController::saveFrame()
{
    if (m_window)
        Settings::standard().setValue(frameAutosaveName, m_window->saveGeometry());
}

void SmartbarWindowController::searchNow()
{
    // Hands the current text to the debounce and fires it at once, so it takes the same path as
    // typed text, without the wait.
    m_debounceSearchDidChange.call(contentView()->searchTextField()->text());
    m_debounceSearchDidChange.fireNow();
}

void SmartbarWindowController::searchDidChange(const QString &)
{
    // The field as it is when the pause ends.
    if (m_presenter)
        m_presenter->search(contentView()->searchTextField()->text());
    tableView()->scrollToTop();
}

// MARK: - What the presenter shows

void SmartbarWindowController::reloadData()
{
    m_rows->reload();
}

void SmartbarWindowController::updateViewState(const SmartbarWindowViewState &state)
{
    using Kind = SmartbarWindowViewState::Kind;
    SmartbarWindowView *view = contentView();
    if (!view)
        return;
    ProgressIndicator *spinner = view->progressIndicator();
    QLabel *message = view->noResultsTextField();
    switch (state.kind()) {
    case Kind::results:
        spinner->stopAnimation();
        message->hide();
        // With the first row selected, Return opens it without an arrow key.
        selectRow(0);
        break;
    case Kind::cleared:
        spinner->stopAnimation();
        message->hide();
        view->searchTextField()->clear();
        break;
    case Kind::searching:
        spinner->startAnimation();
        message->hide();
        break;
    case Kind::noResults:
        spinner->stopAnimation();
        //% "No issue has this key"
        view->showMessage(DataKitStrings::localized(QT_TRID_NOOP("SmartbarWindowView_textfield_no_result"),
            "No issue has this key"));
        break;
    case Kind::failed:
        spinner->stopAnimation();
        view->showMessage(state.message());
        break;
    }
    // The top edge and the width stay; the height follows the rows.
    const QRect frame = m_window->geometry();
    // Only the results state carries a count; the others have 0, so the window shrinks to the
    // search area.
    m_window->setGeometry(frame.x(), frame.y(), frame.width(), windowHeight(state.count()));
}

// MARK: - Keys and clicks

bool SmartbarWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // Switching to another window dismisses this one; the widget itself is kept and can be
        // shown again.
        if (event->type() == QEvent::WindowDeactivate) {
            m_window->close();
        } else if (event->type() == QEvent::WindowActivate) {
            QLineEdit *field = contentView()->searchTextField();
            // With the old text selected, the next typing replaces it.
            if (field->hasFocus())
                field->selectAll();
        }
        // The window is only watched: it still gets its events.
        return false;
    }
    // The keys of the Smartbar's own window only; every other window keeps its keys.
    if (event->type() == QEvent::KeyPress && m_window) {
        // The application filter also sees keys sent to objects that aren't widgets, such as the
        // QWindow; the cast sorts them out, and the focus test leaves only the widget being typed
        // in.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == m_window && widget->isWindow() == false && widget->hasFocus())
            return handleKeyDown(static_cast<QKeyEvent *>(event)->key());
    }
    return false;
}

bool SmartbarWindowController::handleKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a selection the index is -1 and nothing opens, but the key is still consumed.
        if (m_presenter)
            m_presenter->openIssue(selectedRow());
        return true;
    case Qt::Key_Escape:
        m_window->hide();
        return true;
    case Qt::Key_Down: {
        const int rows = m_presenter ? m_presenter->numberOfRows() : 0;
        // With nothing selected, -1 + 1 picks row 0. On row 2 of 3 the test 3 < 3 fails and the
        // selection stays, without wrapping round.
        if (selectedRow() + 1 < rows)
            selectRow(selectedRow() + 1);
        return true;
    }
    case Qt::Key_Up:
        if (selectedRow() > 0)
            selectRow(selectedRow() - 1);
        return true;
    default:
        // Every other key goes on to the focused widget, so typing works as usual.
        return false;
    }
}

void SmartbarWindowController::selectRow(int row)
{
    QListView *table = tableView();
    // For a row the model doesn't have, index() is invalid; selecting row 0 of an empty list
    // therefore does nothing.
    const QModelIndex index = m_rows->index(row, 0);
    if (!index.isValid())
        return;
    // Makes the row both current and selected, the two things selectedRow() checks.
    table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    table->scrollTo(index);
}

void SmartbarWindowController::didSelectRow()
{
    if (m_presenter)
        m_presenter->openIssue(selectedRow());
    // Puts the focus back in the field, so typing can go on even if the click had moved it to the
    // list.
    contentView()->searchTextField()->setFocus(Qt::OtherFocusReason);
}
