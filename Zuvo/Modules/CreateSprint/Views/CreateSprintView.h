#pragma once

#include <QWidget>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The form of the create-sprint dialog: its title and the red error text, the sprint's
// name and goal, its start and end (date and time, in the system's time zone), and the
// progress, Cancel and Create at the bottom right.
class CreateSprintView final : public QWidget
{
    Q_OBJECT

public:
    explicit CreateSprintView(QWidget *parent = nullptr);

    QLabel *titleTextField() const { return m_title; }
    QLabel *errorTextField() const { return m_error; }
    QLineEdit *sprintNameTextField() const { return m_name; }
    QLineEdit *sprintGoalTextField() const { return m_goal; }
    QDateTimeEdit *startDateDatePicker() const { return m_start; }
    QDateTimeEdit *endDateDatePicker() const { return m_end; }
    QProgressBar *progressIndicator() const { return m_progress; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *saveButton() const { return m_save; }

private:
    QLabel *m_title;
    QLabel *m_error;
    QLineEdit *m_name;
    QLineEdit *m_goal;
    QDateTimeEdit *m_start;
    QDateTimeEdit *m_end;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QPushButton *m_save;
};
