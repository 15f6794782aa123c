/*
 * Paints a rounded panel behind a whole popover from a view placed somewhere inside it. When that
 * view is shown or given a new parent, it puts a frame widget into its window, below the siblings,
 * and filters the window's events to keep the frame as large as the window. The frame is the
 * window's child, so the guarded pointer turns null if the window deletes it first.
 */
#include "UI/PopoverBackgroundView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

// The popover's painted frame, below its other children.
class PopoverFrame final : public QWidget
{
public:
    PopoverFrame(QWidget *window, QColor color) : QWidget(window), m_color(std::move(color))
    {
        setObjectName(u"PopoverBackgroundView.frame"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect(), 7, 7);
        painter.fillPath(path, m_color);
    }

private:
    QColor m_color;
};

} // namespace

PopoverBackgroundView::PopoverBackgroundView(QWidget *parent) : QWidget(parent) {}

bool PopoverBackgroundView::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        addBackground();
    return handled;
}

void PopoverBackgroundView::addBackground()
{
    QWidget *popover = window();
    // Outside a window of its own there is no popover to paint; once is enough per window.
    if (popover == this || (m_background && m_background->parentWidget() == popover))
        return;
    // A frame left from an earlier window goes first; deleting null does nothing.
    delete m_background;
    // The frame copies the colour here, so a later change of `color` does not reach it.
    m_background = new PopoverFrame(popover, color);
    m_background->setGeometry(popover->rect());
    m_background->lower();
    m_background->show();
    popover->installEventFilter(this);
}

bool PopoverBackgroundView::eventFilter(QObject *watched, QEvent *event)
{
    // A window the view has left may still send its events here, so the frame's present parent is
    // what counts.
    if (m_background && watched == m_background->parentWidget() && event->type() == QEvent::Resize)
        m_background->setGeometry(static_cast<QWidget *>(watched)->rect());
    return QWidget::eventFilter(watched, event);
}
