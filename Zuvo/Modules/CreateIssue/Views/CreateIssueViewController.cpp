/*
 * Connects the create-issue view to its presenter: it turns the presenter's cells and pending
 * files into widgets and passes clicks, drops and text changes back. The first show runs
 * loadViewIfNeeded, which populates the presenter and then builds the rows and attachments; later
 * changes come in through the reload methods. Rows are addressed by their index in m_rows, which
 * follows the order of the presenter's cells. One popover serves both the missing-field hint and
 * the mention list, so m_popoverContent tells which of them it holds. The presenter is held weakly
 * and locked for each use.
 */
#include "Modules/CreateIssue/Views/CreateIssueViewController.h"

#include "Modules/CustomFieldInput/Views/CustomFieldInputViewController.h"
#include "Modules/List/ListProtocols.h"
#include "Modules/List/Views/ListViewController.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/AlertSheet.h"
#include "UI/DeletableDatePicker.h"
#include "UI/ProgressIndicator.h"
#include "UI/SuggestionTokenField.h"
#include "UI/TextView.h"
#include "UI/WindowHelpers.h"
#include "UI/WindowPlacement.h"

#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;
using CellKind = CreateIssueCellType::Kind;

namespace {

// The room the window keeps under the rows: the line, the bottom bar and a little air.
constexpr int roomBelowRows = 1 + CreateIssueView::bottomBarHeight + 24;
constexpr int missingFieldHintSeconds = 4;

} // namespace

// The two text cells are made once, without a parent, and live as long as the controller. They are
// hidden while they are not rows, and reloads use the same widgets again, so they are not built
// anew with each change of the form.
CreateIssueViewController::CreateIssueViewController(QWidget *parent)
    : QWidget(parent)
    , m_view(new CreateIssueView(this))
    , m_summaryCell(new TextViewTableCellView)
    , m_descriptionCell(new TextViewTableCellView)
{
    setObjectName(u"CreateIssueViewController"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setupConstraints(this);
    m_view->setDelegate(this);
    m_summaryCell->setDelegate(this);
    m_descriptionCell->setDelegate(this);
    m_summaryCell->hide();
    m_descriptionCell->hide();
    connect(m_view->addAttachmentButton(), &QToolButton::clicked, this, &CreateIssueViewController::addAttachmentAction);
    connect(m_view->createIssueButton(), &QPushButton::clicked, this, &CreateIssueViewController::createIssueAction);
}

CreateIssueViewController::~CreateIssueViewController()
{
    // Rows go first: this hands the borrowed editor views back and takes the text cells out of the
    // table, so the deletes below are the one place that destroys those cells.
    releaseRows();
    delete m_summaryCell;
    delete m_descriptionCell;
    if (m_popover) {
        // The mention list's view belongs to its module and would be destroyed with the popover if
        // it were still a child of it. The hint label stays a child and goes with the popover.
        takePopoverContent();
        delete m_popover.data();
    }
    traceDeinit("CreateIssueViewController");
}

void CreateIssueViewController::showEvent(QShowEvent *event)
{
    loadViewIfNeeded();
    QWidget::showEvent(event);
    // Once the window is up: the presenter may put a sheet on it.
    QTimer::singleShot(0, this, [this] {
        // By the time the timer fires the window may be hidden again or the presenter gone, so
        // both are checked anew.
        if (const auto presenter = m_presenter.lock(); presenter && isVisible())
            presenter->viewDidAppear();
    });
}

void CreateIssueViewController::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    // Set ahead of the work, so a nested call returns at once. It is set without a presenter too,
    // so the presenter has to be in place before the first show.
    m_loaded = true;
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    // Must come before the reloads, which read the cells and pending files from the presenter.
    presenter->populate();
    reloadRows();
    reloadAttachments();
    setCreateButtonEnabled(true);
}

// MARK: - Rows

QWidget *CreateIssueViewController::makeRow(const CreateIssueCellType &cell, const CreateIssueCellViewModel &viewModel)
{
    // Null when the view model is of another type; the text cell is then configured without one.
    const auto *text = std::get_if<TextViewTableCellViewViewModel>(&viewModel);
    switch (cell.kind) {
    case CellKind::summary:
        m_summaryCell->configure(text ? std::optional(*text) : std::nullopt, false);
        return m_summaryCell;
    case CellKind::description:
        m_descriptionCell->configure(text ? std::optional(*text) : std::nullopt, true);
        return m_descriptionCell;
    case CellKind::separator:
        return new SeparatorTableCellView;
    case CellKind::project:
    case CellKind::issueType:
    case CellKind::customField:
        break;
    }
    const auto *field = std::get_if<CustomFieldTableCellViewViewModel>(&viewModel);
    const auto &editor = field ? field->customFieldInputPresenter : nullptr;
    QWidget *editorView = editor ? qobject_cast<QWidget *>(editor->viewControllerObject()) : nullptr;
    // The row that shows this editor already stays, so the editor keeps its state and focus.
    for (QWidget *row : std::as_const(m_rows)) {
        auto *existing = qobject_cast<CustomFieldTableCellView *>(row);
        if (existing && editorView && existing->editorView() == editorView)
            return existing;
    }
    auto *row = new CustomFieldTableCellView;
    row->setViewModel(field ? std::optional(*field) : std::nullopt);
    return row;
}

// Empties the table. Text cells are detached and kept for later use, while other rows are deleted.
void CreateIssueViewController::releaseRows()
{
    for (QWidget *row : std::as_const(m_rows)) {
        m_view->tableLayout()->removeWidget(row);
        if (row == m_summaryCell || row == m_descriptionCell) {
            row->hide();
            row->setParent(nullptr);
            continue;
        }
        // Takes the editor's view out of the row first; as a child it would be destroyed by the
        // delete that follows.
        if (auto *field = qobject_cast<CustomFieldTableCellView *>(row))
            field->prepareForReuse();
        delete row;
    }
    m_rows.clear();
}

// Builds the new list while m_rows still holds the old one, because makeRow searches it for rows
// to keep. For example, if summary, project and field A become summary, project and field B, the
// first two widgets stay, the row of A gives its editor back and is deleted, and a new row for B
// goes in at index 2.
void CreateIssueViewController::reloadRows()
{
    const auto presenter = m_presenter.lock();
    QList<QWidget *> rows;
    if (presenter) {
        for (const CreateIssueCellType &cell : presenter->cells())
            rows.append(makeRow(cell, presenter->viewModel(cell)));
    }
    // What the new rows do not take again goes.
    for (QWidget *old : std::as_const(m_rows)) {
        if (rows.contains(old))
            continue;
        m_view->tableLayout()->removeWidget(old);
        if (old == m_summaryCell || old == m_descriptionCell) {
            old->hide();
            old->setParent(nullptr);
            continue;
        }
        if (auto *field = qobject_cast<CustomFieldTableCellView *>(old))
            field->prepareForReuse();
        delete old;
    }
    QVBoxLayout *table = m_view->tableLayout();
    for (int index = 0; index < rows.size(); ++index) {
        QWidget *row = rows.at(index);
        // A kept row may stand at another index, so it leaves the layout before it is put in
        // again. Taking it out neither hides it nor changes its parent. Inserting by index keeps
        // the rows ahead of the stretch.
        table->removeWidget(row);
        table->insertWidget(index, row);
        row->show();
    }
    m_rows = rows;
}

// Finds the widget in a row that takes the keyboard: the text view of a text row or the token
// field of an editor. Separators, rows with a visible date picker and indexes out of range give
// null, which callers must expect.
QWidget *CreateIssueViewController::keyView(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    QWidget *cell = m_rows.at(row);
    if (auto *text = qobject_cast<TextViewTableCellView *>(cell))
        return text->textView();
    auto *field = qobject_cast<CustomFieldTableCellView *>(cell);
    auto *editor = field ? qobject_cast<CustomFieldInputViewController *>(field->editorView()) : nullptr;
    if (!editor)
        return nullptr;
    // A date has no token field to type in.
    if (editor->datePicker() && editor->datePicker()->isVisible())
        return nullptr;
    return editor->tokenField();
}

void CreateIssueViewController::focusRow(int row)
{
    if (row < 0 || row >= m_rows.size() || !window())
        return;
    if (QWidget *key = keyView(row))
        key->setFocus(Qt::OtherFocusReason);
    else
        window()->setFocus(Qt::OtherFocusReason);
}

// Links neighbours pair by pair, top to bottom, so that Tab goes through the rows and then to the
// two buttons. Rows without a key view are left out. Reloading the rows does not renew this chain,
// so it needs a call of its own afterwards.
void CreateIssueViewController::updateKeyViewLoop()
{
    QList<QWidget *> chain;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (QWidget *key = keyView(row))
            chain.append(key);
    }
    chain.append(m_view->addAttachmentButton());
    chain.append(m_view->createIssueButton());
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

void CreateIssueViewController::noteHeightOfRowsChanged(const QList<int> &rows)
{
    for (int row : rows) {
        if (row >= 0 && row < m_rows.size())
            m_rows.at(row)->updateGeometry();
    }
}

// Fits the window's height to the rows and keeps its width. Rows 400 high ask for 400 + 1 + 50 +
// 24 = 475. Nothing happens without cells, or when this widget is itself the window.
void CreateIssueViewController::resizeWindowToFitRows()
{
    QWidget *shown = window();
    const auto presenter = m_presenter.lock();
    if (!presenter || presenter->cells().isEmpty() || !shown || shown == this)
        return;
    // Text wraps, so the height depends on the width the rows really get, which is that of the
    // viewport. The lower bound keeps the width positive.
    const int width = std::max(1, m_view->scrollView()->viewport()->width());
    // The rows' column as its layout sizes it, without the room the stretch below them takes.
    m_view->tableLayout()->activate();
    QWidget *table = m_view->tableView();
    int rowsHeight = table->hasHeightForWidth() ? table->heightForWidth(width) : table->sizeHint().height();
    rowsHeight = std::max(rowsHeight, table->minimumSizeHint().height());
    int height = rowsHeight + roomBelowRows;
    // The top edge stays while the window fits below it; else the window moves up, as far as
    // its title bar stays on the screen; what does not fit then scrolls.
    const QRect frame = shown->geometry();
    const QRect fitted = WindowPlacement::fittedGeometry(shown, QRect(frame.topLeft(), QSize(frame.width(), height)));
    if (fitted == frame)
        return;
    WindowPlacement::resizeWithin(shown, fitted);
}

// MARK: - The presenter's requests

void CreateIssueViewController::setCreateButtonEnabled(bool enabled)
{
    // Here a disabled button means work in progress, so the spinner runs exactly while the button
    // is off. Use setCreateIssueButtonAvailable to change the button and leave the spinner as it
    // is.
    m_view->createIssueButton()->setEnabled(enabled);
    if (enabled)
        m_view->progressIndicator()->stopAnimation();
    else
        m_view->progressIndicator()->startAnimation();
}

void CreateIssueViewController::setCreateIssueButtonAvailable(bool available)
{
    m_view->createIssueButton()->setEnabled(available);
}

// Takes the current content out of the popover and hides it. A mention list also loses its parent,
// so that it outlives the popover and can be shown again later.
QWidget *CreateIssueViewController::takePopoverContent()
{
    QWidget *content = m_popoverContent;
    if (m_popover && content) {
        m_popover->layout()->removeWidget(content);
        content->hide();
        // The label is the popover's own; the mention list is its module's.
        if (content == m_missingFieldLabel)
            return content;
        content->setParent(nullptr);
    }
    m_popoverContent = nullptr;
    return content;
}

void CreateIssueViewController::showPopover(QWidget *content, QWidget *anchor, const QRect &rect, bool below)
{
    if (!content || !anchor || !window())
        return;
    if (!m_popover) {
        // Made on first use and then kept. A tool tip window shown without activation leaves the
        // keyboard with the form, so the user can go on typing while it is up.
        m_popover = new PopoverWindowFrame(window(), Qt::ToolTip | Qt::FramelessWindowHint);
        m_popover->setObjectName(u"CreateIssueViewController.popover"_s);
        m_popover->setAttribute(Qt::WA_ShowWithoutActivating);
        auto *layout = new QVBoxLayout(m_popover);
        layout->setContentsMargins(5, 5, 5, 5);
    }
    // The frame holds one content at a time, so the earlier one has to leave before the new one is
    // added.
    if (m_popoverContent != content)
        takePopoverContent();
    if (content->parentWidget() != m_popover)
        m_popover->layout()->addWidget(content);
    m_popoverContent = content;
    // Order matters: a layout leaves hidden widgets out of its size, so the content is shown
    // before adjustSize, and the position is worked out from the size that results.
    content->show();
    m_popover->adjustSize();
    m_popover->move(WindowHelpers::popoverPosition(anchor, rect, m_popover->size(), below));
    m_popover->show();
    m_popover->raise();
}

bool CreateIssueViewController::isPopoverShown() const
{
    return m_popover && m_popover->isVisible();
}

// Points at the first of the given rows and ignores the rest. The hint's anchor lies a third of
// the way into the row but at most 160 in: 143 for a row 430 wide, 160 for one 600 wide.
void CreateIssueViewController::showMissingFields(const QList<int> &rows)
{
    if (rows.isEmpty() || rows.first() >= m_rows.size() || rows.first() < 0)
        return;
    QWidget *cell = m_rows.at(rows.first());
    if (!m_missingFieldLabel) {
        //% "Fill in this field"
        m_missingFieldLabel = new QLabel(
            DataKitStrings::localized(QT_TRID_NOOP("CreateIssueViewController_missing_field"), "Fill in this field"),
            this);
        m_missingFieldLabel->hide();
        m_missingFieldLabel->setObjectName(u"CreateIssueViewController.missingField"_s);
    }
    // Beside the row's title, over its empty value.
    showPopover(m_missingFieldLabel, cell, QRect(std::min(cell->width() / 3, 160), 2, 0, cell->height() - 4), false);
    focusRow(rows.first());
    QPointer<QLabel> label = m_missingFieldLabel;
    QTimer::singleShot(missingFieldHintSeconds * 1000, this, [this, label] {
        // The popover may hold a mention list by now. Closing is limited to the hint, since
        // closeMentionList would take away either content.
        if (label && m_popoverContent == label.data())
            closeMentionList();
    });
}

void CreateIssueViewController::insertMention(const QString &name, int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (auto *cell = qobject_cast<TextViewTableCellView *>(m_rows.at(row)))
        cell->insertMention(name);
}

// Rebuilds the strip from nothing, so that the index of an item in m_items equals that of its file
// in the presenter's list. deleteAttachment depends on this match.
void CreateIssueViewController::reloadAttachments()
{
    for (SmallAttachmentCollectionViewItem *item : std::as_const(m_items))
        delete item;
    m_items.clear();
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    const QList<QUrl> &files = presenter->pendingFiles();
    for (int index = 0; index < files.size(); ++index) {
        auto *item = new SmallAttachmentCollectionViewItem;
        item->setDelegate(this);
        item->configure(files.at(index));
        m_view->collectionLayout()->insertWidget(index, item);
        m_items.append(item);
    }
}

// Closes the popover whichever content it holds, the hint included. The empty frame is hidden, not
// deleted, and serves the next showPopover.
void CreateIssueViewController::closeMentionList()
{
    takePopoverContent();
    if (m_popover)
        m_popover->hide();
}

void CreateIssueViewController::closeWindow()
{
    closeMentionList();
    // Set before close(), so that whatever runs during the closing already finds it true.
    m_closing = true;
    if (QWidget *shown = window(); shown && shown != this)
        shown->close();
}

void CreateIssueViewController::showErrorThenClose(const ZuvoDataKitError &error)
{
    // Not setCreateButtonEnabled(false), which would start the spinner; here the button goes off
    // and the spinner stops.
    setCreateIssueButtonAvailable(false);
    m_view->progressIndicator()->stopAnimation();
    QMessageBox *sheet = AlertSheet::showError(this, error);
    if (!sheet) {
        closeWindow();
        return;
    }
    // The window stays until the user has dismissed the error. Where no sheet could be shown, the
    // branch above closes it at once.
    connect(sheet, &QMessageBox::finished, this, &CreateIssueViewController::closeWindow);
}

void CreateIssueViewController::showAlert(const QString &title, const QString &message, std::function<void()> completion)
{
    AlertSheet::showAlert(this, title, message, std::move(completion));
}

void CreateIssueViewController::handle(const ZuvoDataKitError &error)
{
    AlertSheet::showError(this, error);
}

// MARK: - Actions

void CreateIssueViewController::addAttachmentAction()
{
    // One panel at a time: another click brings the open one to the front.
    if (m_openPanel) {
        m_openPanel->raise();
        return;
    }
    auto *panel = new QFileDialog(window());
    panel->setObjectName(u"CreateIssueViewController.openPanel"_s);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    // open() returns at once, so the choice arrives through this signal. The panel deletes itself
    // after closing, which is why its URLs are read here and not kept for later.
    connect(panel, &QDialog::accepted, this, [this, panel] {
        const QList<QUrl> urls = panel->selectedUrls();
        if (const auto presenter = m_presenter.lock(); presenter && !urls.isEmpty())
            presenter->addPendingFiles(urls);
    });
    m_openPanel = panel;
    panel->open();
}

void CreateIssueViewController::createIssueAction()
{
    if (const auto presenter = m_presenter.lock())
        presenter->createIssue();
}

void CreateIssueViewController::didDropFiles(const QList<QUrl> &fileURLs)
{
    if (const auto presenter = m_presenter.lock())
        presenter->addPendingFiles(fileURLs);
}

void CreateIssueViewController::deleteAttachment(SmallAttachmentCollectionViewItem *item)
{
    // The item's place in the strip is also the file's place in the presenter's list, so the third
    // item removes pending file 2. The timer carries the index and not the item, which a reload
    // may have deleted by then.
    const int index = int(m_items.indexOf(item));
    const auto presenter = m_presenter.lock();
    if (index < 0 || !presenter)
        return;
    // Later: the item's own button is what brought us here.
    QTimer::singleShot(0, this, [this, index] {
        if (const auto presenter = m_presenter.lock())
            presenter->removePendingFile(index);
    });
}

// MARK: - Text rows and mentions

void CreateIssueViewController::textViewTableCellDidChangeText(
    TextViewTableCellView *cell, const TextViewTableCellViewViewModel &viewModel)
{
    // A text change takes the hint away but leaves a mention list open, as that follows its query.
    // The first test keeps two null pointers from counting as a match before any label exists.
    if (m_popoverContent && m_popoverContent == m_missingFieldLabel)
        closeMentionList();
    if (const auto presenter = m_presenter.lock())
        presenter->textDidChange(viewModel, cell->textView()->toPlainText());
}

void CreateIssueViewController::textViewTableCellMentionQueryDidChange(
    TextViewTableCellView *, const QString &query, TextView *textView, const QRect &rect)
{
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    ListPresenterProtocol *list = presenter->listPresenter();
    auto *content = list ? qobject_cast<QWidget *>(list->viewControllerObject()) : nullptr;
    // The list binds its rows when its view loads: before they are given.
    if (auto *listView = qobject_cast<ListViewController *>(content))
        listView->loadViewIfNeeded();
    // Fills the list for this query, so the check for suggestions has to come after it. A query
    // without matches closes the popover instead of showing an empty list.
    presenter->showMentionSuggestions(query);
    if (!presenter->hasMentionSuggestions() || !content) {
        closeMentionList();
        return;
    }
    showPopover(content, textView, rect, true);
    // The focus goes back to the text, so that further typing changes the query.
    textView->setFocus(Qt::OtherFocusReason);
}

void CreateIssueViewController::dismissMentionList()
{
    closeMentionList();
}

// The list does not hold the focus while the user types, so its selection is moved by these calls.
// Without a presenter or a list they do nothing.
void CreateIssueViewController::selectPreviousMention()
{
    const auto presenter = m_presenter.lock();
    if (ListPresenterProtocol *list = presenter ? presenter->listPresenter() : nullptr)
        list->selectPrevious();
}

void CreateIssueViewController::selectNextMention()
{
    const auto presenter = m_presenter.lock();
    if (ListPresenterProtocol *list = presenter ? presenter->listPresenter() : nullptr)
        list->selectNext();
}

// Tells the list to choose its current item and leaves the text alone; insertMention is what puts
// a name into a row.
void CreateIssueViewController::confirmMentionSelection()
{
    const auto presenter = m_presenter.lock();
    if (ListPresenterProtocol *list = presenter ? presenter->listPresenter() : nullptr)
        list->selectCurrentItem();
}

bool CreateIssueViewController::isMentionListShown() const
{
    // A visible popover is not enough, since it may be showing the missing-field hint.
    return isPopoverShown() && m_popoverContent && m_popoverContent != m_missingFieldLabel;
}
