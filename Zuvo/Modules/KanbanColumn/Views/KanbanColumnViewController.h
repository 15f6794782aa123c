#pragma once

#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "Modules/KanbanColumn/KanbanColumnProtocols.h"
#include "Modules/KanbanColumn/Views/KanbanColumnTableViewDragDelegate.h"
#include "UI/DoubleClickSeries.h"
#include "UI/TableViewKeyboardDelegate.h"
#include "UI/TableViewMenuDelegate.h"

#include <QHash>
#include <QMessageBox>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class IssueCardTableCellView;
class IssueCardTableCellViewModel;
class KanbanColumnCardDelegate;
class KanbanColumnPresenterDelegate;
class KanbanColumnPresenterProtocol;
class KanbanColumnView;
class QItemSelection;
class QMenu;

// The view part of one board column: its column view, whose table shows the rows of the
// presenter's array controller and shares its selection, with a card painted per row.
// It measures a card once per issue, when the card first comes near the table's visible
// part (until then it counts as 95 high, the height of a card without chips), and keeps the
// heights by issue id until the issue changes or a card setting does; it turns
// clicks, double clicks, keys, the context menu ("move to backlog", "Delete Issues") and
// drags into calls on the presenter and, through it, on the board; it asks before issues
// are deleted and keeps the count label in step with the rows.
class KanbanColumnViewController final : public QWidget,
                                         public KanbanColumnViewControllerProtocol,
                                         public TableViewMenuDelegate,
                                         public TableViewKeyboardDelegate,
                                         public KanbanColumnTableViewDragDelegate
{
    Q_OBJECT

public:
    static constexpr qreal newIssueRowFallbackHeight = 300;

    explicit KanbanColumnViewController(QWidget *parent = nullptr);
    ~KanbanColumnViewController() override;

    // The presenter owns the module; the view controller holds it weakly.
    void setPresenter(const std::weak_ptr<KanbanColumnPresenterProtocol> &presenter)
    {
        m_presenter = presenter;
    }
    std::shared_ptr<KanbanColumnPresenterProtocol> presenter() const { return m_presenter.lock(); }
    void setImageLoader(IssueCardImageLoader *images);
    IssueCardImageLoader *imageLoader() const { return m_images; }
    // Whether the column can show the row of a new issue; without one the add button stays
    // hidden.
    void setCanShowNewIssueRow(bool can) { m_canShowNewIssueRow = can; }

    KanbanColumnView *rootView() const { return m_view; }
    KanbanColumnCardDelegate *cardDelegate() const { return m_delegate; }
    // Loads once: binds the table and sets the header up (also when first shown).
    void loadViewIfNeeded();

    // The measured heights by issue id.
    const QHash<qint64, qreal> &cachedHeight() const { return m_cachedHeight; }
    // One card, never shown, that measures every column's cards.
    static IssueCardTableCellView &sizingCell();

    // Rows: the height the table lays a row out at, measured or counted.
    qreal heightOfRow(int row);
    // The inline new-issue row's view, if the column has one; it stands at the pending
    // issue's row (the first) while there is one.
    QWidget *newIssueRowView() const;
    void placeNewIssueRow();
    // Whether the row's card was measured (or needs no measuring).
    bool isMeasured(int row) const;
    // Measures the cards of those rows not measured yet; true when one of them is not as
    // high as it was counted.
    bool measureRows(const QList<int> &rows);
    bool isIssueBeingCreated(int row) const;
    std::shared_ptr<IssueCardTableCellViewModel> cellViewModel(int row) const;
    // The selected rows, or the clicked row alone when it is not among them.
    QList<int> clickedRowIndexes() const;
    void setClickedRow(int row) { m_clickedRow = row; }

    // Actions.
    void addIssue();
    void tableViewDidClick(int clickedRow, bool inColumn);
    void tableViewDidDoubleClick(int clickedRow);
    void didClickMoveToBacklogAction();
    void didClickDeleteAction();
    QMenu *contextMenu();
    // The menu's items for that many rows.
    void menuNeedsUpdate(QMenu *menu);

    // KanbanColumnViewControllerProtocol
    void bind(IssueArrayController *arrayController) override;
    QList<int> visibleRows() const override;
    void focusTable() override;
    void noteHeightsChanged(const QList<int> &rows, const QList<qint64> &issueIds) override;
    void reloadData() override;
    // Empties the height cache too, for a change of what cards show.
    void reloadClearingHeights();
    void scrollRowToVisible(int row) override;
    void showDeleteConfirmation(const QString &text, const QList<Issue *> &issues) override;
    void showAlert(const QString &title, const QString &message) override;
    void handle(const ZuvoDataKitError &error) override;
    // The confirmation shown last, while it is up.
    QMessageBox *deleteConfirmation() const { return m_deleteConfirmation; }

    // TableViewMenuDelegate, TableViewKeyboardDelegate
    QMenu *menu(int row) override;
    bool handlesKeyDown(int keyCode) override;
    void didPressKey(int keyCode) override;

    // KanbanColumnTableViewDragDelegate
    bool writeRows(const QList<int> &rows, QMimeData *pasteboard) override;
    bool validateDrop(
        const QMimeData *pasteboard, const QObject *source, int row, DropOperation operation) override;
    bool acceptDrop(
        const QMimeData *pasteboard, const QObject *source, int row, DropOperation operation) override;
    void updateDraggingItems(const QPoint &windowLocation) override;
    void draggingSessionEnded() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<KanbanColumnPresenterDelegate> board() const;
    QList<Issue *> issuesOfSelection() const;
    void tableViewSelectionDidChange();
    void updateCount();
    void settingDidChange(const QString &key);
    void imageDidLoad(const QUrl &url);

    std::weak_ptr<KanbanColumnPresenterProtocol> m_presenter;
    KanbanColumnView *m_view;
    KanbanColumnCardDelegate *m_delegate;
    QPointer<IssueCardImageLoader> m_images;
    QPointer<IssueArrayController> m_arrayController;
    QPointer<QMenu> m_contextMenu;
    QPointer<QMessageBox> m_deleteConfirmation;
    QHash<qint64, qreal> m_cachedHeight;
    // The issues whose cards were found to have no chips, which are 95 high unmeasured.
    QSet<qint64> m_plainCards;
    // Changed issues whose heights stand until their cards are measured again.
    QSet<qint64> m_staleHeights;
    int m_clickedRow = -1;
    // The row that shows the new-issue row's view.
    QPersistentModelIndex m_newIssueRowIndex;
    bool m_loaded = false;
    DoubleClickSeries m_clicks;
    bool m_canShowNewIssueRow = false;
};
