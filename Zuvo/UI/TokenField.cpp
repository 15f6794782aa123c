/*
 * Lays out tokens as painted chips with one real line edit after them, and turns typed text into
 * tokens. Typing a comma, Return and loss of focus lead to tokenizeAt(), which lets the delegate
 * change the new tokens before they are appended. Key presses come through the event filter on the
 * editor, so chips can be selected and removed while the editor holds the focus. The chip
 * rectangles cache the layout of the token list: code that changes the tokens must call relayout()
 * before the next paint. In the plain-text style the token list stays empty and the editor holds
 * the whole value.
 */
#include "UI/TokenField.h"

#include "UI/Appearance.h"
#include "UI/LeftAlignedCollectionViewFlowLayout.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int chipHorizontalPadding = 8;
constexpr int chipVerticalPadding = 3;
constexpr int minimumEditorWidth = 60;
constexpr ItemsPadding contentPadding{4, 3};
constexpr ItemsPadding cellsPadding{4, 3};

// Hands the flow layout sizes measured beforehand; an index must lie within the list, as at()
// requires. No item asks for a new line.
class ItemSizes final : public ContentDynamicLayoutDelegate
{
public:
    explicit ItemSizes(QList<QSize> sizes) : m_sizes(std::move(sizes)) {}
    QSizeF sizeForItem(int index) const override { return m_sizes.at(index); }
    bool startsNewLine(int) const override { return false; }

private:
    QList<QSize> m_sizes;
};

} // namespace

// The chips' frames and the editor's, for one width.
struct TokenField::Layout
{
    QList<QRect> chips;
    QRect editor;
    int height = 0;
};

TokenField::TokenField(QWidget *parent) : QFrame(parent)
{
    setObjectName(u"TokenField"_s);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_editor = new QLineEdit(this);
    m_editor->setObjectName(u"TokenField.editor"_s);
    m_editor->setFrame(false);
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_editor->setStyleSheet(u"QLineEdit { background: transparent; }"_s);
    m_editor->installEventFilter(this);
    setFocusProxy(m_editor);
    // Qt emits textEdited for the user's edits but not for setText(), so the changes tokenizeAt()
    // makes to the editor do not come back here.
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_tokenStyle == TokenStyle::rounded) {
            if (text.contains(u','))
                tokenizeAt(false);
            else if (!text.isEmpty() && text.trimmed().isEmpty())
                m_editor->clear(); // a token does not start with blanks
        }
        relayout();
        emit textChanged();
    });
    connect(m_editor, &QLineEdit::returnPressed, this, [this] { tokenizeAt(true); });
    connect(this, &TokenField::tokensChanged, this, &TokenField::updateAccessibleDescription);
    relayout();
}

void TokenField::setAccessibleTexts(const QString &name, const QString &description)
{
    setAccessibleName(name);
    m_editor->setAccessibleName(name);
    m_accessibleDescription = description;
    updateAccessibleDescription();
}

void TokenField::updateAccessibleDescription()
{
    // With the chips red and blue and the description Colours, both widgets get "red, blue,
    // Colours".
    QStringList parts = m_tokens;
    if (!m_accessibleDescription.isEmpty())
        parts.append(m_accessibleDescription);
    const QString description = parts.join(u", "_s);
    setAccessibleDescription(description);
    m_editor->setAccessibleDescription(description);
}

void TokenField::setTokens(const QStringList &tokens)
{
    if (m_tokenStyle == TokenStyle::plainText) {
        m_editor->setText(tokens.join(u", "_s));
        relayout();
        return;
    }
    // An equal list keeps the selection and emits nothing, so a slot that sets the same tokens
    // again does not loop.
    if (tokens == m_tokens)
        return;
    m_tokens = tokens;
    m_selected = -1;
    relayout();
    emit tokensChanged(m_tokens);
}

void TokenField::setStringValue(const QString &text)
{
    if (m_tokenStyle == TokenStyle::plainText) {
        m_editor->setText(text);
        relayout();
        return;
    }
    QStringList tokens;
    for (const QString &part : text.split(u','))
        if (const QString token = part.trimmed(); !token.isEmpty())
            tokens.append(token);
    m_editor->clear();
    setTokens(tokens);
    // setTokens() returns early when the tokens are unchanged, yet the cleared editor still needs
    // its new geometry.
    relayout();
}

void TokenField::setTokenStyle(TokenStyle style)
{
    if (style == m_tokenStyle)
        return;
    // Read under the old style, since objectValue() chooses its source by m_tokenStyle. Chips red
    // and blue with bl typed become the text "red, blue, bl"; switching back splits that into
    // three chips.
    const QStringList value = objectValue();
    m_tokenStyle = style;
    if (style == TokenStyle::plainText) {
        m_tokens.clear();
        m_selected = -1;
        m_editor->setText(value.join(u", "_s));
    } else {
        setStringValue(value.join(u", "_s));
    }
    updateAccessibleDescription();
    relayout();
}

void TokenField::setPlaceholderText(const QString &text)
{
    m_placeholder = text;
    updatePlaceholder();
}

void TokenField::updatePlaceholder()
{
    // The editor follows the chips: the placeholder shows only in an empty field.
    m_editor->setPlaceholderText(m_tokens.isEmpty() ? m_placeholder : QString());
}

void TokenField::setTextColor(const QColor &color)
{
    m_textColor = color;
    applyTextColor();
}

QColor TokenField::textColor() const
{
    return m_textColor.isValid() ? m_textColor : Appearance::color(Appearance::Color::textPrimary, palette());
}

void TokenField::applyTextColor()
{
    // The editor's palette holds a resolved colour, so this runs again on a palette change to pick
    // up a new default.
    QPalette colours = m_editor->palette();
    colours.setColor(QPalette::Text, textColor());
    m_editor->setPalette(colours);
    update();
}

void TokenField::setBezeled(bool bezeled)
{
    m_bezeled = bezeled;
    update();
}

QStringList TokenField::objectValue() const
{
    // Here the commas belong to the text, so " a, b " gives the single entry "a, b", and blank
    // text gives an empty list.
    if (m_tokenStyle == TokenStyle::plainText) {
        const QString text = m_editor->text().trimmed();
        return text.isEmpty() ? QStringList() : QStringList { text };
    }
    QStringList value = m_tokens;
    const QString pending = m_editor->text().trimmed();
    if (!pending.isEmpty())
        value.append(pending);
    return value;
}

QString TokenField::stringValue() const
{
    return objectValue().join(u", "_s);
}

QString TokenField::editText() const
{
    return m_editor->text();
}

void TokenField::setEditText(const QString &text)
{
    // In the rounded style, commas set here stay in the editor until the next edit, Return or loss
    // of focus splits them.
    m_editor->setText(text);
    relayout();
}

void TokenField::setEditable(bool editable)
{
    // Read-only stops typing, tokenizing and removal by key; chips can still be selected, and the
    // setters still change the value.
    m_editable = editable;
    m_editor->setReadOnly(!editable);
}

void TokenField::setSelectedToken(int index)
{
    // Any index outside the list means no selection, which lets callers pass -1 to clear it.
    m_selected = (index >= 0 && index < m_tokens.size()) ? index : -1;
    update();
}

QRect TokenField::tokenRect(int index) const
{
    return m_chipRects.value(index);
}

QSize TokenField::chipSize(const QString &token) const
{
    const QFontMetrics metrics(font());
    // A text 40 wide in a font 16 high gives a chip of 56 by 22.
    return QSize(metrics.horizontalAdvance(token) + 2 * chipHorizontalPadding, metrics.height() + 2 * chipVerticalPadding);
}

int TokenField::firstLineTextTop()
{
    // Must stay in step with layoutFor() and chipSize(), which put the same two paddings above the
    // first line's text.
    return int(contentPadding.vertical) + chipVerticalPadding;
}

TokenField::Layout TokenField::layoutFor(int width) const
{
    QList<QSize> sizes;
    for (const QString &token : m_tokens)
        sizes.append(chipSize(token));
    const QFontMetrics metrics(font());
    const int editorWidth = std::max(minimumEditorWidth, metrics.horizontalAdvance(m_editor->text()) + 12);
    // The editor goes last, as one more item, so it flows behind the chips and the list is never
    // empty.
    sizes.append(QSize(editorWidth, metrics.height() + 2 * chipVerticalPadding));

    ItemSizes itemSizes(sizes);
    LeftAlignedCollectionViewFlowLayout flow;
    flow.contentPadding = contentPadding;
    flow.cellsPadding = cellsPadding;
    flow.delegate = &itemSizes;
    flow.prepareLayout(width, int(sizes.size()));

    Layout layout;
    const QList<QRectF> &frames = flow.cachedLayoutAttributes();
    for (int i = 0; i + 1 < frames.size(); ++i)
        layout.chips.append(frames.at(i).toRect());
    // The editor takes the rest of its line.
    QRect editor = frames.constLast().toRect();
    // QRect::right() is the last pixel inside, hence the -1; max() keeps an editor that already
    // reaches further.
    editor.setRight(std::max(editor.right(), width - int(contentPadding.horizontal) - 1));
    layout.editor = editor;
    layout.height = int(std::ceil(flow.contentSize().height()));
    return layout;
}

void TokenField::relayout()
{
    updatePlaceholder();
    const Layout layout = layoutFor(width());
    m_chipRects = layout.chips;
    m_editor->setGeometry(layout.editor);
    updateGeometry();
    update();
}

int TokenField::heightForWidth(int width) const
{
    return layoutFor(width).height;
}

QSize TokenField::sizeHint() const
{
    const int width = std::max(200, this->width());
    return QSize(200, heightForWidth(width));
}

QSize TokenField::minimumSizeHint() const
{
    return QSize(minimumEditorWidth + 2 * int(contentPadding.horizontal), heightForWidth(std::max(width(), 100)));
}

void TokenField::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    relayout();
}

void TokenField::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // The editor's style sheet keeps it from taking the field's font by itself: what is
        // typed stands in the chips' font and fits their line, whatever the application's.
        m_editor->setFont(font());
        relayout();
    } else if (event->type() == QEvent::PaletteChange)
        applyTextColor();
}

void TokenField::paintFrame(QPainter &painter)
{
    QStyleOptionFrame option;
    option.initFrom(this);
    option.lineWidth = 1;
    option.state |= QStyle::State_Sunken;
    if (m_editor->hasFocus())
        option.state |= QStyle::State_HasFocus;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
}

void TokenField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_bezeled)
        paintFrame(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = Appearance::color(Appearance::Color::jiraBlue, palette());
    for (int i = 0; i < m_chipRects.size(); ++i) {
        const QRectF chip = QRectF(m_chipRects.at(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath path;
        path.addRoundedRect(chip, 4, 4);
        const bool selected = i == m_selected;
        QColor fill = accent;
        fill.setAlphaF(selected ? 1.0f : 0.16f);
        painter.fillPath(path, fill);
        painter.setPen(selected ? QColor(Qt::white) : textColor());
        // Relies on one token for each rectangle; tokens dropped without a relayout() would put
        // this index out of range.
        painter.drawText(chip, Qt::AlignCenter, painter.fontMetrics().elidedText(m_tokens.at(i), Qt::ElideRight,
                                                                                int(chip.width()) - 4));
    }
}

void TokenField::mousePressEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    const auto hit = std::find_if(m_chipRects.cbegin(), m_chipRects.cend(),
                                  [&](const QRect &chip) { return chip.contains(position); });
    setSelectedToken(hit == m_chipRects.cend() ? -1 : int(hit - m_chipRects.cbegin()));
    m_editor->setFocus(Qt::MouseFocusReason);
    event->accept();
}

bool TokenField::editorKeyPressed(QKeyEvent *)
{
    return false;
}

bool TokenField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Subclasses see the key first, then the chips; a true result keeps it from the line
            // edit.
            if (editorKeyPressed(key) || handleTokenKey(key))
                return true;
            break;
        }
        case QEvent::FocusIn:
            update();
            emit editingBegan();
            break;
        case QEvent::FocusOut:
            // A menu passing by, or the application going to the background, does not end
            // the edit.
            if (const auto reason = static_cast<QFocusEvent *>(event)->reason();
                reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                // Tokens are made before editingEnded(), so its listeners read the finished list.
                tokenizeAt(true);
                setSelectedToken(-1);
                emit editingEnded();
            }
            update();
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

bool TokenField::handleTokenKey(const QKeyEvent *event)
{
    // With text selected, Backspace must delete that text, so the cursor being at 0 is not enough.
    const bool atStart = m_editor->cursorPosition() == 0 && !m_editor->hasSelectedText();
    const int last = int(m_tokens.size()) - 1;
    const int key = event->key();
    if (m_selected >= 0) {
        switch (key) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            // The key is consumed in a read-only field too, so it does not reach the editor.
            if (m_editable)
                removeToken(m_selected);
            return true;
        case Qt::Key_Left:
            // Left stops at the first chip; Right past the last one gives -1, back to the editor.
            setSelectedToken(std::max(0, m_selected - 1));
            return true;
        case Qt::Key_Right:
            setSelectedToken(m_selected < last ? m_selected + 1 : -1);
            return true;
        case Qt::Key_Escape:
            setSelectedToken(-1);
            return true;
        default:
            // Typing lets the chip go and goes to the editor.
            if (!event->text().isEmpty())
                setSelectedToken(-1);
            return false;
        }
    }
    // From the start of the editor, Backspace and Left reach the last chip.
    if ((key == Qt::Key_Backspace || key == Qt::Key_Left) && atStart && last >= 0) {
        // One Backspace here only selects; a second one removes the chip.
        setSelectedToken(last);
        return true;
    }
    return false;
}

void TokenField::removeToken(int index)
{
    m_tokens.removeAt(index);
    m_selected = -1;
    // The rectangles are rebuilt before the signals, so slots can call tokenRect() for the new
    // list.
    relayout();
    emit tokensChanged(m_tokens);
    emit textChanged();
}

// Turns the editor's text into tokens: all of it, or just the parts before the last comma. For
// "red, green, bl" and false, red and green are added and bl stays in the editor; with true, bl
// becomes a token as well.
void TokenField::tokenizeAt(bool everything)
{
    if (!m_editable || m_tokenStyle == TokenStyle::plainText)
        return;
    QStringList parts = m_editor->text().split(u',');
    const QString rest = everything ? QString() : parts.takeLast();
    QStringList added;
    for (const QString &part : std::as_const(parts)) {
        const QString token = part.trimmed();
        if (!token.isEmpty())
            added.append(token);
    }
    // True when the editor is empty on Return, or when everything is false and there is no comma.
    if (m_editor->text() == rest)
        return;
    // The editor is emptied before the delegate is asked, so tokens it turns down are gone from
    // the field, not returned to the text.
    m_editor->setText(rest.trimmed());
    if (TokenFieldDelegate *delegate = tokenDelegate.get(); delegate && !added.isEmpty())
        added = delegate->tokenFieldShouldAddTokens(this, added, int(m_tokens.size()));
    if (!added.isEmpty()) {
        m_tokens.append(added);
        emit tokensChanged(m_tokens);
    }
    relayout();
}
