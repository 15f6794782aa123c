/*
 * Ties the form's widgets to the presenter: loading the view hooks up the time field and the
 * button, and a click reads the time, the start and the description as they stand and passes them
 * on. The time spent goes out as plain text, with no parsing here. A reset readies the same form
 * for the next entry.
 */
#include "Modules/AddWorklog/Views/AddWorklogViewController.h"

#include "Services/LogCategories.h"
#include "UI/RoundedTextField.h"

#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QPushButton>

AddWorklogViewController::AddWorklogViewController(QObject *parent)
    : PopoverFormViewController(parent)
{ }

AddWorklogViewController::~AddWorklogViewController()
{
    traceDeinit("AddWorklogViewController");
}

void AddWorklogViewController::viewDidLoad()
{
    PopoverFormViewController::viewDidLoad();
    AddWorklogView *form = rootView();
    followField(form->timeSpentTextField(), form->addWorklogButton(), form->timeSpentHint());
    connect(
        form->addWorklogButton(), &QPushButton::clicked, this, &AddWorklogViewController::addWorklogAction);
}

QWidget *AddWorklogViewController::firstField() const
{
    // Null while no view is loaded, since the cast of a null pointer gives null.
    const auto *form = qobject_cast<AddWorklogView *>(viewIfLoaded());
    return form ? form->timeSpentTextField() : nullptr;
}

void AddWorklogViewController::addWorklogAction()
{
    const auto shown = presenter();
    AddWorklogView *form = rootView();
    if (!shown || !form)
        return;
    shown->addWorklog(form->timeSpentTextField()->text(), form->startTimeDatePicker()->dateTime(),
        form->descriptionTextView()->toPlainText());
}

void AddWorklogViewController::resetForm()
{
    AddWorklogView *form = rootView();
    if (!form)
        return;
    form->timeSpentTextField()->clear();
    form->descriptionTextView()->clear();
    // The start moves to the moment of the reset rather than keeping the last one picked.
    form->startTimeDatePicker()->setDateTime(QDateTime::currentDateTime());
}
