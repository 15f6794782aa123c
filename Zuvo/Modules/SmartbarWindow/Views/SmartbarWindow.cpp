/*
 * Sets up the frameless window around its content view and moves it by hand, as there is no title
 * bar to drag. A left press stores the grip, moves follow it and a release ends the drag.
 */
#include "Modules/SmartbarWindow/Views/SmartbarWindow.h"

#include "Modules/SmartbarWindow/Views/SmartbarWindowView.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"

#include <QMouseEvent>
#include <QVBoxLayout>

SmartbarWindow::SmartbarWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_contentView(new SmartbarWindowView(this))
{
    setObjectName(QStringLiteral("Windows.smartbar"));
    //% "Smartbar"
    setWindowTitle(DataKitStrings::localized(QT_TRID_NOOP("SmartbarWindow_title"), "Smartbar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_contentView);
    // Starts as high as the search area alone, with no room for rows.
    resize(defaultWidth, SmartbarWindowView::searchAreaHeight);
}

SmartbarWindow::~SmartbarWindow()
{
    traceDeinit("SmartbarWindow");
}

void SmartbarWindow::mousePressEvent(QMouseEvent *event)
{
    // Keeps the distance from the window's corner to the mouse: a press at (310, 220) on a window
    // at (300, 200) stores (10, 20), and moving the mouse to (350, 260) puts the window at (340,
    // 240).
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void SmartbarWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragOffset && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - *m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

void SmartbarWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}
