#pragma once

#include "UI/BaseViewController.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <optional>

// The view controller of a small form in a popover that sends one request: the send
// button follows the last edit of a field the presenter judges, stays off while the
// request runs, and Return in a field presses it. Each time the form comes on screen the
// presenter hears of it and the first field takes the keyboard.
//
// View: a root view with setLoading(std::optional<bool>). Presenter: viewDidLoad(),
// viewWillAppear(), isSending() and isValid(text). Protocol: the presenter's interface of
// the view controller, with setLoading(std::optional<bool>).
template<class View, class Presenter, class Protocol>
class PopoverFormViewController : public BaseViewController<View>, public Protocol
{
public:
    using BaseViewController<View>::BaseViewController;

    void setPresenter(std::weak_ptr<Presenter> presenter) { m_presenter = std::move(presenter); }
    std::shared_ptr<Presenter> presenter() const { return m_presenter.lock(); }

    // The field now holds the text: the button turns on when it is valid, off otherwise;
    // while a request runs nothing changes, so that one request at a time is sent.
    void fieldDidChange(const QString &text)
    {
        const auto shown = presenter();
        if (!shown) {
            setLoading(std::nullopt);
            return;
        }
        if (shown->isSending())
            return;
        setLoading(shown->isValid(text) ? std::optional(false) : std::nullopt);
    }

    void setLoading(std::optional<bool> loading) override
    {
        if (View *form = this->rootView())
            form->setLoading(loading);
    }

protected:
    // The field that has the keyboard when the form comes on screen.
    virtual QWidget *firstField() const = 0;

    // A field whose edits the button follows and in which Return sends.
    void followField(QLineEdit *field, QPushButton *sendButton)
    {
        QObject::connect(
            field, &QLineEdit::textEdited, this, [this](const QString &text) { fieldDidChange(text); });
        QObject::connect(field, &QLineEdit::returnPressed, this, [sendButton] {
            if (sendButton->isEnabled())
                sendButton->click();
        });
    }

    void viewDidLoad() override
    {
        if (const auto shown = presenter())
            shown->viewDidLoad();
        this->rootView()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == this->viewIfLoaded() && event->type() == QEvent::Show) {
            if (const auto shown = presenter())
                shown->viewWillAppear();
            if (QWidget *field = firstField())
                field->setFocus(Qt::PopupFocusReason);
        }
        return BaseViewController<View>::eventFilter(watched, event);
    }

private:
    std::weak_ptr<Presenter> m_presenter;
};
