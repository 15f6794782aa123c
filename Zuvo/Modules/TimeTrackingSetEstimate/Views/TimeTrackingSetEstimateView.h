#pragma once

#include "UI/PopoverFormView.h"

#include <optional>

class ProgressIndicator;
class QLabel;
class QPushButton;
class RoundedTextField;

// The set-estimate form: the original and the remaining estimate in Jira's notation, and
// the button that sets them with a spinner beside it while the request runs.
class TimeTrackingSetEstimateView final : public PopoverFormView
{
    Q_OBJECT

public:
    static constexpr int minimumFormWidth = 240;

    explicit TimeTrackingSetEstimateView(QWidget *parent = nullptr);
    ~TimeTrackingSetEstimateView() override;

    QLabel *originalEstimateTitleTextField() const { return m_originalEstimateTitleTextField; }
    RoundedTextField *originalEstimateTextField() const { return m_originalEstimateTextField; }
    QLabel *remainingEstimateTitleTextField() const { return m_remainingEstimateTitleTextField; }
    RoundedTextField *remainingEstimateTextField() const { return m_remainingEstimateTextField; }
    // Under each estimate: shown while it cannot be read.
    QLabel *originalEstimateHint() const { return m_originalEstimateHint; }
    QLabel *remainingEstimateHint() const { return m_remainingEstimateHint; }
    QPushButton *setEstimateButton() const { return m_setEstimateButton; }

    void setupConstraints(QObject *viewController) override;

protected:
    void applyColors() override;

private:
    QLabel *m_titleTextField;
    QLabel *m_originalEstimateTitleTextField;
    RoundedTextField *m_originalEstimateTextField;
    QLabel *m_remainingEstimateTitleTextField;
    RoundedTextField *m_remainingEstimateTextField;
    QLabel *m_originalEstimateHint;
    QLabel *m_remainingEstimateHint;
    QPushButton *m_setEstimateButton;
    ProgressIndicator *m_progressIndicator;
};
