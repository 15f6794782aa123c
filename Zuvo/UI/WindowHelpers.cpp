#include "UI/WindowHelpers.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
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

} // namespace

namespace WindowHelpers {

QPoint positionOnMouseScreen(const QPoint &mouse, const QList<QRect> &screens, const QRect &windowFrame)
{
    if (screens.isEmpty())
        return {0, 0};
    const auto target = std::find_if(screens.cbegin(), screens.cend(), [&](const QRect &s) { return s.contains(mouse); });
    if (target == screens.cend())
        return middle(screens.first());
    const QPoint origin = windowFrame.topLeft();
    const auto current = std::find_if(screens.cbegin(), screens.cend(), [&](const QRect &s) { return s.contains(origin); });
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
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(label);
    return view;
}

} // namespace WindowHelpers
