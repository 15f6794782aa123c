/*
 * Announces a focus request, then clears or moves the focus and judges success by what the window
 * reports afterwards.
 */
#include "UI/WindowNotifyFirstResponder.h"

#include "Support/NotificationCenter.h"

bool WindowNotifyFirstResponder::makeFirstResponder(QWidget *responder)
{
    NotificationCenter::defaultCenter().post(Notification::windowMakeFirstResponder, responder);
    if (!responder) {
        if (QWidget *focused = focusWidget())
            focused->clearFocus();
        return !focusWidget() || !focusWidget()->hasFocus();
    }
    if (responder->window() != this || !responder->isEnabled() || responder->focusPolicy() == Qt::NoFocus)
        return false;
    responder->setFocus(Qt::OtherFocusReason);
    // A window remembers its focus widget while inactive, so true doesn't prove that keys arrive
    // there.
    return focusWidget() == responder;
}
