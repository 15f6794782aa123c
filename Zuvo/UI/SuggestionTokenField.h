#pragma once

#include "UI/SuggestionTokenFieldDelegate.h"
#include "UI/TokenField.h"
#include "UI/WeakDelegate.h"

// A token field that shows its delegate's suggestions in the shared suggestion window, just
// below itself, while it is edited: from the start of an edit and after every change,
// until the edit ends, another field takes the window, or the application reports that a
// window became active or a table scrolled. Return, Enter and the arrow keys drive the
// list's selection when the list is a pick list (SearchTableHeaderViewDelegate); without a
// list shown, Down opens it and Return is reported (returnPressedWithoutSuggestions).
class SuggestionTokenField : public TokenField
{
    Q_OBJECT

public:
    explicit SuggestionTokenField(QWidget *parent = nullptr);

    WeakDelegate<SuggestionTokenFieldDelegate> suggestionsDelegate;
    // False makes showing and toggling the list do nothing.
    bool isSuggestionsEnabled = true;
    // Set by the wrapping view while the field has the focus.
    bool isFirstResponder = false;
    // The string value when the edit began and after each change.
    QString lastStringValue;
    int suggestionWindowOffset = 3;
    int minimumWindowHeight = 66;

    // Where the window goes for this field, in global coordinates; empty when the field is
    // not in a shown window.
    QRect suggestionWindowFrame() const;

    void showSuggestions();
    void hideSuggestions();
    // Hides the list when it is this field's (the window has exactly this field's frame),
    // else shows it.
    void toggleSuggestionAction();
    // Another field takes the window: this one lets it go.
    void hideSuggestionIfNeededNotification(QObject *field);

signals:
    // Return or Enter while no list is shown, before the typed text becomes a token.
    void returnPressedWithoutSuggestions();

protected:
    bool editorKeyPressed(QKeyEvent *event) override;
};
