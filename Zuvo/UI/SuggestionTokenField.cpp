/*
 * Keeps the shared suggestion window in step with an edit in a token field. Edit signals lead to
 * showSuggestions(), which announces itself through the notification center so that other fields
 * let go, then fills, attaches, places and shows the window. The attachment to a parent window
 * marks the list as open: without it hideSuggestions() does nothing. Keys from the editor take one
 * of two paths, depending on whether a visible pick list is in the window.
 */
#include "UI/SuggestionTokenField.h"

#include "Support/NotificationCenter.h"
#include "UI/AutoDismissableWindow.h"
#include "UI/SearchTableHeaderViewDelegate.h"
#include "UI/SuggestionWindow.h"
#include "UI/SuggestionWindowGeometry.h"

#include <QKeyEvent>
#include <QScreen>

using namespace Qt::StringLiterals;

SuggestionTokenField::SuggestionTokenField(QWidget *parent) : TokenField(parent)
{
    setObjectName(u"SuggestionTokenField"_s);
    connect(this, &TokenField::editingBegan, this, [this] {
        lastStringValue = stringValue();
        showSuggestions();
    });
    // The list is shown before the new text is stored, so while the delegate is called
    // lastStringValue still holds the text before the change: typing "c" after "ab" leaves it at
    // "ab" until the list is up. When an edit begins, the order is the other way round.
    connect(this, &TokenField::textChanged, this, [this] {
        showSuggestions();
        lastStringValue = stringValue();
    });
    connect(this, &TokenField::editingEnded, this, &SuggestionTokenField::hideSuggestions);

    // The center is shared, so every token field gets these signals, whichever window they
    // concern. That does no harm to a field without an open list, because hideSuggestions()
    // returns early when the window is not attached.
    NotificationCenter &center = NotificationCenter::defaultCenter();
    connect(&center, &NotificationCenter::windowDidBecomeKey, this, &SuggestionTokenField::hideSuggestions);
    connect(&center, &NotificationCenter::windowDidScroll, this, &SuggestionTokenField::hideSuggestions);
    connect(&center, &NotificationCenter::suggestionTokenFieldWillShowSuggestion, this,
            &SuggestionTokenField::hideSuggestionIfNeededNotification);
}

QRect SuggestionTokenField::suggestionWindowFrame() const
{
    if (!window()->isVisible())
        return {};
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    const QScreen *screen = this->screen();
    const int listHeight =
        SuggestionWindowGeometry::tokenFieldListHeight(SuggestionWindow::listMetrics(), minimumWindowHeight);
    return SuggestionWindowGeometry::tokenFieldWindowFrame(field, listHeight, screen ? screen->geometry() : QRect(),
                                                           suggestionWindowOffset, minimumWindowHeight);
}

void SuggestionTokenField::showSuggestions()
{
    if (!isSuggestionsEnabled)
        return;
    // Has to come first: another field that reacts to it dismisses and detaches the shared window,
    // which would undo the steps below.
    NotificationCenter::defaultCenter().post(Notification::suggestionTokenFieldWillShowSuggestion, this);
    AutoDismissableWindow *shared = SuggestionWindow::shared();
    SuggestionTokenFieldDelegate *delegate = suggestionsDelegate.get();
    shared->setContentWidget(delegate ? delegate->suggestionsViewController() : nullptr);
    // Also covers a missing delegate, for which null content was set above.
    if (!shared->contentWidget())
        return;
    delegate->tokenFieldWillShowSuggestions(this);
    // This method runs again after each change of the text, when the window is usually attached
    // already. hideSuggestions() relies on this attachment.
    if (!shared->parentWindow())
        shared->attachTo(window());
    const QRect frame = suggestionWindowFrame();
    shared->contentWidget()->resize(frame.size());
    shared->setGeometry(frame);
    shared->show();
    shared->raise();
}

void SuggestionTokenField::hideSuggestions()
{
    AutoDismissableWindow *shared = SuggestionWindow::shared();
    // SuggestionTextField shows the same window without attaching it, so its list is left alone
    // here.
    if (!shared->parentWindow())
        return;
    shared->dismiss();
    shared->detach();
}

void SuggestionTokenField::toggleSuggestionAction()
{
    if (!isSuggestionsEnabled)
        return;
    const AutoDismissableWindow *shared = SuggestionWindow::shared();
    // Being visible is not enough, since the window may be showing another field's list; in that
    // case the frames differ and this field takes the window over.
    if (shared->isVisible() && shared->geometry() == suggestionWindowFrame())
        hideSuggestions();
    else
        showSuggestions();
}

void SuggestionTokenField::hideSuggestionIfNeededNotification(QObject *field)
{
    // The sender receives its own notification too and must not react to it. Senders that are not
    // token fields are ignored.
    if (field != this && qobject_cast<SuggestionTokenField *>(field))
        hideSuggestions();
}

// Returns true for keys that are used up here. Return and Enter give false on both paths, even
// after a pick, so they go on to the token field.
bool SuggestionTokenField::editorKeyPressed(QKeyEvent *event)
{
    AutoDismissableWindow *shared = SuggestionWindow::shared();
    // Visibility is tested first because a hidden window can still hold a pick list, and the
    // arrows would then move a selection nobody sees.
    auto *pickList = shared->isVisible() ? dynamic_cast<SearchTableHeaderViewDelegate *>(shared->contentWidget())
                                         : nullptr;
    if (!pickList) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit returnPressedWithoutSuggestions();
            return false;
        case Qt::Key_Down:
            // With suggestions off there is nothing to open, so Down is not used up.
            if (!isSuggestionsEnabled)
                return false;
            showSuggestions();
            return true;
        default:
            return false;
        }
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pickList->searchFieldDidPressReturn();
        // The pick may have closed the list itself.
        if (shared->isVisible())
            hideSuggestions();
        return false;
    case Qt::Key_Down:
        pickList->searchFieldDidMoveDown();
        return true;
    case Qt::Key_Up:
        pickList->searchFieldDidMoveUp();
        return true;
    case Qt::Key_Escape:
        // Closes the list and keeps what was typed; the next Escape goes to the window.
        hideSuggestions();
        return true;
    default:
        return false;
    }
}
