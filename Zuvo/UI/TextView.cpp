/*
 * Runs a plain-text editor whose key presses go through submit, cancel, mention and length checks
 * before QTextEdit sees them. Text changes come back through the document's contentsChange signal:
 * textDidChange compares the new text with m_lastText, finds the run that differs and lets
 * searchMention tell the delegate about a mention there. The delegate answers through
 * insertMention, which sets m_settingText so that its own edit starts no new search. Cursor moves
 * and resizes queue one deferred scroll of the surrounding area.
 */
#include "UI/TextView.h"

#include "UI/StringRange.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBlock>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

bool matches(const std::optional<QList<KeyEntry>> &entries, const QKeyEvent *event)
{
    if (!entries)
        return false;
    // Modifiers are compared whole, so Ctrl+Shift+Return does not match an entry for Ctrl+Return.
    return std::any_of(entries->cbegin(), entries->cend(), [event](const KeyEntry &entry) {
        return entry.key == event->key() && entry.modifiers && *entry.modifiers == event->modifiers();
    });
}

// The length of the run both texts share at their start, not beyond `limit`.
qsizetype sharedPrefix(const QString &a, const QString &b, qsizetype limit)
{
    const qsizetype most = std::min({a.size(), b.size(), limit});
    qsizetype n = 0;
    while (n < most && a.at(n) == b.at(n))
        ++n;
    return n;
}

// Counts equal characters from the end. The caller's limit keeps this run from overlapping the
// shared prefix, which would make the removed or inserted length negative.
qsizetype sharedSuffix(const QString &a, const QString &b, qsizetype limit)
{
    const qsizetype most = std::min({a.size(), b.size(), limit});
    qsizetype n = 0;
    while (n < most && a.at(a.size() - 1 - n) == b.at(b.size() - 1 - n))
        ++n;
    return n;
}

} // namespace

TextView::TextView(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setObjectName(u"TextView"_s);
    // Taken before the signal is connected, so the first change has a text to be compared with.
    m_lastText = toPlainText();
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int) { textDidChange(position); });
    connect(this, &QTextEdit::cursorPositionChanged, this, &TextView::postRevealCursor);
}

void TextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // The view grew (or shrank) to new text after the cursor had moved: its place is known now.
    postRevealCursor();
}

void TextView::postRevealCursor()
{
    // Once the layouts around have taken the view's new size (the scroll area learns its
    // content's size after the view has been resized).
    if (m_revealPosted)
        return;
    // Further requests are dropped until the queued call has run, so a keystroke that both moves
    // the cursor and resizes the view scrolls once.
    m_revealPosted = true;
    QMetaObject::invokeMethod(this, [this] {
        m_revealPosted = false;
        revealCursorInScrollArea();
    }, Qt::QueuedConnection);
}

void TextView::revealCursorInScrollArea()
{
    // A view that scrolls its own text keeps its cursor in sight itself; one that shows all of
    // its text leaves that to the scroll area around it, which would let the cursor run out of
    // the window while the user types.
    if (!hasFocus() || verticalScrollBar()->maximum() > 0)
        return;
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(ancestor);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        // The caret is in viewport coordinates and has to be mapped to the area's content widget,
        // which ensureVisible measures in. Half the caret height plus 4 as margin around its
        // centre keeps the full caret in sight: 20 high gives 14 each way.
        const QRect caret = cursorRect();
        const QPoint centre = viewport()->mapTo(area->widget(), caret.center());
        area->ensureVisible(centre.x(), centre.y(), caret.width() + 2, caret.height() / 2 + 4);
        return;
    }
}

QString TextView::defaultMentionPattern()
{
    // Both forms match with an empty name, so a lone "@" or "[~" already starts a search. The
    // closing bracket is optional because it is missing while the name is being typed.
    return uR"((@[A-Za-z0-9]*|\[~([A-Za-z0-9]*)\]?))"_s;
}

void TextView::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    // The viewport is a child widget that receives the mouse events itself, so it needs the
    // attribute as well.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void TextView::countClick(const QMouseEvent *event, bool isDoubleClick)
{
    const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // The count test keeps the initial m_lastClickTime of 0 from being taken for an earlier click.
    const bool inSeries = m_clickCount > 0 && event->timestamp() - m_lastClickTime <= interval;
    if (isDoubleClick)
        m_clickCount = std::max(m_clickCount + (inSeries ? 0 : 1), 2);
    else
        m_clickCount = inSeries ? m_clickCount + 1 : 1;
    m_lastClickTime = event->timestamp();
}

void TextView::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
    countClick(event, false);
    beginEditingIfClicked();
}

void TextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class goes first because it selects the word whose end beginEditingIfClicked reads.
    QTextEdit::mouseDoubleClickEvent(event);
    countClick(event, true);
    beginEditingIfClicked();
}

void TextView::beginEditingIfClicked()
{
    // The count is at least 1 after a click, so a numberOfClicksToEdit of 0 can't be met. Equality
    // also means that a longer series does not trigger again at a higher count.
    if (!m_userInteractionEnabled || m_clickCount != numberOfClicksToEdit || isEditable())
        return;
    setReadOnly(false);
    setTextInteractionFlags(Qt::TextEditorInteraction);
    if (numberOfClicksToEdit >= 2) {
        // A double click selected a word: the cursor goes after it.
        QTextCursor cursor = textCursor();
        // Moving without KeepAnchor drops the selection, so the first typed character does not
        // replace the word.
        cursor.setPosition(cursor.selectionEnd());
        setTextCursor(cursor);
    }
    emit textViewDidBeginEditing(this);
}

void TextView::keyPressEvent(QKeyEvent *event)
{
    // The order sets precedence: a key in the submit list is taken here even while the mention
    // list shows.
    if (matches(keycodesToSubmitEditing, event)) {
        emit textViewDidSubmit(this);
        event->accept();
        return;
    }
    if (matches(keycodesToCancelEditing, event)) {
        emit textViewDidCancel(this);
        event->accept();
        return;
    }
    if (handleMentionCommand(event)) {
        event->accept();
        return;
    }
    // Backspace carries a control character as its text, so it doesn't count as typing and still
    // works when the limit is reached.
    const bool typesText = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (typesText && roomLeft() < event->text().size() && isEditable()) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

bool TextView::handleMentionCommand(const QKeyEvent *event)
{
    TextViewMentionDelegate *mentions = mentionDelegate.get();
    // The keypad flag is masked out because the keypad's Enter carries it and should confirm like
    // Return.
    if (!mentions || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mentions->isMentionListHidden(this))
            return false;
        mentions->confirmMentionSelection(this);
        return true;
    case Qt::Key_Down:
        if (!mentions->isMentionListShown(this))
            return false;
        mentions->selectNextMention(this);
        return true;
    case Qt::Key_Up:
        if (!mentions->isMentionListShown(this))
            return false;
        mentions->selectPreviousMention(this);
        return true;
    default:
        return false;
    }
}

void TextView::textDidChange(int position)
{
    const QString before = m_lastText;
    // Refreshed even while m_settingText is set; otherwise the next keystroke would be compared
    // with a stale text.
    m_lastText = toPlainText();
    if (m_settingText)
        return;
    // The one run that changed, placed at the position the document reports.
    const qsizetype start = sharedPrefix(before, m_lastText, position);
    // Typing "n" after "hi @an" gives start 6, tail 0, removed 0 and inserted 1. The position caps
    // the prefix because repeated letters are ambiguous: an "a" put before "aa" must give start 0,
    // not 2.
    const qsizetype tail = sharedSuffix(before, m_lastText, std::min(before.size(), m_lastText.size()) - start);
    const qsizetype removed = before.size() - start - tail;
    const qsizetype inserted = m_lastText.size() - start - tail;
    // The document also signals changes of formatting, which leave the text equal.
    if (removed == 0 && inserted == 0)
        return;
    updateGeometry();
    const bool isDeletion = inserted == 0;
    // After a deletion the removed character exists only in the old text, so the mention around it
    // is looked up there.
    searchMention(isDeletion ? before : m_lastText, start, isDeletion);
}

qsizetype TextView::roomLeft() const
{
    if (!characterLimit)
        return std::numeric_limits<qsizetype>::max();
    const QTextCursor cursor = textCursor();
    // Selected text counts as free since the input replaces it: a limit of 10 with 10 characters,
    // 3 of them selected, leaves room for 3.
    const qsizetype kept = toPlainText().size() - (cursor.selectionEnd() - cursor.selectionStart());
    return std::max<qsizetype>(0, *characterLimit - kept);
}

void TextView::insertFromMimeData(const QMimeData *source)
{
    if (!characterLimit || !source || !source->hasText()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    // insertText replaces the selection, which matches how roomLeft counts.
    textCursor().insertText(source->text().left(roomLeft()));
}

void TextView::searchMention(const QString &candidate, qsizetype position, bool isDeletion)
{
    TextViewMentionDelegate *mentions = mentionDelegate.get();
    if (!mentions || !stringRangeFromUTF16Offsets(candidate, position, 0))
        return;
    const QRegularExpression pattern(mentionRegexPattern);
    if (!pattern.isValid())
        return;
    auto it = pattern.globalMatch(candidate);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // The end is exclusive: a match over 0 to 3 covers positions 0, 1 and 2.
        if (match.capturedStart() > position || position >= match.capturedEnd())
            continue;
        QString mention = match.captured(0);
        // The match comes from the text before the deletion, so Backspace on "@an" searches for
        // "a".
        if (isDeletion)
            mention.chop(1);
        // Deleting a lone "@" leaves nothing and closes the list, while "@a" shortened to "@"
        // still searches, with an empty query.
        if (mention.isEmpty() && isDeletion) {
            mentions->dismissMentionList(this);
            return;
        }
        mentions->mentionSearchDidChange(this, mention.remove(u'@').remove(u"[~"_s));
        return;
    }
}

void TextView::insertMention(const QString &name)
{
    const qsizetype cursorPosition = textCursor().selectionStart();
    if (cursorPosition <= 0)
        return;
    const qsizetype before = cursorPosition - 1;
    // Looking two back also finds a mention followed by one more character: in "@an " with the
    // cursor at 4, position 3 is the space and 2 is still inside the mention.
    const qsizetype twoBefore = cursorPosition >= 2 ? cursorPosition - 2 : before;
    const QRegularExpression pattern(mentionRegexPattern);
    if (!pattern.isValid())
        return;
    const QString text = toPlainText();
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const auto contains = [&match](qsizetype p) { return match.capturedStart() <= p && p < match.capturedEnd(); };
        if (!contains(before) && !contains(twoBefore))
            continue;
        const QString replacement = u"[~"_s + name + u"]"_s;
        {
            // Without the guard, textDidChange would take the inserted "[~name]" for typing and
            // search again. It also skips updateGeometry there, hence the call further down.
            const QScopedValueRollback<bool> guard(m_settingText, true);
            QTextCursor cursor(document());
            cursor.setPosition(int(match.capturedStart()));
            cursor.setPosition(int(match.capturedEnd()), QTextCursor::KeepAnchor);
            cursor.insertText(replacement);
            m_lastText = toPlainText();
        }
        QTextCursor cursor = textCursor();
        // For "hi @an" and the name "anna" this is 3 + 7 = 10, right after the bracket.
        cursor.setPosition(int(match.capturedStart() + replacement.size()));
        setTextCursor(cursor);
        updateGeometry();
        return;
    }
}

QRect TextView::boundingRect(qsizetype location, qsizetype length) const
{
    QTextCursor cursor(document());
    // characterCount includes the closing paragraph separator, so the last valid cursor position
    // is one less.
    const int last = document()->characterCount() - 1;
    cursor.setPosition(std::clamp(int(location), 0, last));
    QRect rect = cursorRect(cursor);
    cursor.setPosition(std::clamp(int(location + length), 0, last));
    rect = rect.united(cursorRect(cursor));
    // cursorRect answers in viewport coordinates; the shift makes them the view's own.
    return rect.translated(viewport()->pos());
}

int TextView::heightForWidth(int width) const
{
    const int frame = 2 * frameWidth();
    const QTextDocument *shown = document();
    const QString font = shown->defaultFont().key();
    if (m_measured.width == width && m_measured.revision == shown->revision() && m_measured.font == font
        && m_measured.documentMargin == shown->documentMargin() && m_measured.styleSheet == shown->defaultStyleSheet()
        && m_measured.height > 0)
        return m_measured.height + frame;
    // Setting a width on the shown document would lay it out anew on screen, so a clone is
    // measured instead.
    const std::unique_ptr<QTextDocument> measured(shown->clone());
    measured->setTextWidth(std::max(0, width - frame));
    const int height = int(std::ceil(measured->size().height()));
    m_measured = { width, shown->revision(), font, shown->documentMargin(), shown->defaultStyleSheet(), height };
    return height + frame;
}

QSize TextView::sizeHint() const
{
    const int frame = 2 * frameWidth();
    const QSizeF used = document()->size();
    return QSize(int(std::ceil(used.width())) + frame, int(std::ceil(used.height())) + frame);
}
