/*
 * Stands between the sidebar's widgets and a presenter it holds weakly: clicks, key moves, filter
 * text and menu choices become presenter calls, which do nothing once the presenter is gone. The
 * presenter is told once that the view has loaded, and bindOutlineView() then ties a tree to the
 * outline. The ids of expanded rows are read from the settings at construction, applied as rows
 * appear, and written back when a row is expanded or collapsed. Two flags keep that cycle from
 * feeding itself: one holds back saving until the tree has rows, the other marks expansions that
 * come from restoring.
 */
#include "Modules/Sidebar/Views/SidebarViewController.h"

#include "Model/SidebarTreeNode.h"
#include "Modules/Sidebar/SidebarTreeController.h"
#include "Modules/Sidebar/SidebarTreeModel.h"
#include "Modules/Sidebar/Views/SidebarCellDelegate.h"
#include "Modules/Sidebar/Views/SidebarSearchField.h"
#include "Modules/Sidebar/Views/SidebarView.h"
#include "Services/Settings.h"
#include "Support/DataKitStrings.h"
#include "UI/AlertSheet.h"
#include "UI/NoBezelButton.h"
#include "UI/SiteText.h"

#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SidebarViewController::SidebarViewController(QWidget *parent)
    : QWidget(parent)
    , m_view(new SidebarView(this))
    , m_delegate(new SidebarCellDelegate(this))
    , m_keyboardSelection(new QTimer(this))
{
    setObjectName(u"SidebarViewController"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setMinimumWidth(SidebarView::minimumSidebarWidth);
    setMaximumWidth(SidebarView::maximumSidebarWidth);

    // A setting not yet written gives an empty list, and so no expanded rows.
    const QStringList saved = Settings::standard().value(expandedItemsKey()).toStringList();
    m_expandedIds = QSet<QString>(saved.begin(), saved.end());

    SidebarOutlineView *outline = m_view->outlineView();
    // The outline doesn't take ownership of the delegate; this controller is its parent.
    outline->setItemDelegate(m_delegate);
    outline->setMenuDelegate(this);
    connect(outline, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        // A click overtakes a pending key move; otherwise the timer would afterwards select the
        // row the keys had reached.
        m_keyboardSelection->stop();
        outlineViewDidClick(index);
    });
    // The keyboard selects as the mouse does; a run of moves shows the row it ends on.
    m_keyboardSelection->setSingleShot(true);
    // Each move starts the interval anew, so five quick presses of Down lead to one selection,
    // that of the fifth row.
    m_keyboardSelection->setInterval(keyboardSelectionDelay);
    connect(m_keyboardSelection, &QTimer::timeout, this, [this] {
        if (m_keyboardRow.isValid())
            outlineViewDidClick(m_keyboardRow);
    });
    connect(outline, &SidebarOutlineView::currentRowMovedByKeyboard, this, [this](const QModelIndex &index) {
        m_keyboardRow = index;
        m_keyboardSelection->start();
    });
    connect(outline, &SidebarOutlineView::rowOpenedByKeyboard, this, [this](const QModelIndex &index) {
        // Opens the row at once and drops the pending timer, which would report the same row a
        // second time.
        m_keyboardSelection->stop();
        outlineViewDidClick(index);
    });
    // Both signals also come for expansions made by code, which is why noteExpansion() looks at
    // m_restoring.
    connect(outline, &QTreeView::expanded, this,
        [this](const QModelIndex &index) { noteExpansion(index, true); });
    connect(outline, &QTreeView::collapsed, this,
        [this](const QModelIndex &index) { noteExpansion(index, false); });
    connect(m_view->createGroupOrFilterButton(), &QAbstractButton::clicked, this,
        &SidebarViewController::createGroupOrFilterAction);
    // textChanged also comes when code sets the text, so the field's clear button reaches the
    // filter this way too.
    connect(m_view->searchField(), &QLineEdit::textChanged, this, &SidebarViewController::searchFieldAction);
}

SidebarViewController::~SidebarViewController()
{
    // The view is a child and is deleted later, in the base destructor. Until then its outline
    // must not hold a pointer to a controller that is already partly destroyed.
    m_view->outlineView()->setMenuDelegate(nullptr);
}

void SidebarViewController::setPresenter(const std::weak_ptr<SidebarPresenterProtocol> &presenter)
{
    m_presenter = presenter;
    m_delegate->setPresenter(presenter);
}

void SidebarViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadViewIfNeeded();
}

void SidebarViewController::loadViewIfNeeded()
{
    // The flag is set once a presenter is there, so a show without one leaves the loading to a
    // later call. It is set before viewDidLoad(), so that a call made from within it returns at
    // once.
    if (m_loaded)
        return;
    auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    m_loaded = true;
    presenter->viewDidLoad();
}

SidebarTreeNode *SidebarViewController::nodeOf(const QModelIndex &index) const
{
    // An invalid index has no model, and the cast of null gives null, so callers may pass a click
    // on empty ground and get no node.
    const auto *model = qobject_cast<const SidebarTreeModel *>(index.model());
    return model ? model->nodeAt(index) : nullptr;
}

// ---- the tree

void SidebarViewController::bindOutlineView(SidebarTreeController *treeController)
{
    SidebarOutlineView *outline = m_view->outlineView();
    // setModel() gives the outline a selection model of its own, so the shared one has to be set
    // after it. The view doesn't delete the one replaced, which is therefore done here.
    outline->setModel(treeController->model());
    QItemSelectionModel *own = outline->selectionModel();
    outline->setSelectionModel(treeController->selectionModel());
    if (own && own != treeController->selectionModel())
        own->deleteLater();
    // These connections are made after setModel(). Qt calls slots in the order of connecting, so
    // the outline has taken in new rows before they are expanded here.
    SidebarTreeModel *model = treeController->model();
    // Rows come and go with the store; those the user had expanded open again.
    connect(model, &QAbstractItemModel::rowsInserted, this,
        [this, model](const QModelIndex &parent, int first, int last) {
            // Rows have arrived, so from now on expanding and collapsing may be saved.
            m_autosaveExpandedItems = true;
            for (int row = first; row <= last; ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                // While this is set, the expanded signals raised below aren't taken for the
                // user's.
                const QScopedValueRollback<bool> restoring(m_restoring, true);
                if (SidebarTreeNode *node = nodeOf(index); node && m_expandedIds.contains(node->id()))
                    m_view->outlineView()->expand(index);
                restoreExpansion(index);
            }
        });
    connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
        if (model->rowCount() > 0)
            m_autosaveExpandedItems = true;
        // A reset makes the outline forget what was expanded, so the whole tree is walked again.
        restoreExpansion(QModelIndex());
    });
    // The model may hold rows already, for which no signal will come.
    if (model->rowCount() > 0)
        m_autosaveExpandedItems = true;
    restoreExpansion(QModelIndex());
}

void SidebarViewController::restoreExpansion(const QModelIndex &parent)
{
    QAbstractItemModel *model = m_view->outlineView()->model();
    if (!model)
        return;
    // The walk is recursive and each level puts back the value it found, so the flag stays set
    // until the outermost call ends.
    const QScopedValueRollback<bool> restoring(m_restoring, true);
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (SidebarTreeNode *node = nodeOf(index); node && m_expandedIds.contains(node->id()))
            m_view->outlineView()->expand(index);
        // Goes on below collapsed rows as well, so a saved row inside a closed folder is already
        // open when that folder is opened.
        restoreExpansion(index);
    }
}

void SidebarViewController::noteExpansion(const QModelIndex &index, bool expanded)
{
    // Until the tree has had rows, nothing is written, and the saved ids stay as they were.
    if (!m_autosaveExpandedItems)
        return;
    auto presenter = m_presenter.lock();
    const QString id = presenter ? presenter->persistentObject(index).toString() : QString();
    // A row without an id can't be remembered. An expansion while restoring is skipped, as its id
    // came from the set; a collapse is recorded even then.
    if (id.isEmpty() || (m_restoring && expanded))
        return;
    if (expanded)
        m_expandedIds.insert(id);
    else
        m_expandedIds.remove(id);
    // A set has no fixed order, so the ids are sorted: with "b" saved, expanding "a" writes "a",
    // "b". Ids whose rows are absent stay in the set, so those rows open again when they return.
    QStringList ids(m_expandedIds.begin(), m_expandedIds.end());
    ids.sort();
    Settings::standard().setValue(expandedItemsKey(), ids);
}

void SidebarViewController::expandItems(const QList<QModelIndex> &items)
{
    // Outside a restore these count like the user's own expansions and are saved too.
    for (const QModelIndex &item : items)
        m_view->outlineView()->expand(item);
}

void SidebarViewController::reloadData()
{
    // Repaints the visible rows; the model, the selection and the expansion stay as they are.
    m_view->outlineView()->viewport()->update();
}

// Clicks, the keyboard timer and opening by key all end here. An index without a node does
// nothing.
void SidebarViewController::outlineViewDidClick(const QModelIndex &index)
{
    auto presenter = m_presenter.lock();
    SidebarTreeNode *node = nodeOf(index);
    if (presenter && node)
        presenter->didSelectNode(node);
}

void SidebarViewController::searchFieldAction()
{
    // Empty text is passed on too, which is how the presenter learns that the filter was cleared.
    if (auto presenter = m_presenter.lock())
        presenter->filter(m_view->searchField()->text());
}

// ---- sheets

void SidebarViewController::handle(const ZuvoDataKitError &error)
{
    AlertSheet::showError(this, error);
}

void SidebarViewController::showAlert(
    const QString &title, const QString &message, std::function<void()> completion)
{
    AlertSheet::showAlert(this, title, message, std::move(completion));
}

void SidebarViewController::confirmDeletion(
    const QString &nodeName, SidebarNodeKind kind, std::function<void(bool)> answer)
{
    QWidget *sheetWindow = window();
    // A sheet needs a visible window without another sheet. Failing that the answer is no, at
    // once, so nothing is deleted without having been asked about.
    if (!sheetWindow || !sheetWindow->isVisible() || AlertSheet::hasSheet(this)) {
        answer(false);
        return;
    }
    auto *box = new QMessageBox(sheetWindow);
    box->setObjectName(u"SidebarViewController.deleteConfirmation"_s);
    // The box deletes itself after closing, so nothing here keeps a pointer to it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    //% "Delete “%1”?"
    box->setText(
        DataKitStrings::localized(QT_TRID_NOOP("SidebarViewController_delete_question"), "Delete “%1”?")
            .arg(nodeName));
    if (kind == SidebarNodeKind::folder) {
        //% "What the folder holds stays in the sidebar, in the folder's place."
        box->setInformativeText(
            DataKitStrings::localized(QT_TRID_NOOP("SidebarViewController_delete_folder_info"),
                "What the folder holds stays in the sidebar, in the folder's place."));
    } else {
        //% "The list and its query are deleted."
        box->setInformativeText(DataKitStrings::localized(
            QT_TRID_NOOP("SidebarViewController_delete_list_info"), "The list and its query are deleted."));
    }
    //% "Delete"
    QPushButton *remove = box->addButton(
        DataKitStrings::localized(QT_TRID_NOOP("SidebarViewController_delete_confirm"), "Delete"),
        QMessageBox::DestructiveRole);
    remove->setObjectName(u"SidebarViewController.deleteButton"_s);
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    // Return pressed without thinking cancels.
    box->setDefaultButton(cancel);
    box->setAccessibleName(box->text());
    // Any end but a click on the delete button, Escape included, answers false. With this
    // controller as context, no answer arrives after it is gone.
    connect(
        box, &QMessageBox::finished, this, [box, remove, answer] { answer(box->clickedButton() == remove); });
    // Returns at once; the answer comes later through the connection above.
    box->open();
}

// ---- menus

QMenu *SidebarViewController::outlineViewMenu(const QPoint &viewportPosition)
{
    SidebarOutlineView *outline = m_view->outlineView();
    // Below the last row the index is invalid, so no node is found and no menu appears.
    const QModelIndex index = outline->indexAt(viewportPosition);
    m_rightClickRow = index;
    auto presenter = m_presenter.lock();
    SidebarTreeNode *node = nodeOf(index);
    if (!presenter || !node || !presenter->canDelete(index))
        return nullptr;
    if (m_contextMenu)
        m_contextMenu->deleteLater();
    auto *menu = new QMenu(u"delete"_s, this);
    menu->setObjectName(u"SidebarViewController.contextMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    //% "Delete"
    const QString title
        = DataKitStrings::localized(QT_TRID_NOOP("SidebarViewController_menu_delete"), "Delete") + u' '
        + node->name();
    // A node named "Inbox" gives "Delete Inbox" as the text passed on here.
    QAction *remove = menu->addAction(SiteText::title(title));
    remove->setObjectName(u"SidebarViewController.deleteItem"_s);
    // The node is found again by its id when the item is chosen: the tree may change while
    // the menu is open.
    const QString id = node->id();
    connect(remove, &QAction::triggered, this, [this, id] { deleteAction(id); });
    // The border follows the menu's own showing and hiding, so it goes away whether an item was
    // chosen or not.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (m_rightClickRow.isValid())
            m_view->outlineView()->setBorderedRow(m_rightClickRow);
    });
    connect(
        menu, &QMenu::aboutToHide, this, [this] { m_view->outlineView()->setBorderedRow(QModelIndex()); });
    m_contextMenu = menu;
    return menu;
}

void SidebarViewController::deleteAction(const QString &nodeId)
{
    auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    // If the node has left the tree in the meantime, there is nothing to delete. This is a
    // request; the asking is left to the presenter.
    if (SidebarTreeNode *node = nodeOf(presenter->item(nodeId)))
        presenter->requestDeletion(node);
}

QAction *SidebarViewController::createGroupMenuItem()
{
    // Builds the menu if need be, and brings the item's enabled state up to date.
    createMenu();
    return m_createGroupMenuItem;
}

QMenu *SidebarViewController::createMenu()
{
    // Built at the first call and kept, as a child of this controller.
    if (!m_createMenu) {
        auto *menu = new QMenu(this);
        menu->setObjectName(u"SidebarViewController.createMenu"_s);
        //% "New Folder"
        m_createGroupMenuItem = menu->addAction(
            DataKitStrings::localized(QT_TRID_NOOP("SidebarViewController_menu_create_group"), "New Folder"));
        m_createGroupMenuItem->setObjectName(u"SidebarViewController.createGroupItem"_s);
        connect(m_createGroupMenuItem, &QAction::triggered, this, &SidebarViewController::createGroupAction);
        //% "New List…"
        QAction *list = menu->addAction(
            DataKitStrings::localized(QT_TRID_NOOP("SidebarViewController_menu_create_list"), "New List…"));
        list->setObjectName(u"SidebarViewController.createListItem"_s);
        connect(list, &QAction::triggered, this, &SidebarViewController::createListAction);
        m_createMenu = menu;
    }
    // Worked out at each call, since the selection, and through bindOutlineView() its model too,
    // may have changed since the last one.
    const QItemSelectionModel *selection = m_view->outlineView()->selectionModel();
    m_createGroupMenuItem->setEnabled(selection && selection->hasSelection());
    return m_createMenu;
}

void SidebarViewController::createGroupOrFilterAction()
{
    // For a menu 50 high the popup point lies 50 above the button's top left corner, so the menu's
    // lower edge meets the button.
    QMenu *menu = createMenu();
    NoBezelButton *button = m_view->createGroupOrFilterButton();
    // Opens above the button.
    menu->popup(button->mapToGlobal(QPoint(0, -menu->sizeHint().height())));
}

void SidebarViewController::createGroupAction()
{
    if (auto presenter = m_presenter.lock())
        presenter->createFolder();
}

void SidebarViewController::createListAction()
{
    if (auto presenter = m_presenter.lock())
        presenter->createIssueListRequested();
}
