#pragma once

#include "UI/PopoverFormView.h"

#include <optional>

class ProgressIndicator;
class QDateTimeEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class RoundedTextField;

// The add-worklog form: the time spent in Jira's notation, when the work started (day and
// minute, in the system's time zone), an optional description, and the button that logs
// it with a spinner beside it while the request runs.
class AddWorklogView final : public PopoverFormView
{
    Q_OBJECT

public:
    static constexpr int minimumFormWidth = 260;

    explicit AddWorklogView(QWidget *parent = nullptr);
    ~AddWorklogView() override;

    QLabel *timeSpentTitleTextField() const { return m_timeSpentTitleTextField; }
    RoundedTextField *timeSpentTextField() const { return m_timeSpentTextField; }
    // Under the time spent: shown while it cannot be read.
    QLabel *timeSpentHint() const { return m_timeSpentHint; }
    QLabel *startTimeTitleTextField() const { return m_startTimeTitleTextField; }
    QDateTimeEdit *startTimeDatePicker() const { return m_startTimeDatePicker; }
    QLabel *descriptionTitleTextField() const { return m_descriptionTitleTextField; }
    QPlainTextEdit *descriptionTextView() const { return m_descriptionTextView; }
    QPushButton *addWorklogButton() const { return m_addWorklogButton; }

    void setupConstraints(QObject *viewController) override;

protected:
    void applyColors() override;

private:
    QLabel *m_titleTextField;
    QLabel *m_timeSpentTitleTextField;
    QLabel *m_startTimeTitleTextField;
    RoundedTextField *m_timeSpentTextField;
    QLabel *m_timeSpentHint;
    QDateTimeEdit *m_startTimeDatePicker;
    QLabel *m_descriptionTitleTextField;
    QPlainTextEdit *m_descriptionTextView;
    QPushButton *m_addWorklogButton;
    ProgressIndicator *m_progressIndicator;
};
