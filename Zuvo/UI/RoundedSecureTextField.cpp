/*
 * Sets up a line edit that masks its text and insets it.
 */
#include "UI/RoundedSecureTextField.h"

RoundedSecureTextField::RoundedSecureTextField(QWidget *parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setTextMargins(5, 0, 5, 0);
}
