#include "Modules/AddWorklog/Views/AddWorklogViewController.h"

#include "UI/RoundedTextField.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>

AddWorklogViewController::AddWorklogViewController(QObject *parent) : BaseViewController(parent) { }

AddWorklogViewController::~AddWorklogViewController()
{
    std::printf("Deinit AddWorklogViewController\n");
}

void AddWorklogViewController::viewDidLoad()
{
    AddWorklogView *form = rootView();
    if (const auto shown = presenter())
        shown->viewDidLoad();
    form->installEventFilter(this);
    connect(form->timeSpentTextField(), &QLineEdit::textEdited, this, &AddWorklogViewController::timeSpentDidChange);
    connect(form->timeSpentTextField(), &QLineEdit::returnPressed, this, [form] {
        if (form->addWorklogButton()->isEnabled())
            form->addWorklogButton()->click();
    });
    connect(form->addWorklogButton(), &QPushButton::clicked, this, &AddWorklogViewController::addWorklogAction);
}

bool AddWorklogViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Show) {
        if (const auto shown = presenter())
            shown->viewWillAppear();
    }
    return BaseViewController::eventFilter(watched, event);
}

void AddWorklogViewController::timeSpentDidChange(const QString &text)
{
    const auto shown = presenter();
    if (!shown) {
        setLoading(std::nullopt);
        return;
    }
    // While the work log is being sent the form stays as it is: one request at a time.
    if (shown->isSending())
        return;
    setLoading(shown->isValid(text) ? std::optional(false) : std::nullopt);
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

void AddWorklogViewController::setLoading(std::optional<bool> loading)
{
    if (AddWorklogView *form = rootView())
        form->setLoading(loading);
}

void AddWorklogViewController::resetForm()
{
    AddWorklogView *form = rootView();
    if (!form)
        return;
    form->timeSpentTextField()->clear();
    form->descriptionTextView()->clear();
    form->startTimeDatePicker()->setDateTime(QDateTime::currentDateTime());
}
