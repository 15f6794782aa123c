/*
 * Lets the user type a comment and passes the text on to the delegate, which does the sending.
 * Text flows both ways: configure puts the view model's text into the box, and what the user types
 * goes back through typedCommentDidChange. m_settingText tells the two apart, so that text set by
 * the code is not reported as typed. The button follows the text and, through setIsSending, the
 * state of the request.
 */
#include "Modules/IssueDetail/Views/Comments/IssueDetailTypeCommentTableCellView.h"

#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/TextView.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

IssueDetailTypeCommentTableCellView::IssueDetailTypeCommentTableCellView(QWidget *parent)
    : IssueDetailTableCellView(IssueDetailCellType::typeComment, parent)
{
    setObjectName(u"IssueDetailTypeCommentTableCellView"_s);
    m_textView = new TextView(this);
    m_textView->setObjectName(u"IssueDetailTypeCommentTableCellView.commentTextView"_s);
    m_textView->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    // Qt reports the Enter key of the number pad with KeypadModifier, so that key needs an entry
    // with both modifiers.
    m_textView->keycodesToSubmitEditing = QList<KeyEntry> { { Qt::Key_Return, Qt::ControlModifier },
        { Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier } };
    m_textView->mentionDelegate = &m_mentions;
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setMinimumHeight(50);
    m_textView->setTabChangesFocus(true);
    //% "Add a comment…"
    m_textView->setPlaceholderText(localized(QT_TRID_NOOP("IssueDetailTypeCommentTableCellView_placeholder"), "Add a comment…"));
    m_textView->setAccessibleName(m_textView->placeholderText());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_textView->setSizePolicy(policy);
    //% "Comment"
    m_add = new QPushButton(localized(QT_TRID_NOOP("IssueDetailTypeCommentTableCellView_addComment_title"), "Comment"), this);
    m_add->setObjectName(u"IssueDetailTypeCommentTableCellView.addCommentButton"_s);
    m_add->setEnabled(false);
    //% "Send the comment (Ctrl+Return)"
    m_add->setToolTip(localized(QT_TRID_NOOP("IssueDetailTypeCommentTableCellView_addComment_tooltip"), "Send the comment (Ctrl+Return)"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->setSpacing(10);
    layout->addWidget(m_textView);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(m_add, &QPushButton::clicked, this, &IssueDetailTypeCommentTableCellView::addCommentAction);
    connect(m_textView, &TextView::textViewDidSubmit, this, &IssueDetailTypeCommentTableCellView::addCommentAction);
    connect(m_textView, &QTextEdit::textChanged, this, [this] {
        // Before the check below, because the box has to change its height for text set by the
        // code too.
        m_textView->updateGeometry();
        if (m_settingText)
            return;
        const QString text = m_textView->toPlainText();
        m_add->setEnabled(!text.isEmpty());
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->typedCommentDidChange(text);
    });
}

void IssueDetailTypeCommentTableCellView::configure(const std::shared_ptr<IssueDetailTypeCommentTableCellViewModel> &viewModel)
{
    const QString text = viewModel ? viewModel->currentlyTypedComment.value_or(QString()) : QString();
    // A configure that brings back the text just typed ends here; setPlainText would move the
    // cursor and clear the undo history.
    if (m_textView->toPlainText() == text)
        return;
    const QScopedValueRollback<bool> guard(m_settingText, true);
    m_textView->setPlainText(text);
    m_textView->moveCursor(QTextCursor::End);
    // Set by hand, as the textChanged handler returns early under the guard. While a comment is
    // being sent the box is read-only, and the button stays disabled.
    m_add->setEnabled(!text.isEmpty() && m_textView->isEditable());
}

void IssueDetailTypeCommentTableCellView::setIsSending(bool isSending)
{
    m_textView->setReadOnly(isSending);
    m_add->setEnabled(!isSending && !m_textView->toPlainText().isEmpty());
}

void IssueDetailTypeCommentTableCellView::prepareForReuse()
{
    // Without the guard, clearing the box would reach the delegate as if the user had deleted the
    // comment.
    const QScopedValueRollback<bool> guard(m_settingText, true);
    m_textView->clear();
    m_add->setEnabled(false);
}

void IssueDetailTypeCommentTableCellView::addCommentAction()
{
    // The text stays in the box: only configure or prepareForReuse replaces it here.
    if (IssueDetailCellDelegate *receiver = delegate.get())
        receiver->addComment(m_textView->toPlainText());
}
