#pragma once

#include "Modules/TimeTrackingSetEstimate/TimeTrackingSetEstimateProtocols.h"
#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateView.h"
#include "UI/BaseViewController.h"

#include <memory>

class QLineEdit;

// The set-estimate form's view controller. Each edit of an estimate turns the button on or
// off by that estimate alone; the button (or Return in a field) sends both.
class TimeTrackingSetEstimateViewController final : public BaseViewController<TimeTrackingSetEstimateView>,
                                                    public TimeTrackingSetEstimateViewControllerProtocol
{
    Q_OBJECT
    Q_PROPERTY(QWidget *view READ view)

public:
    explicit TimeTrackingSetEstimateViewController(QObject *parent = nullptr);
    ~TimeTrackingSetEstimateViewController() override;

    void setPresenter(std::weak_ptr<TimeTrackingSetEstimatePresenterProtocol> presenter) { m_presenter = std::move(presenter); }
    std::shared_ptr<TimeTrackingSetEstimatePresenterProtocol> presenter() const { return m_presenter.lock(); }

    void estimateDidChange(const QString &text);
    void setEstimateAction();

    // TimeTrackingSetEstimateViewControllerProtocol
    void setLoading(std::optional<bool> loading) override;
    void resetForm() override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sendOnReturn(QLineEdit *field);

    std::weak_ptr<TimeTrackingSetEstimatePresenterProtocol> m_presenter;
};
