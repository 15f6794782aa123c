#pragma once

#include "UI/BaseViewController.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <optional>

// The view controller of a small form in a popover that sends one request: the send
// button is on while no followed field holds a text the presenter cannot read and at least
// one holds a text it reads; it stays off while the request runs, and Return in a field
// presses it. Under each field a hint says when its text cannot be read. Each time the form
// comes on screen the presenter hears of it and the first field takes the keyboard.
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

    // A field was edited: the button turns on or off with what the fields now hold; while a
    // request runs nothing changes, so that one request at a time is sent.
    void fieldsDidChange()
    {
        const auto shown = presenter();
        if (!shown) {
            setLoading(std::nullopt);
            return;
        }
        if (shown->isSending())
            return;
        bool readable = false;
        for (const Followed &followed : std::as_const(m_fields)) {
            if (!followed.field || followed.field->text().isEmpty())
                continue;
            if (!shown->isValid(followed.field->text())) {
                setLoading(std::nullopt);
                return;
            }
            readable = true;
        }
        setLoading(readable ? std::optional(false) : std::nullopt);
    }

    void setLoading(std::optional<bool> loading) override
    {
        if (View *form = this->rootView())
            form->setLoading(loading);
    }

protected:
    // The field that has the keyboard when the form comes on screen.
    virtual QWidget *firstField() const = 0;

    // A field whose edits the button follows, in which Return sends, and under which the
    // hint shows while its text cannot be read.
    void followField(QLineEdit *field, QPushButton *sendButton, QLabel *hint)
    {
        m_fields.append(Followed { field, hint });
        hint->hide();
        QObject::connect(field, &QLineEdit::textEdited, this, [this] { fieldsDidChange(); });
        QObject::connect(field, &QLineEdit::textChanged, hint, [this, hint](const QString &text) {
            const auto shown = presenter();
            const bool visible = shown && !text.isEmpty() && !shown->isValid(text);
            if (visible == !hint->isHidden())
                return;
            hint->setVisible(visible);
            // The popover grows to show the hint whole, and shrinks back after it.
            if (QWidget *popover = hint->window(); popover != hint && popover->isVisible())
                QTimer::singleShot(0, popover, [popover] { popover->adjustSize(); });
        });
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
    struct Followed
    {
        QPointer<QLineEdit> field;
        QPointer<QLabel> hint;
    };

    std::weak_ptr<Presenter> m_presenter;
    QList<Followed> m_fields;
};
