#pragma once

class QWidget;
class SuggestionTokenField;

// What a suggestion token field shows in the suggestion window, and whom it tells the
// tokens when the list opens.
class SuggestionTokenFieldDelegate
{
public:
    virtual ~SuggestionTokenFieldDelegate() = default;

    // The content of the window (a pick list), or none to show nothing. The delegate keeps
    // owning it.
    virtual QWidget *suggestionsViewController() = 0;
    // The content is in the window; the field's objectValue() are its tokens.
    virtual void tokenFieldWillShowSuggestions(SuggestionTokenField *tokenField) = 0;
};
