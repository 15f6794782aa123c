#pragma once

#include <QDateTimeEdit>
#include <QPointer>

class QAbstractButton;

// A date-and-time field that can hold no date: while `isEmpty` its text is invisible and
// its clear button hidden. Taking the focus makes it hold a date again. The value is
// reported (datePickerValueDidChange) when it was cleared, when it gives up the focus and
// when Return is pressed in it; the receiver reads isEmpty() and dateTime(). The wheel
// steps the date only while the field has the focus: a form scrolled past it is left as
// it was.
class DeletableDatePicker : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit DeletableDatePicker(QWidget *parent = nullptr);

    bool isEmpty() const { return m_isEmpty; }
    void setEmpty(bool empty);

    QPointer<QAbstractButton> clearButton;

    // Empties the field, gives up the focus, and reports.
    void clear() override;

signals:
    void datePickerValueDidChange(DeletableDatePicker *datePicker);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateAppearance();

    bool m_isEmpty = false;
};
