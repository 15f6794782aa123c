/*
 * Keeps "no date" as a flag beside the date instead of changing the date itself. The flag makes
 * the text transparent and hides the clear button, while dateTime() keeps its last value, which
 * shows again when the field takes the focus. Receivers must therefore check isEmpty() before they
 * use the date.
 */
#include "UI/DeletableDatePicker.h"

#include "UI/Appearance.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

DeletableDatePicker::DeletableDatePicker(QWidget *parent) : QDateTimeEdit(QDateTime::currentDateTime(), parent)
{
    setObjectName(u"DeletableDatePicker"_s);
    setFrame(false);
    setTimeSpec(Qt::LocalTime);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Not WheelFocus: a wheel turned over the field while a form scrolls must not take the
    // focus, which fills an empty field and reports its date when the focus leaves.
    setFocusPolicy(Qt::StrongFocus);
    updateAppearance();
}

void DeletableDatePicker::setEmpty(bool empty)
{
    m_isEmpty = empty;
    updateAppearance();
}

void DeletableDatePicker::updateAppearance()
{
    // The colours go to the line edit and not to this widget, whose own palette change would call
    // this method again through changeEvent.
    QPalette colours = palette();
    const QColor text = m_isEmpty ? QColor(Qt::transparent) : Appearance::color(Appearance::Color::textPrimary, colours);
    colours.setColor(QPalette::Text, text);
    lineEdit()->setPalette(colours);
    if (clearButton)
        clearButton->setVisible(!m_isEmpty);
}

void DeletableDatePicker::clear()
{
    // Marked empty before the focus goes, because focusOutEvent reports too and its receiver reads
    // isEmpty().
    setEmpty(true);
    if (hasFocus())
        clearFocus();
    emit datePickerValueDidChange(this);
}

void DeletableDatePicker::focusInEvent(QFocusEvent *event)
{
    setEmpty(false);
    QDateTimeEdit::focusInEvent(event);
}

void DeletableDatePicker::focusOutEvent(QFocusEvent *event)
{
    QDateTimeEdit::focusOutEvent(event);
    emit datePickerValueDidChange(this);
}

void DeletableDatePicker::keyPressEvent(QKeyEvent *event)
{
    // Return stays here, so it does not climb to a parent that would press a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit datePickerValueDidChange(this);
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void DeletableDatePicker::changeEvent(QEvent *event)
{
    QDateTimeEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateAppearance();
}
