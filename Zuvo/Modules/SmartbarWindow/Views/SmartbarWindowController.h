#pragma once

#include "Modules/SmartbarWindow/SmartbarWindowProtocols.h"
#include "Modules/SmartbarWindow/Views/SmartbarWindow.h"
#include "Services/Debouncer.h"

#include <QObject>
#include <QPointer>

#include <memory>

class IssueCardImageLoader;
class QListView;
class SmartbarCellView;
class SmartbarRowsModel;
class SmartbarWindowPresenter;
class SmartbarWindowView;

// The Smartbar's window controller. It holds the presenter, searches 0.3 seconds after the
// last change of the search field's text, shows the presenter's rows and states, and sizes
// the window to them: 56 for the search area and 50 for each row up to five, its top edge
// and width kept. The keys of the Smartbar's own window (only those) move the selection
// (Up, Down), open its issue (Return, Enter) or hide the window (Escape); a click on a row
// opens it too. The window closes when it stops being the active window, and its frame is
// kept under "SmartbarWindowController.window.autosave" for the next run.
class SmartbarWindowController final : public QObject, public SmartbarWindowControllerProtocol
{
    Q_OBJECT

public:
    static inline const QString frameAutosaveName = QStringLiteral("SmartbarWindowController.window.autosave");
    static constexpr int rowHeight = 50;
    static constexpr int maximumVisibleRows = 5;
    static constexpr int searchDelayMilliseconds = 300;

    // The window's height for a number of rows.
    static int windowHeight(int rows);

    SmartbarWindowController();
    ~SmartbarWindowController() override;

    void setPresenter(std::shared_ptr<SmartbarWindowPresenter> presenter);
    const std::shared_ptr<SmartbarWindowPresenter> &presenter() const { return m_presenter; }
    void setImageLoader(IssueCardImageLoader *images);

    SmartbarWindow *window() const { return m_window; }
    SmartbarWindowView *contentView() const;
    QListView *tableView() const;
    // -1 when no row is selected.
    int selectedRow() const;

    // Brings the window to the front as the active window, at the place on the screen
    // under the mouse, and keeps its frame.
    void showWindow();
    // Searches now with the field's text, as the pause after typing does.
    void searchNow();

    // SmartbarWindowControllerProtocol
    void reloadData() override;
    void updateViewState(const SmartbarWindowViewState &state) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKeyDown(int key);
    void selectRow(int row);
    void didSelectRow();
    void searchDidChange(const QString &text);
    void saveFrame();

    std::shared_ptr<SmartbarWindowPresenter> m_presenter;
    QPointer<SmartbarWindow> m_window;
    SmartbarRowsModel *m_rows;
    SmartbarCellView *m_cells;
    Debouncer<QString> m_debounceSearchDidChange;
    // Whether the window has a place of its own yet (a kept frame, or its first showing).
    bool m_placed = false;
};
