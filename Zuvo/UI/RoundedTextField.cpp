/*
 * Keeps the padding as given but applies it in whole pixels: 4.5 becomes 5.
 */
#include "UI/RoundedTextField.h"

#include <cmath>

RoundedTextField::RoundedTextField(QWidget *parent) : QLineEdit(parent) {}

void RoundedTextField::setLeftPadding(qreal padding)
{
    m_leftPadding = padding;
    const int inset = int(std::lround(padding));
    setTextMargins(inset, 0, inset, 0);
}
