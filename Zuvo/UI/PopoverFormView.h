#pragma once

#include "UI/PopoverView.h"

#include <optional>

class ProgressIndicator;
class QLabel;
class QPushButton;

// The root view of a small form in a popover (logging work, setting estimates): a title,
// the form's own fields, and the send button with its spinner. The form makes its parts
// in the order the keyboard visits them and names its title, button and spinner here.
class PopoverFormView : public PopoverView
{
    Q_OBJECT

public:
    QLabel *titleTextField() const { return m_titleTextField; }
    ProgressIndicator *progressIndicator() const { return m_progressIndicator; }

    // True: sending; false: the button is on; none: the button is off.
    void setLoading(std::optional<bool> loading);

protected:
    using PopoverView::PopoverView;

    void setFormParts(QLabel *title, QPushButton *sendButton, ProgressIndicator *spinner);

private:
    QLabel *m_titleTextField = nullptr;
    QPushButton *m_sendButton = nullptr;
    ProgressIndicator *m_progressIndicator = nullptr;
};
