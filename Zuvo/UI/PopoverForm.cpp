/*
 * Builds the widgets of small popover forms and the layouts that stack them in one column. Colours
 * are looked up in a palette at the time of the call and written into a style sheet as fixed
 * values, so a field has to be styled again after the palette changes. The send button starts
 * disabled, and setLoading then drives it together with the spinner.
 */
#include "UI/PopoverForm.h"

#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/ProgressIndicator.h"
#include "UI/RoundedTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Appearance::Color;
using namespace Qt::StringLiterals;

namespace PopoverForm {

QLabel *makeCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Keeps a text that looks like markup from being shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Appearance::systemFont(11));
    return label;
}

RoundedTextField *makeTextField(const QString &placeholder, QWidget *parent)
{
    auto *field = new RoundedTextField(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFont(Appearance::systemFont(12));
    field->setFixedHeight(30);
    field->setLeftPadding(5);
    // Without a parent the field's own palette supplies the colours.
    styleTextField(field, parent ? parent->palette() : field->palette());
    return field;
}

void styleTextField(QWidget *field, const QPalette &palette)
{
    // The selector must name a class the field belongs to, or the rule has no effect: a
    // RoundedTextField counts as a QLineEdit, and whatever is not one is styled as a
    // QPlainTextEdit. name() gives #rrggbb, so an alpha in the colours is lost.
    field->setStyleSheet(u"%1 { border: 1px solid %2; border-radius: 3px; background: %3; color: %4; }"_s.arg(
        field->inherits("QLineEdit") ? u"QLineEdit"_s : u"QPlainTextEdit"_s,
        Appearance::color(Color::border, palette).name(),
        Appearance::color(Color::textfieldBackgroundInPopover, palette).name(),
        Appearance::color(Color::textPrimary, palette).name()));
}

QLabel *makeDurationHint(QWidget *parent)
{
    //% "Zuvo cannot read this time. Write it as in 1w 2d 3h 30m, each unit at most once."
    auto *hint = makeCaption(DataKitStrings::localized(QT_TRID_NOOP("PopoverForm_unreadable_duration"),
                                 "Zuvo cannot read this time. Write it as in 1w 2d 3h 30m, each unit at most once."),
        parent);
    hint->setWordWrap(true);
    hint->setObjectName(u"PopoverForm.durationHint"_s);
    hint->hide();
    return hint;
}

QPushButton *makeSendButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setAccessibleName(title);
    button->setEnabled(false);
    return button;
}

void setLoading(QPushButton *button, ProgressIndicator *spinner, std::optional<bool> loading)
{
    // An empty optional equals neither true nor false, so none disables the button here and stops
    // the spinner below.
    button->setEnabled(loading == false);
    if (loading == true)
        spinner->startAnimation();
    else
        spinner->stopAnimation();
}

QVBoxLayout *makeColumn(QWidget *form)
{
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(18, 20, 20, 20);
    column->setSpacing(0);
    return column;
}

void addIndented(QVBoxLayout *column, QWidget *widget, int left, int right)
{
    auto *row = new QHBoxLayout;
    // These margins add to the column's own: with a left of 2 the widget starts 18 + 2 = 20 from
    // the form's edge.
    row->setContentsMargins(left, 0, right, 0);
    row->addWidget(widget);
    column->addLayout(row);
}

void addSendRow(QVBoxLayout *column, QPushButton *button, ProgressIndicator *spinner)
{
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 0, 0, 0);
    buttons->setSpacing(10);
    buttons->addWidget(button);
    buttons->addWidget(spinner);
    // The stretch takes the spare width, which holds the button and spinner at the left.
    buttons->addStretch(1);
    column->addLayout(buttons);
}

} // namespace PopoverForm
