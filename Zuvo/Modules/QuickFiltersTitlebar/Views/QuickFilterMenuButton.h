#pragma once

#include "Modules/QuickFiltersTitlebar/Views/QuickFilterButton.h"

#include <QMenu>
#include <QPointer>



// A quick filter button that pops up a menu under itself when clicked (the sprint and
// assignee buttons of the bar). While its menu is open it is on; once the menu closes it
// is on exactly when some entry of the menu is checked, so it stays lit while a sprint or
// assignee filter applies.
class QuickFilterMenuButton final : public QuickFilterButton
{
    Q_OBJECT

public:
    explicit QuickFilterMenuButton(const QString &uuid, QWidget *parent = nullptr);

    // The menu a click pops up; none pops up without one.
    void setPopupMenu(QMenu *menu);
    QMenu *popupMenu() const { return m_menu; }
    // Follows the menu's opening and closing (a menu someone else pops up, too).
    void watch(QMenu *menu);
    // On when an entry of the menu is checked, off otherwise.
    void updateState(const QMenu *menu);
    // Where the menu opens: under the button's left edge.
    QPoint menuPosition() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Space, Return and Down open the menu, as a click does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPointer<QMenu> m_menu;
    QList<QPointer<QMenu>> m_watched;
};
