#pragma once

#include "Modules/QuickFiltersTitlebar/Views/QuickFilterButtonCell.h"

#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include <functional>


class UUIDMenuItem;

// A small toggle button of the quick-filter bar: each click switches it on or off. Off
// and not pressed it shows only its title (and its image, tinted), dimmed until the
// pointer is over it; on or pressed it sits on a filled bezel. A right click offers one
// entry, to delete it, which goes to deleteAction (nothing happens without one).
class QuickFilterButton : public QPushButton
{
    Q_OBJECT

public:
    QuickFilterButton(const QString &uuid, QWidget *parent = nullptr);
    ~QuickFilterButton() override;

    const QString &uuid() const { return m_uuid; }
    // The title as given; the shown text has its ampersands doubled, so none is a mnemonic.
    const QString &title() const { return m_title; }
    void setTitle(const QString &title);

    std::function<void(UUIDMenuItem *sender)> deleteAction;

    // A small chevron after the title (the menu buttons).
    void setShowsDisclosure(bool shows);
    bool isDarkAppearance() const;
    const QuickFilterButtonCell &cell() const { return m_cell; }

    // The one-entry menu of a right click, made anew each time; showRightClickMenu also
    // pops it up under the button.
    QMenu *prepareRightClickMenu();
    void showRightClickMenu();
    QMenu *rightClickMenu() const { return m_rightClickMenu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // Scrolls a button reached by Tab into the bar's view.
    void focusInEvent(QFocusEvent *event) override;

private:
    void syncCell();

    QString m_uuid;
    QString m_title;
    bool m_showsDisclosure = false;
    QuickFilterButtonCell m_cell;
    QPointer<QMenu> m_rightClickMenu;
};
