#pragma once

// Renders screens for looking at them: each page is built anew in a light and in a dark
// palette and grabbed; when ZUVO_SCREENSHOTS_DIR is set the images are saved there as
// <name>-light.png and <name>-dark.png. Needs a QApplication (widget test programs).

#include "ContrastRatio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QToolButton>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace ScreenshotGallery {

inline QPalette lightPalette()
{
    QPalette palette = QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette();
    palette.setColor(QPalette::Window, QColor(236, 236, 236));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(0, 94, 212));
    return palette;
}

inline QPalette darkPalette()
{
    QPalette palette;
    const QColor window(40, 40, 43), base(30, 30, 32), text(230, 230, 232), disabled(120, 120, 124);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(46, 46, 50));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(58, 58, 62));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(10, 115, 230));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(90, 160, 250));
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 146));
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, QColor(70, 70, 74));
    palette.setColor(QPalette::Midlight, QColor(60, 60, 64));
    palette.setColor(QPalette::Mid, QColor(50, 50, 54));
    palette.setColor(QPalette::Dark, QColor(20, 20, 22));
    palette.setColor(QPalette::Shadow, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

// A page made by `make` in the application palette of the moment; `settle` runs once it is
// shown (to open a list, let an animation end, ...) and answers the widget to grab, by
// default the page.
struct Page
{
    QString name;
    std::function<QWidget *()> make;
    QSize size;
    std::function<QWidget *(QWidget *page)> settle;
};

// The light image, then the dark one.
inline QList<QImage> capture(const Page &page)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QPalette previous = QApplication::palette();
    const QString folder = qEnvironmentVariable("ZUVO_SCREENSHOTS_DIR");
    QList<QImage> images;
    for (const auto &[suffix, palette] :
         {std::pair{QStringLiteral("light"), lightPalette()}, std::pair{QStringLiteral("dark"), darkPalette()}}) {
        QApplication::setPalette(palette);
        std::unique_ptr<QWidget> widget(page.make());
        widget->resize(page.size);
        widget->show();
        (void)QTest::qWaitForWindowExposed(widget.get());
        QWidget *grabbed = page.settle ? page.settle(widget.get()) : widget.get();
        QApplication::processEvents();
        const QImage image = grabbed->grab().toImage();
        images.append(image);
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            image.save(QDir(folder).filePath(page.name + QLatin1Char('-') + suffix + QStringLiteral(".png")));
        }
    }
    QApplication::setPalette(previous);
    return images;
}

// The texts of a grabbed window that do not read at 4.5 to 1, as "objectName: text (ratio)":
// every shown, enabled label and button with a text, measured in the image where it stands.
inline QStringList faintTexts(QWidget *window, const QImage &image)
{
    QStringList faint;
    const qreal scale = image.width() / qreal(std::max(1, window->width()));
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->pixmap().isNull())
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        // A tool button that shows only its icon keeps its text for the screen reader.
        if (auto *tool = qobject_cast<QToolButton *>(widget); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        if (text.trimmed().isEmpty() || !widget->isVisibleTo(window) || !widget->isEnabled())
            continue;
        // Only what shows: not what a scroll area or a parent clips away.
        const QRect visible = widget->visibleRegion().boundingRect();
        const QRect shown = QRect(widget->mapTo(window, visible.topLeft()), visible.size()).intersected(window->rect());
        if (shown.width() < 4 || shown.height() < 4)
            continue;
        // Nor what another view covers.
        QWidget *top = window->childAt(shown.center());
        if (top != widget && !widget->isAncestorOf(top))
            continue;
        const QRect area(QPoint(qRound(shown.left() * scale), qRound(shown.top() * scale)), shown.size() * scale);
        const qreal ratio = inkContrast(image, area);
        if (ratio < 4.5)
            faint.append(QStringLiteral("%1: %2 (%3)").arg(widget->objectName(), text).arg(ratio, 0, 'f', 2));
    }
    return faint;
}

} // namespace ScreenshotGallery
