#include "Modules/TimeTrackingSetEstimate/Views/TimeTrackingSetEstimateViewController.h"

#include "UI/RoundedTextField.h"

#include <QEvent>
#include <QPushButton>

#include <cstdio>

TimeTrackingSetEstimateViewController::TimeTrackingSetEstimateViewController(QObject *parent)
    : BaseViewController(parent)
{ }

TimeTrackingSetEstimateViewController::~TimeTrackingSetEstimateViewController()
{
    std::printf("Deinit TimeTrackingSetEstimateViewController\n");
}

void TimeTrackingSetEstimateViewController::viewDidLoad()
{
    TimeTrackingSetEstimateView *form = rootView();
    if (const auto shown = presenter())
        shown->viewDidLoad();
    form->installEventFilter(this);
    for (QLineEdit *field : { static_cast<QLineEdit *>(form->originalEstimateTextField()),
             static_cast<QLineEdit *>(form->remainingEstimateTextField()) }) {
        connect(field, &QLineEdit::textEdited, this, &TimeTrackingSetEstimateViewController::estimateDidChange);
        sendOnReturn(field);
    }
    connect(form->setEstimateButton(), &QPushButton::clicked, this,
        &TimeTrackingSetEstimateViewController::setEstimateAction);
}

void TimeTrackingSetEstimateViewController::sendOnReturn(QLineEdit *field)
{
    connect(field, &QLineEdit::returnPressed, this, [this] {
        QPushButton *button = rootView()->setEstimateButton();
        if (button->isEnabled())
            button->click();
    });
}

bool TimeTrackingSetEstimateViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Show) {
        if (const auto shown = presenter())
            shown->viewWillAppear();
    }
    return BaseViewController::eventFilter(watched, event);
}

void TimeTrackingSetEstimateViewController::estimateDidChange(const QString &text)
{
    const auto shown = presenter();
    if (!shown) {
        setLoading(std::nullopt);
        return;
    }
    // While the estimates are being sent the form stays as it is: one request at a time.
    if (shown->isSending())
        return;
    // Only the estimate just edited is judged.
    setLoading(shown->isValid(text) ? std::optional(false) : std::nullopt);
}

void TimeTrackingSetEstimateViewController::setEstimateAction()
{
    const auto shown = presenter();
    TimeTrackingSetEstimateView *form = rootView();
    if (!shown || !form)
        return;
    shown->setEstimate(form->originalEstimateTextField()->text(), form->remainingEstimateTextField()->text());
}

void TimeTrackingSetEstimateViewController::setLoading(std::optional<bool> loading)
{
    if (TimeTrackingSetEstimateView *form = rootView())
        form->setLoading(loading);
}

void TimeTrackingSetEstimateViewController::resetForm()
{
    if (TimeTrackingSetEstimateView *form = rootView()) {
        form->originalEstimateTextField()->clear();
        form->remainingEstimateTextField()->clear();
    }
}
