#pragma once

#include "Modules/Sidebar/SidebarProtocols.h"
#include "Modules/Sidebar/Views/SidebarOutlineView.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QAction;
class QTimer;
class QMenu;
class SidebarCellDelegate;
class SidebarView;

// The sidebar's view controller: shows the presenter's tree in the outline, sends clicks,
// searches, menu choices, renames and drags to the presenter, and keeps which rows are
// expanded in the settings under the outline's autosave name.
class SidebarViewController final : public QWidget,
                                    public SidebarViewControllerProtocol,
                                    public ZuvoOutlineViewMenuDelegate
{
    Q_OBJECT

public:
    static inline const QString autosaveName = QStringLiteral("ZuvoOutlineViewSidebar");
    // The settings key of the expanded rows' node ids.
    static QString expandedItemsKey() { return autosaveName + QStringLiteral("/expandedItems"); }

    explicit SidebarViewController(QWidget *parent = nullptr);
    ~SidebarViewController() override;

    void setPresenter(const std::weak_ptr<SidebarPresenterProtocol> &presenter);
    SidebarView *rootView() const { return m_view; }
    // Tells the presenter once that the view is there (also when it is first shown).
    void loadViewIfNeeded();

    void bindOutlineView(SidebarTreeController *treeController) override;
    void expandItems(const QList<QModelIndex> &items) override;
    void reloadData() override;
    void handle(const ZuvoDataKitError &error) override;
    void showAlert(
        const QString &title, const QString &message, std::function<void()> completion = {}) override;
    void confirmDeletion(
        const QString &nodeName, SidebarNodeKind kind, std::function<void(bool)> answer) override;

    // The context menu for a point of the outline's viewport: a delete item for a folder
    // or an issue list, else none.
    QMenu *outlineViewMenu(const QPoint &viewportPosition) override;
    // The create button's menu, made on first use, with its items set for the selection.
    QMenu *createMenu();
    QAction *createGroupMenuItem();

    void createGroupOrFilterAction();
    void searchFieldAction();
    void createGroupAction();
    void createListAction();
    void outlineViewDidClick(const QModelIndex &index);
    // How long the current row must stay put, after a key moved it, before it is shown: a
    // run of Down presses shows only the row it ends on.
    static constexpr int keyboardSelectionDelay = 200;

protected:
    void showEvent(QShowEvent *event) override;

private:
    SidebarTreeNode *nodeOf(const QModelIndex &index) const;
    void deleteAction(const QString &nodeId);
    void restoreExpansion(const QModelIndex &parent);
    void noteExpansion(const QModelIndex &index, bool expanded);

    std::weak_ptr<SidebarPresenterProtocol> m_presenter;
    SidebarView *m_view;
    SidebarCellDelegate *m_delegate;
    QPointer<QMenu> m_createMenu;
    QPointer<QAction> m_createGroupMenuItem;
    QPointer<QMenu> m_contextMenu;
    QPersistentModelIndex m_rightClickRow;
    QTimer *m_keyboardSelection;
    QPersistentModelIndex m_keyboardRow;
    bool m_loaded = false;
    // Expansion is kept only once the tree has content, so that an empty start forgets
    // nothing.
    bool m_autosaveExpandedItems = false;
    bool m_restoring = false;
    QSet<QString> m_expandedIds;
};
