/*
 * Connects the form's controls to the presenter and keeps the save button in step with the input.
 * Each change of the name or a date runs validateInput, which sets the button's state; save() then
 * trusts that state, whether it was reached by a click or by Return. The presenter answers through
 * showProgress and showError. Once it is gone, saving and cancelling do nothing.
 */
#include "Modules/CreateSprint/Views/CreateSprintViewController.h"

#include "Modules/CreateSprint/Views/CreateSprintView.h"
#include "Support/DataKitStrings.h"
#include "UI/SheetSize.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CreateSprintViewController::CreateSprintViewController(QWidget *parent)
    : QWidget(parent)
    , m_view(new CreateSprintView(this))
{
    setObjectName(QStringLiteral("CreateSprintViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_view->cancelButton(), &QPushButton::clicked, this, &CreateSprintViewController::cancel);
    connect(m_view->saveButton(), &QPushButton::clicked, this, &CreateSprintViewController::save);
    connect(m_view->sprintNameTextField(), &QLineEdit::textChanged, this, &CreateSprintViewController::validateInput);
    connect(m_view->startDateDatePicker(), &QDateTimeEdit::dateTimeChanged, this,
        &CreateSprintViewController::validateInput);
    connect(m_view->endDateDatePicker(), &QDateTimeEdit::dateTimeChanged, this,
        &CreateSprintViewController::validateInput);
}

// Keypad Enter carries KeypadModifier, which is masked out so that it counts as Return. Return
// with Shift or Ctrl goes to the base class.
void CreateSprintViewController::keyPressEvent(QKeyEvent *event)
{
    // The fields leave Return to the sheet, as they leave it to a dialog's default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Accepted even when save() then refuses, so the key does not travel on to a parent
        // widget.
        event->accept();
        save();
        return;
    }
    // Escape that no field took cancels, as the Cancel button does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CreateSprintViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs at every show, unlike the steps below, which belong to the first one.
    SheetSize::fit(this, minimumWindowSize, maximumWindowSize);
    if (m_loaded)
        return;
    // A sheet hidden and shown again neither reports viewDidLoad twice nor moves the focus back to
    // the name.
    m_loaded = true;
    if (const auto presenter = m_presenter.lock())
        presenter->viewDidLoad();
    m_view->sprintNameTextField()->setFocus(Qt::OtherFocusReason);
}

void CreateSprintViewController::validateInput()
{
    const bool named = !m_view->sprintNameTextField()->text().isEmpty();
    // Equal times do not count as ordered: a start and an end both at 10:00 keep the button
    // disabled.
    const bool ordered = m_view->endDateDatePicker()->dateTime() > m_view->startDateDatePicker()->dateTime();
    m_view->saveButton()->setEnabled(named && ordered && !m_sending);
    // Dates in the wrong order say so at once, rather than by a save that cannot go.
    //% "The sprint must end after it starts."
    const QString hint = DataKitStrings::localized(
        QT_TRID_NOOP("CreateSprintPresenter_end_before_start"), "The sprint must end after it starts.");
    // The hint's own text marks who wrote it: only that text is cleared once the dates are in
    // order, so a server error stays while the name is edited.
    if (!ordered)
        m_view->errorTextField()->setText(hint);
    else if (m_view->errorTextField()->text() == hint)
        m_view->errorTextField()->clear();
}

void CreateSprintViewController::save()
{
    // Return arrives here without a click, so the button's state has to be checked again.
    if (!m_view->saveButton()->isEnabled())
        return;
    if (const auto presenter = m_presenter.lock())
        presenter->createSprint(m_view->sprintNameTextField()->text(), m_view->startDateDatePicker()->dateTime(),
            m_view->endDateDatePicker()->dateTime(), m_view->sprintGoalTextField()->text());
}

void CreateSprintViewController::cancel()
{
    if (const auto presenter = m_presenter.lock())
        presenter->cancel();
}

void CreateSprintViewController::showProgress(bool show)
{
    // Must be set before validateInput runs, which reads it. When the progress ends, the button
    // comes back only if the form is still valid.
    m_sending = show;
    m_view->progressIndicator()->setVisible(show);
    validateInput();
}

void CreateSprintViewController::showError(const QString &message)
{
    m_view->errorTextField()->setText(message);
}
