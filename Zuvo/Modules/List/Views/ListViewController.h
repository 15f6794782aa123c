#pragma once

#include "Modules/List/ListProtocols.h"
#include "Modules/List/Views/ListViewDelegate.h"
#include "UI/SearchTableHeaderViewDelegate.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class ListCellView;
class ListView;

// The pick list's view controller: its list view, whose table shows the presenter's array
// controller and shares its selection, with a cell painted per row. A click or Return
// picks the selected row; the arrow keys of the search field (or of the suggestion field
// the list serves) move the selection; the selection follows the pointer. In a popover it
// asks for the widest name plus 40 (at least 200) by 300; in the suggestion window the
// field sizes it.
class ListViewController final : public QWidget,
                                 public ListViewControllerProtocol,
                                 public SearchTableHeaderViewDelegate,
                                 public ListViewDelegate
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 200;
    static constexpr int widthPadding = 40;
    static constexpr int preferredHeight = 300;

    explicit ListViewController(QWidget *parent = nullptr);
    ~ListViewController() override;

    void setPresenter(const std::weak_ptr<ListPresenterProtocol> &presenter) { m_presenter = presenter; }
    std::shared_ptr<ListPresenterProtocol> presenter() const { return m_presenter.lock(); }

    ListView *rootView() const { return m_view; }
    ListCellView *cellView() const { return m_cellView; }
    // Loads once: binds the table and connects it (also when first shown).
    void loadViewIfNeeded();

    void bind(ListArrayController *arrayController) override;
    void selectRows(const QList<int> &rows, bool scrollToVisible) override;
    void updateViewState(ListViewState state) override;
    void setPreferredWidth(qreal width) override;
    bool isSearchEnabled() const override { return m_isSearchEnabled; }
    void setSearchEnabled(bool enabled) override;

    void searchTextDidChange(const QString &text) override;
    void searchFieldDidPressReturn() override;
    void searchFieldDidMoveDown() override;
    void searchFieldDidMoveUp() override;

    void pointerDidMove(const QPoint &position) override;
    void didClickRow();

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::weak_ptr<ListPresenterProtocol> m_presenter;
    ListView *m_view;
    ListCellView *m_cellView;
    QPointer<ListArrayController> m_arrayController;
    QSize m_preferredSize;
    bool m_isSearchEnabled = true;
    bool m_loaded = false;
};
