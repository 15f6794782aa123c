#pragma once

#include <QWidget>

class NoBezelButton;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QPropertyAnimation;
class SuggestionTokenField;

// A suggestion token field with a small arrow button at its right edge that opens and
// closes the list. The button shows while the pointer is over the view, or once the field
// is about to take the focus (Notification::windowMakeFirstResponder).
class SuggestionTokenFieldView : public QWidget
{
    Q_OBJECT

public:
    explicit SuggestionTokenFieldView(QWidget *parent = nullptr);

    SuggestionTokenField *tokenField() const { return m_tokenField; }
    NoBezelButton *suggestionsButton() const { return m_suggestionsButton; }

    // Off hides the button, stops the hover tracking and gives the field the full width.
    void setSuggestionsEnabled(bool enabled);
    bool isSuggestionsEnabled() const;

    void toggleSuggestionAction();
    // A window is about to give the focus to `responder`.
    void objectBecameFirstResponder(QObject *responder);

    // The button's opacity, 0 to 1.
    qreal buttonOpacity() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void animateButton(qreal opacity);

    SuggestionTokenField *m_tokenField = nullptr;
    NoBezelButton *m_suggestionsButton = nullptr;
    QGraphicsOpacityEffect *m_buttonOpacity = nullptr;
    QPropertyAnimation *m_buttonAnimation = nullptr;
    bool m_tracksHover = true;
};
