#pragma once

#include <QWidget>

class DeletableDatePicker;
class NoBezelButton;

// A date field with a small clear button over its right end. Both start hidden; the
// field editor shows them when it edits a date.
class DeletableDatePickerView : public QWidget
{
    Q_OBJECT

public:
    explicit DeletableDatePickerView(QWidget *parent = nullptr);

    DeletableDatePicker *datePicker() const { return m_datePicker; }
    NoBezelButton *clearButton() const { return m_clearButton; }

    void clearAction();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DeletableDatePicker *m_datePicker = nullptr;
    NoBezelButton *m_clearButton = nullptr;
};
