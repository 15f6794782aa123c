/*
 * Puts a token field and an arrow button side by side and fades the button in and out. The fade is
 * driven by the pointer entering or leaving and by reports of a new first responder; both end in
 * animateButton(), where the latest call wins. Clicks on the button and the enabled switch are
 * passed on to the token field, which holds the suggestion state itself.
 */
#include "UI/SuggestionTokenFieldView.h"

#include "Support/DataKitStrings.h"
#include "Support/NotificationCenter.h"
#include "UI/Icons.h"
#include "UI/NoBezelButton.h"
#include "UI/SuggestionTokenField.h"
#include "UI/SuggestionWindowGeometry.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPropertyAnimation>

using namespace Qt::StringLiterals;

SuggestionTokenFieldView::SuggestionTokenFieldView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"SuggestionTokenFieldView"_s);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tokenField = new SuggestionTokenField(this);
    //% "Values"
    m_tokenField->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("SuggestionTokenFieldView_token_field"), "Values"));
    layout->addWidget(m_tokenField, 1);

    const int side = SuggestionWindowGeometry::windowWidthExtra;
    m_suggestionsButton = new NoBezelButton(Icons::suggestionsArrow(palette()), side, this);
    m_suggestionsButton->setObjectName(u"SuggestionTokenFieldView.suggestionsButton"_s);
    //% "Show suggestions"
    m_suggestionsButton->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("SuggestionTokenFieldView_suggestions_button"), "Show suggestions"));
    // Fading the opacity instead of hiding the button keeps its place in the layout, so the field
    // does not change width, and the button still takes clicks at opacity 0.
    m_buttonOpacity = new QGraphicsOpacityEffect(m_suggestionsButton);
    m_buttonOpacity->setOpacity(0);
    m_suggestionsButton->setGraphicsEffect(m_buttonOpacity);
    m_buttonAnimation = new QPropertyAnimation(m_buttonOpacity, "opacity", this);
    m_buttonAnimation->setDuration(150);
    layout->addWidget(m_suggestionsButton, 0, Qt::AlignVCenter);
    connect(m_suggestionsButton, &QAbstractButton::clicked, this, &SuggestionTokenFieldView::toggleSuggestionAction);

    // The report may name the field or the editor it types into, so both are compared; other
    // objects are dropped here.
    connect(&NotificationCenter::defaultCenter(), &NotificationCenter::windowMakeFirstResponder, this,
            [this](QObject *responder) {
                if (responder == m_tokenField || responder == m_tokenField->editor())
                    objectBecameFirstResponder(responder);
            });
}

bool SuggestionTokenFieldView::isSuggestionsEnabled() const
{
    return m_tokenField->isSuggestionsEnabled;
}

void SuggestionTokenFieldView::setSuggestionsEnabled(bool enabled)
{
    // Hover tracking follows the same switch, so that a hidden button is not animated.
    m_tokenField->isSuggestionsEnabled = enabled;
    m_tracksHover = enabled;
    m_suggestionsButton->setVisible(enabled);
    // Clearing the flag only stops later showing, so a list that is already open has to be closed
    // here. hideSuggestions() does not test the flag and works after it is cleared.
    if (!enabled)
        m_tokenField->hideSuggestions();
}

void SuggestionTokenFieldView::toggleSuggestionAction()
{
    m_tokenField->toggleSuggestionAction();
}

void SuggestionTokenFieldView::objectBecameFirstResponder(QObject *responder)
{
    // Null, or an object that is not a widget, changes nothing.
    auto *view = qobject_cast<QWidget *>(responder);
    if (!view)
        return;
    // isAncestorOf() is false for the widget itself, so the field is compared separately.
    const bool ours = view == m_tokenField || m_tokenField->isAncestorOf(view);
    if (!ours)
        m_tokenField->hideSuggestions();
    m_tokenField->isFirstResponder = ours;
    // The button shows while the field or something inside it has the focus.
    animateButton(ours ? 1.0 : 0.0);
}

qreal SuggestionTokenFieldView::buttonOpacity() const
{
    return m_buttonOpacity->opacity();
}

void SuggestionTokenFieldView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_tracksHover)
        animateButton(1.0);
}

void SuggestionTokenFieldView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (m_tracksHover)
        animateButton(0.0);
}

void SuggestionTokenFieldView::animateButton(qreal opacity)
{
    // Starts from the opacity reached so far, so that a fade turned round halfway does not jump:
    // leaving at 0.4 runs from 0.4 down to 0, again over the full 150 ms.
    m_buttonAnimation->stop();
    m_buttonAnimation->setStartValue(m_buttonOpacity->opacity());
    m_buttonAnimation->setEndValue(opacity);
    m_buttonAnimation->start();
}
