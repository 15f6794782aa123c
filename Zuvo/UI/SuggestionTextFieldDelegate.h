#pragma once

class QWidget;
class SuggestionTextField;

// What a suggestion text field shows in the suggestion window.
class SuggestionTextFieldDelegate
{
public:
    virtual ~SuggestionTextFieldDelegate() = default;

    // The content is in the window.
    virtual void textFieldWillShowSuggestions(SuggestionTextField *textField) = 0;
    // The content of the window, or none to show nothing. The delegate keeps owning it.
    virtual QWidget *suggestionsViewController(SuggestionTextField *textField) = 0;
};
