#pragma once

#include <QLineEdit>

// The password field of sign-in: hidden text, 5 pixels in from each side.
class RoundedSecureTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit RoundedSecureTextField(QWidget *parent = nullptr);
};
