#pragma once

#include "UI/SuggestionTextFieldDelegate.h"
#include "UI/WeakDelegate.h"

#include <QColor>
#include <QLineEdit>

// The plain-text sibling of the suggestion token field: while it is edited it shows its
// delegate's list in the shared suggestion window right under itself, as wide as itself,
// and draws a line along its bottom edge. Return and Enter pick from a pick list and close
// it; the arrows move the list's selection and then the field's cursor as usual.
class SuggestionTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit SuggestionTextField(QWidget *parent = nullptr);

    WeakDelegate<SuggestionTextFieldDelegate> suggestionsDelegate;
    // The bottom line.
    QColor borderColor = Qt::black;

    QRect suggestionWindowFrame() const;
    void showSuggestions();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void closeSuggestions();
};
