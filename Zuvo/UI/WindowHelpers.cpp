/*
 * Computes positions for popovers and windows in global coordinates, and provides a popover border
 * and a plain label view. Each position function comes as pure arithmetic on rectangles plus an
 * overload that gathers those rectangles from live widgets and screens. Popovers try one place at
 * the anchor, then a flipped one if there is one, and are finally moved within their bounds.
 */
#include "UI/WindowHelpers.h"

#include "UI/Appearance.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The middle of a frame: origin plus half its size (QRect::center counts the last pixel).
QPoint middle(const QRect &frame)
{
    return frame.topLeft() + QPoint(frame.width() / 2, frame.height() / 2);
}

// The start of a popover of that length along one direction: the preferred start, or the
// flipped one when the preferred crosses the bounds [low, high), then moved within them.
int placeAlong(int preferred, int flipped, int length, int low, int high)
{
    int start = preferred;
    if (start < low || start + length > high)
        start = flipped;
    // With bounds 0 to 100 and length 30, a preferred 90 crosses the end and a flipped 60 is
    // taken. A length greater than the range makes high - length smaller than low; max() keeps the
    // limits in order and the start at low.
    return std::clamp(start, low, std::max(low, high - length));
}

} // namespace

void PopoverWindowFrame::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Appearance::color(Appearance::Color::darkBorder, palette()));
    // A 1-pixel outline reaches one past the rectangle's width and height, so it is shrunk to stay
    // visible at the right and bottom.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

namespace WindowHelpers {

QPoint popoverPosition(const QRect &anchor, const QSize &size, bool below, const QRect &window, const QRect &available)
{
    const QRect screen = available.isValid() ? available : window;
    const QRect inside = window.isValid() ? window.intersected(screen) : screen;
    // Each direction is judged alone: a popover too wide for the window may use the screen's width
    // and still keep to the window's height.
    const QRect horizontal = size.width() <= inside.width() ? inside : screen;
    const QRect vertical = size.height() <= inside.height() ? inside : screen;
    const int w = size.width();
    const int h = size.height();
    const int gap = below ? 4 : 8;
    // left() + width() is the end just past the rectangle. Below an anchor at 900, 50 wide, a
    // popover 200 wide in bounds 0 to 1000 flips to 750, so the right edges line up at 950.
    const int x = below ? placeAlong(anchor.left(), anchor.left() + anchor.width() - w, w, horizontal.left(), horizontal.left() + horizontal.width())
                        : placeAlong(anchor.left() + anchor.width() + gap, anchor.left() - gap - w, w, horizontal.left(), horizontal.left() + horizontal.width());
    const int middle = anchor.top() + anchor.height() / 2 - h / 2;
    const int y = below ? placeAlong(anchor.top() + anchor.height() + gap, anchor.top() - gap - h, h, vertical.top(), vertical.top() + vertical.height())
                        : placeAlong(middle, middle, h, vertical.top(), vertical.top() + vertical.height());
    return { x, y };
}

QPoint popoverPosition(const QWidget *anchor, const QRect &rect, const QSize &size, bool below)
{
    const QRect global(anchor->mapToGlobal(rect.topLeft()), rect.size());
    const QWidget *window = anchor->window();
    const QRect windowFrame(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QScreen *screen = anchor->screen();
    return popoverPosition(global, size, below, windowFrame, screen ? screen->availableGeometry() : QRect());
}

QPoint positionOnMouseScreen(const QPoint &mouse, const QList<QRect> &screens, const QRect &windowFrame)
{
    if (screens.isEmpty())
        return {0, 0};
    const auto target = std::find_if(screens.cbegin(), screens.cend(), [&](const QRect &s) { return s.contains(mouse); });
    if (target == screens.cend())
        return middle(screens.first());
    const QPoint origin = windowFrame.topLeft();
    const auto current = std::find_if(screens.cbegin(), screens.cend(), [&](const QRect &s) { return s.contains(origin); });
    // Keeps the window's offset from its screen: at 2020 on a screen starting at 1920, it lands at
    // 100 on one starting at 0.
    if (current != screens.cend())
        return target->topLeft() + (origin - current->topLeft());
    return middle(*target) - QPoint(windowFrame.width() / 2, windowFrame.height() / 2);
}

QPoint positionOnMouseScreen(const QWidget *window)
{
    QList<QRect> screens;
    const auto all = QGuiApplication::screens();
    for (const QScreen *screen : all)
        screens.append(screen->geometry());
    return positionOnMouseScreen(QCursor::pos(), screens, window ? window->frameGeometry() : QRect());
}

QWidget *makeLabelViewController(const QString &text, QWidget *parent)
{
    auto *view = new QWidget(parent);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(5, 5, 5, 5);
    auto *label = new QLabel(text, view);
    label->setObjectName(u"LabelViewController.label"_s);
    // Markup in the text is shown as typed.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(label);
    return view;
}

} // namespace WindowHelpers
