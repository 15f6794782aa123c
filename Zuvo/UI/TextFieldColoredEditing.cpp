/*
 * Switches the text colour of a line edit on focus changes. The colour is kept only in the
 * widget's palette, so setTextColor and the focus handlers overwrite each other and the last call
 * wins.
 */
#include "UI/TextFieldColoredEditing.h"

#include <QFocusEvent>

TextFieldColoredEditing::TextFieldColoredEditing(QWidget *parent) : QLineEdit(parent) {}

void TextFieldColoredEditing::setTextColor(const QColor &color)
{
    // Changing a copy of the palette leaves its other colours as they were.
    QPalette colours = palette();
    colours.setColor(QPalette::Text, color);
    setPalette(colours);
}

QColor TextFieldColoredEditing::textColor() const
{
    return palette().color(QPalette::Text);
}

void TextFieldColoredEditing::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    setTextColor(textColorWhileEditing);
}

void TextFieldColoredEditing::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Focus that leaves for a menu or another application comes back to the same edit.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        setTextColor(textColorWhileNotEditing);
}
