#pragma once

#include "UI/AbstractViewController.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QToolBar>

class QActionGroup;
class QMainWindow;
class QPropertyAnimation;
class QVBoxLayout;

// Tabs shown as the items of a window's toolbar, one view at a time; a screen reader hears
// the items as page tabs, Tab reaches them, and Ctrl+Tab and Ctrl+Page Down (with Shift,
// Ctrl+Page Up) go to the next (the previous) tab. Switching tabs
// resizes the window to the incoming tab over 0.3 s, keeping its top-left corner: to the
// size the tab had when it was last left, or on a first visit to the size of its view.
class AnimatedTabViewController final : public AbstractViewController
{
    Q_OBJECT

public:
    struct Item
    {
        QString identifier;
        QString label;
        QIcon image;
        AbstractViewController *viewController = nullptr;
    };

    explicit AnimatedTabViewController(QObject *parent = nullptr);
    ~AnimatedTabViewController() override;

    // The tabs, in toolbar order; the first one is shown.
    void setItems(const QList<Item> &items);
    const QList<Item> &items() const { return m_items; }
    // Puts the tabs' toolbar into the window (its view must be the window's content).
    void installToolbar(QMainWindow *window);
    QToolBar *toolbar() const { return m_toolbar; }

    int selectedIndex() const { return m_selected; }
    void select(int index);

    // The size each tab's view had when it was last left, by the name of its controller's
    // class ("GeneralTabViewController").
    const QHash<QString, QSize> &tabViewSizes() const { return m_tabViewSizes; }

    static constexpr int animationDuration = 300;

protected:
    void loadView() override;

private:
    void transition(AbstractViewController *from, AbstractViewController *to);
    void show(AbstractViewController *controller);
    QSize windowSizeFor(AbstractViewController *incoming) const;

    QList<Item> m_items;
    int m_selected = -1;
    QHash<QString, QSize> m_tabViewSizes;
    QPointer<QToolBar> m_toolbar;
    QActionGroup *m_actions = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QPropertyAnimation> m_animation;
};
