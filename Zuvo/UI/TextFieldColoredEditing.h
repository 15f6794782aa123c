#pragma once

#include <QColor>
#include <QLineEdit>

// A line edit whose text takes one colour while it is edited and another after the edit
// ends (the sidebar rows, whose selected rows are dark). Before the first edit the text has
// the colour its owner gave it.
class TextFieldColoredEditing : public QLineEdit
{
    Q_OBJECT

public:
    explicit TextFieldColoredEditing(QWidget *parent = nullptr);

    QColor textColorWhileEditing = Qt::black;
    QColor textColorWhileNotEditing = Qt::white;

    void setTextColor(const QColor &color);
    QColor textColor() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
