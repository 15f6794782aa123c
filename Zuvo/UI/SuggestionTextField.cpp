/*
 * Ties a line edit to the one shared suggestion window. Gaining focus or editing fills the window
 * from the delegate and places it by the field; losing focus normally dismisses it. While the
 * window's content is a pick list, Return, Enter and the arrows go to that list first and then to
 * the line edit as well.
 */
#include "UI/SuggestionTextField.h"

#include "UI/AutoDismissableWindow.h"
#include "UI/SearchTableHeaderViewDelegate.h"
#include "UI/SuggestionWindow.h"
#include "UI/SuggestionWindowGeometry.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

SuggestionTextField::SuggestionTextField(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(u"SuggestionTextField"_s);
    setFrame(false);
    connect(this, &QLineEdit::textEdited, this, &SuggestionTextField::showSuggestions);
}

QRect SuggestionTextField::suggestionWindowFrame() const
{
    // A field in a hidden window gives an empty rectangle, as it has no place on the screen to put
    // the list at.
    if (!window()->isVisible())
        return {};
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    return SuggestionWindowGeometry::textFieldWindowFrame(
        field, SuggestionWindowGeometry::textFieldListHeight(SuggestionWindow::listMetrics()));
}

void SuggestionTextField::showSuggestions()
{
    AutoDismissableWindow *shared = SuggestionWindow::shared();
    SuggestionTextFieldDelegate *delegate = suggestionsDelegate.get();
    // Replaces whatever content another field left in the shared window. Without a delegate the
    // content is null, and the return below comes before the delegate pointer is used.
    shared->setContentWidget(delegate ? delegate->suggestionsViewController(this) : nullptr);
    if (!shared->contentWidget())
        return;
    delegate->textFieldWillShowSuggestions(this);
    // In front, on its own: the window is not attached to the field's.
    shared->setGeometry(suggestionWindowFrame());
    shared->show();
    shared->raise();
}

void SuggestionTextField::closeSuggestions()
{
    AutoDismissableWindow *shared = SuggestionWindow::shared();
    shared->dismiss();
}

void SuggestionTextField::focusInEvent(QFocusEvent *event)
{
    showSuggestions();
    QLineEdit::focusInEvent(event);
}

void SuggestionTextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup that opens, or a switch to another window, does not count as leaving the field, so
    // the list is not closed from here in those cases.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        closeSuggestions();
}

void SuggestionTextField::keyPressEvent(QKeyEvent *event)
{
    AutoDismissableWindow *shared = SuggestionWindow::shared();
    // The cast gives null when there is no content or it is not a pick list; the key then goes to
    // the line edit alone.
    if (auto *pickList = dynamic_cast<SearchTableHeaderViewDelegate *>(shared->contentWidget())) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pickList->searchFieldDidPressReturn();
            // The pick may already have closed the window, so this runs only while it is still
            // showing.
            if (shared->isVisible()) {
                closeSuggestions();
                setFocus(Qt::OtherFocusReason);
            }
            break;
        case Qt::Key_Down:
            pickList->searchFieldDidMoveDown();
            break;
        case Qt::Key_Up:
            pickList->searchFieldDidMoveUp();
            break;
        default:
            break;
        }
    }
    // Runs for every key, also those the list has handled, so Return still leads to the line
    // edit's returnPressed() after a pick.
    QLineEdit::keyPressEvent(event);
}

void SuggestionTextField::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    // A fully transparent border colour turns the line off.
    if (borderColor.alpha() == 0)
        return;
    QPainter painter(this);
    // The last pixel row: in a field 24 high, row 23.
    painter.fillRect(QRect(0, height() - 1, width(), 1), borderColor);
}
