/*
 * Makes the labels, buttons and text fields of the sign-in forms and gives them their colours. The
 * make functions create a widget as a child of the given parent; the two for buttons end by
 * calling the matching style function, while a label gets its colour only when styleLabel is
 * called. Colours are worked out from a palette at the moment of the call, so a style function has
 * to run again after the palette changes.
 */
#include "Modules/SignInWindow/Views/SignInFormStyle.h"

#include "UI/Appearance.h"
#include "UI/RoundedButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using Appearance::Color;

namespace SignInFormStyle {

QLabel *makeLabel(const QString &text, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Appearance::font(Appearance::FontFace::regular, pixelSize));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void styleLabel(QLabel *label, Text text)
{
    // The colour is looked up in the parent's palette, because the label's own already holds
    // whatever an earlier call set.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
        Appearance::color(text == Text::primary ? Color::textPrimary : Color::textSecondary,
            label->parentWidget() ? label->parentWidget()->palette() : palette));
    label->setPalette(palette);
}

RoundedButton *makeLoginButton(const QString &title, QWidget *parent)
{
    auto *button = new RoundedButton(QColor(), QColor(), Qt::white, Qt::white, parent);
    button->setText(title);
    button->setFixedHeight(45);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(title);
    styleLoginButton(button);
    return button;
}

void styleLoginButton(RoundedButton *button)
{
    const QPalette &palette = button->parentWidget() ? button->parentWidget()->palette() : button->palette();
    QColor blue = Appearance::color(Color::jiraBlue, palette);
    button->customBackgroundColor = blue;
    // The highlighted colour is the same blue at 80% opacity, changed only after the full blue was
    // stored.
    blue.setAlphaF(0.8f);
    button->backgroundColorHighlighted = blue;
    button->update();
}

QPushButton *makeLinkButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(title);
    styleLinkButton(button);
    return button;
}

void styleLinkButton(QPushButton *button)
{
    const QPalette &palette = button->parentWidget() ? button->parentWidget()->palette() : button->palette();
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; "
                                         "padding: 0; font-size: 12px; }")
                              .arg(Appearance::color(Color::jiraBlue, palette).name()));
}

void styleTextField(QLineEdit *field, int leftPadding)
{
    const QPalette &palette = field->parentWidget() ? field->parentWidget()->palette() : field->palette();
    // The first arg() fills %1 to %3 and leaves %4 to the second, which replaces it in both
    // places: 10 gives 10px on the left and on the right.
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 3px; background: %2; color: %3; "
                       "padding-left: %4px; padding-right: %4px; }")
            .arg(borderColor(palette).name(),
                Appearance::color(Color::textfieldBackgroundInPopover, palette).name(),
                Appearance::color(Color::textPrimary, palette).name())
            .arg(leftPadding));
}

QColor borderColor(const QPalette &palette)
{
    return Appearance::color(Color::border, palette);
}

} // namespace SignInFormStyle
