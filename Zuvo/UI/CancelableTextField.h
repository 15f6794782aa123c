#pragma once

#include <QLineEdit>

// A line edit that reports Escape (textFieldDidCancel) after its own handling of it.
class CancelableTextField : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

signals:
    void textFieldDidCancel(CancelableTextField *textField);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
