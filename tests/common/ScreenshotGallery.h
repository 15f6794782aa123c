#pragma once

// Renders screens for looking at them: each page is built anew in a light and in a dark
// palette and grabbed; when ZUVO_SCREENSHOTS_DIR is set the images are saved there as
// <name>-light.png and <name>-dark.png. Needs a QApplication (widget test programs).

#include "ContrastRatio.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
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
// every shown, enabled label and button with a text, and the placeholder of every empty text
// field, measured in the image where it stands.
inline QStringList faintTexts(QWidget *window, const QImage &image)
{
    QStringList faint;
    const qreal scale = image.width() / qreal(std::max(1, window->width()));
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        QString text;
        // Where the text is drawn: inside a field's frame, whose line is no text, and in a
        // text editor's viewport.
        QWidget *painted = widget;
        QRect inside = widget->rect();
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->pixmap().isNull()) {
            text = label->text();
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            text = button->text();
        } else if (auto *field = qobject_cast<QLineEdit *>(widget); field && field->text().isEmpty()) {
            text = field->placeholderText();
            inside = field->contentsRect().marginsRemoved(field->textMargins()).adjusted(3, 3, -3, -3);
        } else if (auto *editor = qobject_cast<QTextEdit *>(widget); editor && editor->document()->isEmpty()) {
            text = editor->placeholderText();
            painted = editor->viewport();
            inside = painted->rect();
        }
        // A tool button that shows only its icon keeps its text for the screen reader.
        if (auto *tool = qobject_cast<QToolButton *>(widget); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        if (text.trimmed().isEmpty() || !widget->isVisibleTo(window) || !widget->isEnabled())
            continue;
        // Only what shows: not what a scroll area or a parent clips away.
        const QRect visible = painted->visibleRegion().boundingRect().intersected(inside);
        const QRect shown = QRect(painted->mapTo(window, visible.topLeft()), visible.size()).intersected(window->rect());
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

// The application font made larger for as long as it lives, as a desktop whose default font
// is larger gives it to every window made meanwhile.
class LargerFont
{
public:
    explicit LargerFont(qreal factor = 1.5) : m_previous(QApplication::font())
    {
        QFont larger = m_previous;
        larger.setPointSizeF(m_previous.pointSizeF() * factor);
        QApplication::setFont(larger);
    }
    ~LargerFont() { QApplication::setFont(m_previous); }
    LargerFont(const LargerFont &) = delete;
    LargerFont &operator=(const LargerFont &) = delete;

private:
    QFont m_previous;
};

// What a window shows cut or out of reach, one line each, "objectName (class): what":
// - a control that lies beyond its parent's edges (beyond the window for a top-level child),
//   or, inside a scroll area, beyond the viewport on a side where no scroll bar can bring it;
// - a toolbar that hides items for want of room;
// - a label, button or field smaller than its text needs (from its size hint; a word-wrapped
//   label by its height for its width).
// Only what is shown counts.
inline QStringList misfits(QWidget *window)
{
    QStringList found;
    const auto name = [](const QWidget *widget) {
        return QStringLiteral("%1 (%2)").arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()));
    };
    const auto size = [](const QSize &s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || widget->isWindow())
            continue;
        // A toolbar too narrow for its items hides them behind its extension button.
        if (widget->objectName() == QLatin1String("qt_toolbar_ext_button")) {
            found.append(QStringLiteral("%1: the toolbar hides items").arg(name(widget->parentWidget())));
            continue;
        }
        QWidget *parent = widget->parentWidget();
        auto *area = parent ? qobject_cast<QAbstractScrollArea *>(parent->parentWidget()) : nullptr;
        if (area && parent == area->viewport()) {
            // Scrolled content: what the scroll bars cannot reach is lost.
            const QRect at = widget->geometry();
            const QRect port = parent->rect();
            const bool wide = !area->horizontalScrollBar()->isVisibleTo(window)
                              && (at.left() < port.left() || at.right() > port.right());
            const bool high = !area->verticalScrollBar()->isVisibleTo(window)
                              && (at.top() < port.top() || at.bottom() > port.bottom());
            if (wide || high)
                found.append(QStringLiteral("%1: content %2 beyond its scroll area %3, which cannot scroll there")
                                 .arg(name(widget), size(at.size()), size(port.size())));
        } else if (parent && widget->width() > 0 && widget->height() > 0
                   && !parent->rect().contains(widget->geometry())) {
            found.append(QStringLiteral("%1: at (%2, %3) %4 lies beyond %5 %6")
                             .arg(name(widget))
                             .arg(widget->x())
                             .arg(widget->y())
                             .arg(size(widget->size()), name(parent), size(parent->size())));
        }

        // Cut texts.
        QSize needed;
        if (auto *label = qobject_cast<QLabel *>(widget); label && label->pixmap().isNull() && !label->text().isEmpty()) {
            if (label->wordWrap())
                needed = QSize(0, label->heightForWidth(label->width()));
            else
                needed = label->minimumSizeHint();
        } else if (qobject_cast<QCheckBox *>(widget) || qobject_cast<QRadioButton *>(widget)) {
            needed = widget->minimumSizeHint();
        } else if (auto *button = qobject_cast<QPushButton *>(widget); button && !button->text().isEmpty()) {
            // The text inside the frame, whatever least width the style prefers.
            const QString text = QString(button->text()).remove(u'&');
            const int frame
                = button->isFlat() ? 0 : 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
            needed = QSize(button->fontMetrics().horizontalAdvance(text) + frame + (button->isFlat() ? 0 : 2)
                               + (button->icon().isNull() ? 0 : button->iconSize().width() + 4),
                           button->fontMetrics().height());
        } else if (auto *tool = qobject_cast<QToolButton *>(widget);
                   tool && tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !tool->text().isEmpty()) {
            needed = QSize(tool->fontMetrics().horizontalAdvance(QString(tool->text()).remove(u'&')),
                           tool->fontMetrics().height());
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            // A value shown (not one being typed) fits between the frame and the field's buttons.
            if (qobject_cast<QAbstractSpinBox *>(parent) || qobject_cast<QComboBox *>(parent))
                continue;
            // Without a frame only the text's own height counts.
            needed = QSize(0, edit->hasFrame() ? edit->minimumSizeHint().height() : edit->fontMetrics().height());
            if (!edit->hasFocus() && !edit->text().isEmpty() && edit->echoMode() == QLineEdit::Normal) {
                int buttons = 0;
                for (QToolButton *side : edit->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
                    buttons += side->isVisibleTo(edit) ? side->width() : 0;
                const QMargins margins = edit->textMargins();
                const int frame = 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
                // The field keeps two pixels either side of its text.
                needed.setWidth(edit->fontMetrics().horizontalAdvance(edit->text()) + margins.left() + margins.right()
                                + frame + 4 + buttons);
            }
        } else if (qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSpinBox *>(widget)) {
            // A pop-up's width is the layout's to choose; its text needs its height.
            needed = QSize(0, widget->minimumSizeHint().height());
        }
        if (needed.isValid() && (widget->width() < needed.width() || widget->height() < needed.height()))
            found.append(QStringLiteral("%1: %2, its text needs %3").arg(name(widget), size(widget->size()), size(needed)));
    }
    return found;
}

} // namespace ScreenshotGallery
