/*
 * Holds the form's title, button and spinner; setFormParts must run before setLoading, which uses
 * the last two without a null check.
 */
#include "UI/PopoverFormView.h"

#include "UI/PopoverForm.h"

void PopoverFormView::setLoading(std::optional<bool> loading)
{
    PopoverForm::setLoading(m_sendButton, m_progressIndicator, loading);
}

void PopoverFormView::setFormParts(QLabel *title, QPushButton *sendButton, ProgressIndicator *spinner)
{
    m_titleTextField = title;
    m_sendButton = sendButton;
    m_progressIndicator = spinner;
}
