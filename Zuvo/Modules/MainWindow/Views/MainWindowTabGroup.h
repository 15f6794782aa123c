#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMainWindow;
class QStackedWidget;
class QTabBar;
class QToolButton;

// One window frame for several main windows, one tab each: the frame shows the selected
// tab's window (its menu, toolbar and panes), and a bar of tabs over that window's central
// area once there are two or more. Each tab keeps its own main window module; a tab is
// closed from its tab, by the Close Window command or when its window closes, and the
// frame goes with its last tab. The frame answers to the selected tab's controller, so
// the menus act on that tab.
class MainWindowTabGroup final : public QWidget
{
    Q_OBJECT

public:
    // The group a main window is a tab of, if any.
    static MainWindowTabGroup *of(const QWidget *window);
    // A new frame in the window's place on the screen, with the window as its one tab.
    static MainWindowTabGroup *gather(QMainWindow *window);
    ~MainWindowTabGroup() override;

    // Adds the window as a tab right after the selected one, and selects it.
    void addTab(QMainWindow *window);
    QList<QMainWindow *> tabs() const;
    int count() const;
    QMainWindow *currentTab() const;
    int currentIndex() const;
    void selectTab(int index);
    // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous tab, round the ends.
    void selectNextTab();
    void selectPreviousTab();
    // Closes the selected tab's window.
    void closeCurrentTab();
    // Takes the window out of the frame (it is closing or going): the bar stays with the
    // frame, and the frame goes once it has no tab.
    void releaseTab(QMainWindow *window);

    // The bar of tabs with its new-tab button; shown only with two or more tabs.
    QWidget *tabBarView() const { return m_tabBarView; }
    QTabBar *tabBar() const { return m_tabBar; }
    QToolButton *newTabButton() const { return m_newTabButton; }

signals:
    void tabsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    MainWindowTabGroup();
    // The selected tab's window: shown, titled, holding the bar, and answering for the frame.
    void showCurrent();
    int indexOf(const QMainWindow *window) const;

    QStackedWidget *m_stack;
    QWidget *m_tabBarView;
    QTabBar *m_tabBar;
    QToolButton *m_newTabButton;
    QList<QPointer<QMainWindow>> m_windows;
    bool m_closingAll = false;
};
