#pragma once

#include <QLineEdit>

// A line edit whose text keeps `leftPadding` from both its left and its right edge.
class RoundedTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit RoundedTextField(QWidget *parent = nullptr);

    qreal leftPadding() const { return m_leftPadding; }
    void setLeftPadding(qreal padding);

private:
    qreal m_leftPadding = 0;
};
