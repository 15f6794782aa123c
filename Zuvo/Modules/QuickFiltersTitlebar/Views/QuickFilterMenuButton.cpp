/*
 * Ties the button's checked state to a menu. Opening a watched menu checks the button; closing it
 * queues updateState, which reads the entries. Mouse and keyboard both end in popup, so the same
 * signals follow either way.
 */
#include "Modules/QuickFiltersTitlebar/Views/QuickFilterMenuButton.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

QuickFilterMenuButton::QuickFilterMenuButton(const QString &uuid, QWidget *parent)
    : QuickFilterButton(uuid, parent)
{
    setShowsDisclosure(true);
}

void QuickFilterMenuButton::setPopupMenu(QMenu *menu)
{
    // An earlier menu stays watched after being replaced, but a click no longer opens it.
    m_menu = menu;
    if (menu)
        watch(menu);
}

void QuickFilterMenuButton::watch(QMenu *menu)
{
    // A second connection to the same menu would run each handler twice.
    if (!menu || m_watched.contains(menu))
        return;
    m_watched.append(menu);
    connect(menu, &QMenu::aboutToShow, this, [this] { setChecked(true); });
    // After the chosen entry has been handled, which may check or uncheck it.
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        // The menu may be destroyed before the timer fires; updateState then gets null and
        // switches the button off.
        QPointer<QMenu> closed(menu);
        QTimer::singleShot(0, this, [this, closed] { updateState(closed); });
    });
}

void QuickFilterMenuButton::updateState(const QMenu *menu)
{
    bool anyOn = false;
    if (menu) {
        for (const QAction *action : menu->actions())
            anyOn = anyOn || (action->isCheckable() && action->isChecked());
    }
    setChecked(anyOn);
}

QPoint QuickFilterMenuButton::menuPosition() const
{
    return mapToGlobal(rect().bottomLeft());
}

void QuickFilterMenuButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class toggles the button first; opening the menu then checks it, whatever the
    // toggle left.
    QuickFilterButton::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !isEnabled() || !m_menu || !rect().contains(event->position().toPoint()))
        return;
    m_menu->popup(menuPosition());
}

void QuickFilterMenuButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool opens = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down;
    if (!opens || !isEnabled()) {
        QuickFilterButton::keyPressEvent(event);
        return;
    }
    event->accept();
    if (m_menu)
        m_menu->popup(menuPosition());
    else
        emit clicked(isChecked());
}
