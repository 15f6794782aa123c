/*
 * Builds the rows of the create form: a text row that grows with its text, a row that hosts a
 * field editor, and a separator. The text row passes edits and mention commands from its text view
 * to its delegate, and holds the edits back while it is being filled by code. The host row only
 * borrows the editor's widget: it lets go of it before it takes another or is destroyed, so the
 * widget can move between rows.
 */
#include "Modules/CreateIssue/Views/CreateIssueFormCells.h"

#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"
#include "UI/Appearance.h"
#include "UI/TextView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cstdio>

using namespace Qt::StringLiterals;
using Appearance::Color;

TextViewTableCellView::TextViewTableCellView(QWidget *parent)
    : QWidget(parent)
    , m_textView(new TextView(this))
{
    setObjectName(u"TextViewTableCellViewReuseIdentifier"_s);
    auto *layout = new QVBoxLayout(this);
    // These margins are the 40 across and 8 down that the height and size calculations below add
    // or take away; change them together.
    layout->setContentsMargins(20, 4, 20, 4);
    layout->addWidget(m_textView);
    m_textView->setAcceptRichText(false);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setTabChangesFocus(true);
    m_textView->numberOfClicksToEdit = 1;
    m_textView->document()->setDocumentMargin(2);
    QSizePolicy textPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a layout would not ask for a height that depends on the width, and wrapped
    // text would be cut off, as the scroll bars are off.
    textPolicy.setHeightForWidth(true);
    m_textView->setSizePolicy(textPolicy);
    // As high as its text: a scroll area's own minimum would hold a line of text open.
    m_textView->setMinimumHeight(minimumHeight - 8);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(m_textView, &QTextEdit::textChanged, this, &TextViewTableCellView::textDidChange);
    m_textView->installEventFilter(this);
    applyPalette();
    // Starts the row empty, with its font, placeholder and names already set.
    configure(std::nullopt, false);
}

TextViewTableCellView::~TextViewTableCellView() = default;

void TextViewTableCellView::configure(const std::optional<TextViewTableCellViewViewModel> &viewModel, bool isDescription)
{
    // Setting the text emits textChanged; the flag keeps textDidChange from reporting it to the
    // delegate as something the user typed.
    m_configuring = true;
    m_viewModel = viewModel;
    const QString text = viewModel && viewModel->text ? *viewModel->text : QString();
    // Setting the same text again would move the cursor to the start and drop the undo history, so
    // a refresh during typing leaves it alone.
    if (m_textView->toPlainText() != text)
        m_textView->setPlainText(text);
    // In the summary a plain Return is taken and adds nothing; the description takes it.
    m_textView->keycodesToSubmitEditing
        = isDescription ? QList<KeyEntry>() : QList<KeyEntry> { { Qt::Key_Return, noModifierFlags }, { Qt::Key_Enter, Qt::KeypadModifier } };
    // Without a delegate the text view has no one to send mention searches to, so rows that do not
    // allow mentions never open the list.
    m_textView->mentionDelegate = viewModel && viewModel->isMentionEnabled ? this : nullptr;
    m_textView->setFont(viewModel && viewModel->isSummary ? Appearance::font(Appearance::FontFace::semibold, 16)
                                                          : Appearance::font(Appearance::FontFace::regular, 14));
    const QString placeholder = viewModel && viewModel->placeholderText ? *viewModel->placeholderText : QString();
    m_textView->setPlaceholderText(placeholder);
    // The object name comes from the placeholder with dots for spaces: "Add a title" would end in
    // "Add.a.title".
    QString identifier = placeholder;
    identifier.replace(u' ', u'.');
    m_textView->setObjectName(u"TextViewTableCellView.TextViewCell."_s + identifier);
    m_textView->setAccessibleName(placeholder);
    m_configuring = false;
    updateGeometry();
}

void TextViewTableCellView::prepareForReuse()
{
    // Clearing the text is not an edit by the user, so the delegate must not hear of it and
    // overwrite the pending value.
    m_configuring = true;
    m_textView->clear();
    m_configuring = false;
}

void TextViewTableCellView::insertMention(const QString &name)
{
    m_textView->insertMention(name);
    if (m_viewModel && m_delegate)
        m_delegate->textViewTableCellDidChangeText(this, *m_viewModel);
}

void TextViewTableCellView::textDidChange()
{
    // Done even while the row is being filled, since its height follows the text whoever changed
    // it.
    updateGeometry();
    if (m_configuring || !m_viewModel || !m_delegate)
        return;
    m_delegate->textViewTableCellDidChangeText(this, *m_viewModel);
}

int TextViewTableCellView::heightForWidth(int width) const
{
    // A row 430 wide leaves 390 for the text; text 60 high there makes a row of 68, and short text
    // never goes below the minimum. The inner limit of 1 keeps the width positive for rows of 40
    // or less.
    return std::max(minimumHeight, m_textView->heightForWidth(std::max(1, width - 40)) + 8);
}

QSize TextViewTableCellView::sizeHint() const
{
    // Before its first layout the row may have no useful width, so 430 is assumed up to a width of
    // 40, where the margins would leave nothing for text.
    const int width = this->width() > 40 ? this->width() : 430;
    return QSize(width, heightForWidth(width));
}

bool TextViewTableCellView::eventFilter(QObject *watched, QEvent *event)
{
    // The mention list goes when the text it serves loses the keyboard to another field.
    if (watched == m_textView && event->type() == QEvent::FocusOut && m_delegate && m_delegate->isMentionListShown()) {
        // A popup opening or a switch to another window also takes the focus, but the user has not
        // left the field, so the list stays.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            m_delegate->dismissMentionList();
    }
    return QWidget::eventFilter(watched, event);
}

void TextViewTableCellView::changeEvent(QEvent *event)
{
    // The colours are set on the text view and not on the row, so applying them does not bring the
    // row another palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyPalette();
    QWidget::changeEvent(event);
}

void TextViewTableCellView::applyPalette()
{
    // Starts from the text view's own palette, so the other roles stay as they are; the two
    // colours are chosen by the row's palette.
    QPalette colors = m_textView->palette();
    const QPalette &own = palette();
    colors.setColor(QPalette::Base, Appearance::color(Color::appWhite, own));
    colors.setColor(QPalette::Text, Appearance::color(Color::textPrimary, own));
    m_textView->setPalette(colors);
}

void TextViewTableCellView::mentionSearchDidChange(TextView *textView, const QString &query)
{
    if (!m_delegate)
        return;
    // An empty range at the cursor gives the place of the caret, and the text view goes along with
    // it so that the delegate knows what the rectangle belongs to.
    const QTextCursor cursor = textView->textCursor();
    const QRect rect = textView->boundingRect(cursor.position(), 0);
    m_delegate->textViewTableCellMentionQueryDidChange(this, query, textView, rect);
}

void TextViewTableCellView::dismissMentionList(TextView *)
{
    if (m_delegate)
        m_delegate->dismissMentionList();
}

void TextViewTableCellView::selectPreviousMention(TextView *)
{
    if (m_delegate)
        m_delegate->selectPreviousMention();
}

void TextViewTableCellView::selectNextMention(TextView *)
{
    if (m_delegate)
        m_delegate->selectNextMention();
}

void TextViewTableCellView::confirmMentionSelection(TextView *)
{
    if (m_delegate)
        m_delegate->confirmMentionSelection();
}

bool TextViewTableCellView::isMentionListHidden(TextView *) const
{
    // The exact opposite of isMentionListShown; without a delegate the list counts as hidden.
    return !m_delegate || !m_delegate->isMentionListShown();
}

bool TextViewTableCellView::isMentionListShown(TextView *) const
{
    return m_delegate && m_delegate->isMentionListShown();
}

CustomFieldTableCellView::CustomFieldTableCellView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"CustomFieldTableCellViewReuseIdentifier"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 8);
}

CustomFieldTableCellView::~CustomFieldTableCellView()
{
    // A widget deletes its children, so the hosted editor view has to be released first; its
    // presenter may still show it elsewhere.
    prepareForReuse();
}

void CustomFieldTableCellView::setViewModel(const std::optional<CustomFieldTableCellViewViewModel> &viewModel)
{
    // Comes before the assignment, because it also clears the stored view model.
    prepareForReuse();
    m_viewModel = viewModel;
    const auto &editor = viewModel ? viewModel->customFieldInputPresenter : nullptr;
    // With no view model, no editor, or a controller object that is not a widget, the row stays
    // empty.
    auto *view = editor ? qobject_cast<QWidget *>(editor->viewControllerObject()) : nullptr;
    if (!view)
        return;
    // A view has one parent: hosting it here takes it from the cell that showed it before.
    layout()->addWidget(view);
    view->show();
    m_editorView = view;
    updateGeometry();
}

void CustomFieldTableCellView::prepareForReuse()
{
    // Another row may have taken the view since, as adding it to a layout there changes its
    // parent; this row then only forgets it and leaves it visible.
    if (m_editorView && m_editorView->parentWidget() == this) {
        layout()->removeWidget(m_editorView);
        m_editorView->hide();
        // Without a parent the view outlives this row. It is hidden first, as a visible widget
        // with no parent would be a window of its own.
        m_editorView->setParent(nullptr);
    }
    m_editorView = nullptr;
    m_viewModel = std::nullopt;
}

SeparatorTableCellView::SeparatorTableCellView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"SeparatorTableCellViewReuseIdentifier"_s);
    setFixedHeight(height);
}

void SeparatorTableCellView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor color = Appearance::color(Color::border, palette());
    // Two lines, 100 wide and 1 high, with their tops 4 apart, centred across the row: at a width
    // of 430 they run from 165 to 265.
    const int left = width() / 2 - 50;
    const int middle = height / 2 + 5;
    painter.fillRect(QRect(left, middle, 100, 1), color);
    painter.fillRect(QRect(left, middle + 4, 100, 1), color);
}
