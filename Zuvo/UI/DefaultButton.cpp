/*
 * Lets a plain view answer Return and Enter as a dialog would. An event filter on the view sees
 * key presses that reach the view itself, such as those its focused child ignored, and clicks a
 * button for them. The filter is a child of the view, so it goes when the view does.
 */
#include "UI/DefaultButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {

class DefaultButtonFilter final : public QObject
{
public:
    DefaultButtonFilter(QWidget *view, QPushButton *button)
        : QObject(view)
        , m_view(view)
        , m_button(button)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the number pad carries KeypadModifier, so it is masked out; Shift+Return still
        // counts as modified and passes through.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || modifiers != Qt::NoModifier)
            return false;
        auto *focused = qobject_cast<QPushButton *>(QApplication::focusWidget());
        QPushButton *pressed = focused && m_view->isAncestorOf(focused) ? focused : m_button.data();
        // Without a button that can be pressed, the key goes on to the view.
        if (!pressed || !pressed->isEnabled() || !pressed->isVisible())
            return false;
        pressed->click();
        return true;
    }

private:
    QWidget *m_view;
    QPointer<QPushButton> m_button;
};

} // namespace

namespace DefaultButton {

void install(QWidget *view, QPushButton *button)
{
    if (view && button)
        new DefaultButtonFilter(view, button);
}

} // namespace DefaultButton
