#pragma once

#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateProtocols.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateView.h"
#include "UI/PopoverFormViewController.h"

// The set-estimate form's view controller. Each edit of an estimate turns the button on or
// off by that estimate alone; the button (or Return in a field) sends both.
class TimeTrackingSetEstimateViewController final
    : public PopoverFormViewController<TimeTrackingSetEstimateView, TimeTrackingSetEstimatePresenterProtocol,
          TimeTrackingSetEstimateViewControllerProtocol>
{
    Q_OBJECT
    Q_PROPERTY(QWidget *view READ view)

public:
    explicit TimeTrackingSetEstimateViewController(QObject *parent = nullptr);
    ~TimeTrackingSetEstimateViewController() override;

    void setEstimateAction();

    // TimeTrackingSetEstimateViewControllerProtocol
    void resetForm() override;

protected:
    void viewDidLoad() override;
    QWidget *firstField() const override;
};
