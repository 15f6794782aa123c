/*
 * Sets a line edit's alignment and its left text margin.
 */
#include "UI/VerticallyCenteredTextField.h"

VerticallyCenteredTextField::VerticallyCenteredTextField(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextMargins(7, 0, 0, 0);
}
