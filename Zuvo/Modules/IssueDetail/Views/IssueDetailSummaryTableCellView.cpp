/*
 * Shows an issue's summary, key, type icon and assignee, and lets the summary be edited in place.
 * The text view's read-only flag is the editing state: beginning clears it, submitting or
 * cancelling sets it again. Typed text goes to the delegate on every change, so submitting only
 * signals the end. A flag marks text set by the program, which must not be reported as typing.
 */
#include "Modules/IssueDetail/Views/IssueDetailSummaryTableCellView.h"

#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "UI/Appearance.h"
#include "UI/AssigneeButton.h"
#include "UI/ImageLoader.h"
#include "UI/TextView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

IssueDetailSummaryTableCellView::IssueDetailSummaryTableCellView(QWidget *parent)
    : IssueDetailTableCellView(IssueDetailCellType::summary, parent)
{
    setObjectName(u"IssueDetailSummaryTableCellView"_s);
    m_summary = new TextView(this);
    m_summary->setObjectName(u"IssueDetailSummaryTableCellView.summaryTextView"_s);
    m_summary->setFont(Appearance::font(Appearance::FontFace::semibold, 16));
    m_summary->setReadOnly(true);
    m_summary->setFrameShape(QFrame::NoFrame);
    m_summary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_summary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_summary->setTabChangesFocus(true);
    m_summary->numberOfClicksToEdit = 1;
    // Qt reports the Enter key of the number pad with KeypadModifier, so it needs an entry of its
    // own beside Return.
    m_summary->keycodesToSubmitEditing = QList<KeyEntry> { { Qt::Key_Return, noModifierFlags }, { Qt::Key_Enter, Qt::KeypadModifier } };
    m_summary->keycodesToCancelEditing = QList<KeyEntry> { { Qt::Key_Escape, noModifierFlags } };
    // The site takes at most 254 characters.
    m_summary->characterLimit = 254;
    // Wrapped text gets taller as it gets narrower, so the layout must ask for the height at a
    // given width.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_summary->setSizePolicy(policy);
    m_summary->setAccessibleName(u"Summary"_s);

    m_issueType = new QLabel(this);
    m_issueType->setFixedSize(15, 15);
    m_issueType->setScaledContents(true);
    m_key = new QLabel(this);
    m_key->setObjectName(u"IssueDetailSummaryTableCellView.keyTextField"_s);
    m_key->setFont(Appearance::font(Appearance::FontFace::regular, 12));
    m_key->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette secondary = m_key->palette();
    secondary.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, secondary));
    m_key->setPalette(secondary);
    m_assignee = new AssigneeButton(this);
    m_assignee->setAccessibleName(u"Assignee"_s);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->setSpacing(10);
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    left->addWidget(m_summary);
    auto *keyLine = new QHBoxLayout;
    keyLine->setSpacing(3);
    keyLine->addWidget(m_issueType);
    keyLine->addWidget(m_key);
    keyLine->addStretch(1);
    left->addLayout(keyLine);
    // The stretch gives all spare width to the text column; the assignee keeps its own width and
    // stays at the top when the summary wraps.
    layout->addLayout(left, 1);
    layout->addWidget(m_assignee, 0, Qt::AlignTop);

    setEditingLook(false);
    connect(m_summary, &QTextEdit::textChanged, this, [this] {
        // Text set by the program and changes while read-only are not edits, and would otherwise
        // come back to the delegate as typing.
        if (m_settingText || !m_summary->isEditable())
            return;
        // Typing can add or remove a wrapped line, so the layout must ask for the height again.
        updateGeometry();
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->summaryDidChange(m_summary->toPlainText());
    });
    connect(m_summary, &TextView::textViewDidBeginEditing, this, [this] {
        m_summary->setReadOnly(false);
        setEditingLook(true);
    });
    connect(m_summary, &TextView::textViewDidSubmit, this, [this] {
        // Editing ends before the delegate is told, so isEditing() is already false if the
        // receiver asks.
        m_summary->setReadOnly(true);
        setEditingLook(false);
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->summaryDidSubmit();
    });
    connect(m_summary, &TextView::textViewDidCancel, this, [this] {
        m_summary->setReadOnly(true);
        setEditingLook(false);
        // The text to restore is that of the last configure, or empty when there was no model or
        // no summary.
        const QString shown = m_viewModel && m_viewModel->summary ? *m_viewModel->summary : QString();
        {
            // The inner block ends the guard right after the text is set. The change signal is
            // silenced, so the receiver is told by hand below and drops what was typed.
            const QScopedValueRollback<bool> guard(m_settingText, true);
            m_summary->setPlainText(shown);
        }
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->summaryDidChange(shown);
    });
    connect(m_assignee, &AssigneeButton::clicked, this, [this] {
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->showAssigneePicker(m_assignee->avatarView());
    });
}

// Call this before configure: without a loader, configure skips the type icon.
void IssueDetailSummaryTableCellView::setImageLoader(ImageLoader *loader)
{
    m_loader = loader;
    m_assignee->setImageLoader(loader);
}

bool IssueDetailSummaryTableCellView::isEditing() const
{
    return m_summary->isEditable();
}

void IssueDetailSummaryTableCellView::setEditingLook(bool editing)
{
    QPalette colours = m_summary->palette();
    colours.setColor(QPalette::Base,
        Appearance::color(editing ? Appearance::Color::offWhite : Appearance::Color::appWhite, colours));
    colours.setColor(QPalette::Text, Appearance::color(Appearance::Color::textPrimary, colours));
    m_summary->setPalette(colours);
    m_summary->setFrameShape(editing ? QFrame::StyledPanel : QFrame::NoFrame);
    // Focus is taken only when editing starts; ending it leaves the focus where it is.
    if (editing)
        m_summary->setFocus(Qt::MouseFocusReason);
}

void IssueDetailSummaryTableCellView::configure(const IssueDetailSummaryTableCellViewViewModel &viewModel)
{
    m_viewModel = viewModel;
    const QString summary = viewModel.summary.value_or(QString());
    // Setting equal text again would still reset the cursor and the undo history, so it is
    // skipped.
    if (m_summary->toPlainText() != summary) {
        const QScopedValueRollback<bool> guard(m_settingText, true);
        m_summary->setPlainText(summary);
    }
    m_key->setText(viewModel.issueKey.value_or(QString()));
    m_assignee->setAvatar(viewModel.assigneeURL, viewModel.assigneeName);
    if (viewModel.issueTypeURL && m_loader && viewModel.issueTypeURL != m_iconURL) {
        // Stored before the load starts, so that an answer arriving at once already matches.
        m_iconURL = viewModel.issueTypeURL;
        const QUrl asked = *viewModel.issueTypeURL;
        m_loader->load(asked, this, [this, asked](const QImage &image) {
            // The row may show another issue by the time an image arrives: if A was asked for and
            // then B, A's late answer no longer equals m_iconURL and is ignored.
            if (m_iconURL == asked && !image.isNull())
                m_issueType->setPixmap(QPixmap::fromImage(image));
        });
    }
    updateGeometry();
}

void IssueDetailSummaryTableCellView::prepareForReuse()
{
    m_viewModel.reset();
    // Forgotten together with the icon: if it stayed, the next issue of the same type would count
    // as loaded and show no icon.
    m_iconURL.reset();
    m_issueType->clear();
    m_assignee->setAvatar(std::nullopt, std::nullopt);
    // Lasts to the end of the method, so clearing the summary is not reported as an edit.
    const QScopedValueRollback<bool> guard(m_settingText, true);
    m_summary->clear();
    m_key->clear();
}

void IssueDetailSummaryTableCellView::enterEvent(QEnterEvent *event)
{
    IssueDetailTableCellView::enterEvent(event);
    // The assignee's change text shows only while the pointer is over the row; leaveEvent hides it
    // again.
    m_assignee->setChangeTextFieldIsHidden(false);
}

void IssueDetailSummaryTableCellView::leaveEvent(QEvent *event)
{
    IssueDetailTableCellView::leaveEvent(event);
    m_assignee->setChangeTextFieldIsHidden(true);
}
