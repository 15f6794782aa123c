/*
 * Works out where windows go as frame rectangles and applies the result as content geometry. The
 * widget functions collect the screen area, the decoration margins and the frames of other
 * windows, and leave the arithmetic to fittedFrame and frameOver. Margins are added before fitting
 * and removed after, because setGeometry takes the content without its decoration.
 */
#include "UI/WindowPlacement.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace {

// The windows a new one should not cover: shown windows and dialogs, not menus or tips.
bool isPlacedWindow(const QWidget *widget)
{
    if (!widget || !widget->isWindow() || !widget->isVisible())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

// Both offsets must be under the step: 23 right and 23 down is near, 24 right and 0 down is clear.
bool comesNear(const QRect &frame, const QList<QRect> &others)
{
    return std::any_of(others.cbegin(), others.cend(), [&](const QRect &other) {
        return std::abs(other.left() - frame.left()) < WindowPlacement::cascadeStep
            && std::abs(other.top() - frame.top()) < WindowPlacement::cascadeStep;
    });
}

QRect screenArea(const QScreen *screen)
{
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

namespace WindowPlacement {

QRect fittedFrame(const QRect &frame, const QRect &area)
{
    if (!area.isValid())
        return frame;
    // The size is bounded first, since std::clamp needs its lower limit to be no greater than its
    // upper one.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    // With an area from 0, 1920 wide, a frame 400 wide at 1800 moves to 1520.
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.left() + area.width() - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.top() + area.height() - fitted.height()));
    return fitted;
}

QRect frameOver(const QRect &parent, const QSize &size, const QList<QRect> &others, const QRect &area)
{
    // A window larger than its parent gets a negative offset: 1000 over 800 starts 100 to the
    // left.
    const QPoint centred = parent.topLeft() + QPoint((parent.width() - size.width()) / 2, (parent.height() - size.height()) / 2);
    QRect frame = fittedFrame(QRect(centred, size), area);
    // Down and right until clear of the others, as far as the area lets it go.
    for (int step = 0; step < 100 && comesNear(frame, others); ++step) {
        const QRect next = fittedFrame(frame.translated(cascadeStep, cascadeStep), area);
        // The frame stops only when neither axis can move; held at the bottom edge, it still steps
        // right. It may then stay near another window.
        if (next.topLeft() == frame.topLeft())
            break;
        frame = next;
    }
    return frame;
}

QMargins frameMargins(const QWidget *window)
{
    if (window && window->isVisible() && window->windowHandle()) {
        const QMargins own = window->windowHandle()->frameMargins();
        // Null margins count as not known, so the search goes on to other windows.
        if (!own.isNull())
            return own;
    }
    // Not shown yet (or not told yet): the program's windows share their decoration.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (const QWidget *other : windows) {
        if (other == window || !isPlacedWindow(other) || !other->windowHandle())
            continue;
        const QMargins margins = other->windowHandle()->frameMargins();
        if (!margins.isNull())
            return margins;
    }
    return {};
}

QRect availableArea(const QWidget *window)
{
    const QScreen *screen = window ? window->screen() : nullptr;
    return screenArea(screen ? screen : QGuiApplication::primaryScreen());
}

QRect fittedGeometry(const QWidget *window, const QRect &geometry)
{
    // The centre of the wanted geometry picks the screen, so a window can be sent to another one;
    // a centre on no screen falls back to the window's own.
    const QScreen *screen = QGuiApplication::screenAt(geometry.center());
    const QRect area = screen ? screenArea(screen) : availableArea(window);
    const QMargins margins = frameMargins(window);
    return fittedFrame(geometry.marginsAdded(margins), area).marginsRemoved(margins);
}

void placeOver(QWidget *window, const QWidget *parent)
{
    if (!window)
        return;
    const QWidget *over = parent ? parent->window() : QApplication::activeWindow();
    if (over == window || (over && !over->isVisible()))
        over = nullptr;
    // The size the window's layout gives it once shown, not the size it was made with.
    if (QLayout *layout = window->layout())
        layout->activate();
    const QRect area = availableArea(over ? over : window);
    const QMargins margins = frameMargins(window);
    QList<QRect> others;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    // The parent is among the others: a 780x580 frame centred over an 800x600 one is offset by 10,
    // too near, and moves on to 34.
    for (const QWidget *other : windows) {
        if (other != window && isPlacedWindow(other))
            others.append(other->frameGeometry());
    }
    const QRect parentFrame = over ? over->frameGeometry() : area;
    const QRect frame = frameOver(parentFrame, window->size().grownBy(margins), others, area);
    window->setGeometry(frame.marginsRemoved(margins));
}

void resizeWithin(QWidget *window, const QRect &geometry)
{
    if (!window)
        return;
    if (window->isVisible()) {
        window->setGeometry(fittedGeometry(window, geometry));
        return;
    }
    // Room for the content only: 1080 available less a 30 title bar leaves 1050.
    const QSize room = availableArea(window).size().shrunkBy(frameMargins(window));
    // Uses resize because setGeometry would also set WA_Moved, which keepOnScreen reads as a
    // position already chosen.
    window->resize(room.isValid() ? geometry.size().boundedTo(room) : geometry.size());
}

void keepOnScreen(QWidget *window)
{
    if (!window)
        return;
    // A window the window manager is still to place keeps that: only its size is bounded.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Moved)) {
        resizeWithin(window, window->geometry());
        return;
    }
    const QRect fitted = fittedGeometry(window, window->geometry());
    if (fitted != window->geometry())
        window->setGeometry(fitted);
}

} // namespace WindowPlacement
