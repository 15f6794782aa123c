/*
 * Stacks a clear button on top of a date field and ties the two together. A click on the button
 * runs clearAction, which clears the field; the field then hides the button through the pointer it
 * was given. The layout holds the field alone, so resizeEvent places the button by hand.
 */
#include "UI/DeletableDatePickerView.h"

#include "Support/DataKitStrings.h"
#include "UI/DeletableDatePicker.h"
#include "UI/Icons.h"
#include "UI/NoBezelButton.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int clearButtonSide = 15;
constexpr int clearButtonInset = 20;

} // namespace

DeletableDatePickerView::DeletableDatePickerView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"DeletableDatePickerView"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_clearButton = new NoBezelButton(Icons::clearTime(palette()), clearButtonSide, this);
    m_clearButton->setObjectName(u"DeletableDatePickerView.clearButton"_s);
    //% "Clear date"
    m_clearButton->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("DeletableDatePickerView_clear_button"), "Clear date"));
    m_clearButton->hide();
    connect(m_clearButton, &QAbstractButton::clicked, this, &DeletableDatePickerView::clearAction);

    m_datePicker = new DeletableDatePicker(this);
    //% "Date"
    m_datePicker->setAccessibleName(DataKitStrings::localized(QT_TRID_NOOP("DeletableDatePickerView_date"), "Date"));
    m_datePicker->clearButton = m_clearButton;
    m_datePicker->hide();
    layout->addWidget(m_datePicker);
    // The field was created later and would otherwise lie above the button and cover it.
    m_clearButton->raise();
}

void DeletableDatePickerView::clearAction()
{
    m_datePicker->clear();
}

// In a view 200 wide and 24 high, the button's corner lands at x = 200 - 20 - 15 = 165 and y = (24
// - 15) / 2 = 4.
void DeletableDatePickerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Over the right end of the field, left of its stepper.
    m_clearButton->move(width() - clearButtonInset - clearButtonSide, (height() - clearButtonSide) / 2);
}
