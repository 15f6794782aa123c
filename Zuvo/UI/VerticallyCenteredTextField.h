#pragma once

#include <QLineEdit>

// The site address field of sign-in: the text centred vertically, 7 pixels in from the left.
class VerticallyCenteredTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit VerticallyCenteredTextField(QWidget *parent = nullptr);
};
