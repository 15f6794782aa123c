/*
 * Connects the form's fields and button to the presenter. viewDidLoad() sets up the connections
 * once the view exists; a click then runs setEstimateAction(), which passes both texts on, and
 * resetForm() empties the fields again.
 */
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateViewController.h"

#include "Services/LogCategories.h"
#include "UI/RoundedTextField.h"

#include <QPushButton>

TimeTrackingSetEstimateViewController::TimeTrackingSetEstimateViewController(QObject *parent)
    : PopoverFormViewController(parent)
{ }

TimeTrackingSetEstimateViewController::~TimeTrackingSetEstimateViewController()
{
    traceDeinit("TimeTrackingSetEstimateViewController");
}

void TimeTrackingSetEstimateViewController::viewDidLoad()
{
    PopoverFormViewController::viewDidLoad();
    TimeTrackingSetEstimateView *form = rootView();
    // Either estimate may be left empty; one that cannot be read keeps the button off.
    followField(form->originalEstimateTextField(), form->setEstimateButton(), form->originalEstimateHint());
    followField(form->remainingEstimateTextField(), form->setEstimateButton(), form->remainingEstimateHint());
    // With this controller as the context object, Qt drops the connection when the controller is
    // destroyed.
    connect(form->setEstimateButton(), &QPushButton::clicked, this,
        &TimeTrackingSetEstimateViewController::setEstimateAction);
}

QWidget *TimeTrackingSetEstimateViewController::firstField() const
{
    // The cast gives null when there is no view yet, so the caller must be ready for a null field.
    const auto *form = qobject_cast<TimeTrackingSetEstimateView *>(viewIfLoaded());
    return form ? form->originalEstimateTextField() : nullptr;
}

void TimeTrackingSetEstimateViewController::setEstimateAction()
{
    const auto shown = presenter();
    TimeTrackingSetEstimateView *form = rootView();
    if (!shown || !form)
        return;
    // Both texts go as typed, an empty one included; nothing is trimmed or parsed here.
    shown->setEstimate(form->originalEstimateTextField()->text(), form->remainingEstimateTextField()->text());
}

void TimeTrackingSetEstimateViewController::resetForm()
{
    if (TimeTrackingSetEstimateView *form = rootView()) {
        form->originalEstimateTextField()->clear();
        form->remainingEstimateTextField()->clear();
    }
}
