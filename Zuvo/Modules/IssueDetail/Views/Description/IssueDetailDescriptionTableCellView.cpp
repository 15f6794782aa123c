/*
 * Shows a description in one of two modes, switched by hiding and showing widgets that all exist
 * from the start. configure picks the mode from the view model and loads the rendered page; Edit,
 * Save and Cancel switch at once and tell the delegate. The delegate hears of each change as it is
 * typed, so saving passes no text. Text set by the code is kept from it by m_settingText. Changes
 * of height are reported too, so that the owner of the row can follow them.
 */
#include "Modules/IssueDetail/Views/Description/IssueDetailDescriptionTableCellView.h"

#include "Modules/IssueDetail/IssueDetailPage.h"
#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "Services/Settings.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/TextView.h"
#include "UI/ZuvoWebView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

namespace {

const QString helpURLKey = u"UserDefaultKeys.formattingHelp.url"_s;

} // namespace

IssueDetailDescriptionTableCellView::IssueDetailDescriptionTableCellView(QWidget *parent)
    : IssueDetailTableCellView(IssueDetailCellType::description, parent)
{
    setObjectName(u"IssueDetailDescriptionTableCellView"_s);
    //% "Description"
    m_title = new QLabel(localized(QT_TRID_NOOP("IssueDetailDescriptionTableCellView_title"), "Description").toUpper(), this);
    m_title->setFont(Appearance::font(Appearance::FontFace::semibold, 12));
    // Starts from the label's own palette, so that only the text color differs.
    QPalette secondary = m_title->palette();
    secondary.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, secondary));
    m_title->setPalette(secondary);

    m_webView = new ZuvoWebView(this);
    m_webView->setObjectName(u"IssueDetailDescriptionTableCellView.webView"_s);
    // Named by the title's words, not its capitals.
    m_webView->setAccessibleName(localized(QT_TRID_NOOP("IssueDetailDescriptionTableCellView_title"), "Description"));
    m_webView->setScrollEnabled(false);
    m_webView->setMinimumHeight(20);
    m_webView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_textView = new TextView(this);
    m_textView->setObjectName(u"IssueDetailDescriptionTableCellView.descriptionTextView"_s);
    m_textView->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    m_textView->setReadOnly(true);
    m_textView->numberOfClicksToEdit = 2;
    m_textView->keycodesToSubmitEditing = QList<KeyEntry> { { Qt::Key_Return, Qt::ControlModifier } };
    m_textView->mentionDelegate = &m_mentions;
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setMinimumHeight(50);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_textView->setSizePolicy(policy);
    m_textView->setAccessibleName(m_webView->accessibleName());

    //% "No description"
    m_noDescription = makePlaceholder(localized(QT_TRID_NOOP("IssueDetailDescriptionTableCellView_no_description"), "No description"),
        u"IssueDetailDescriptionTableCellView.noDescriptionTextField"_s);
    //% "Edit"
    m_edit = new QPushButton(localized(QT_TRID_NOOP("IssueDetailDescriptionTableCellView_edit"), "Edit"), this);
    m_edit->setObjectName(u"IssueDetailDescriptionTableCellView.editButton"_s);
    m_edit->setFlat(true);
    //% "Save"
    m_save = new QPushButton(localized(QT_TRID_NOOP("IssueDetailDescriptionTableCellView_save"), "Save"), this);
    m_save->setObjectName(u"IssueDetailDescriptionTableCellView.saveButton"_s);
    m_save->setDefault(true);
    //% "Cancel"
    m_cancel = new QPushButton(localized(QT_TRID_NOOP("IssueDetailDescriptionTableCellView_cancel"), "Cancel"), this);
    m_cancel->setObjectName(u"IssueDetailDescriptionTableCellView.cancelButton"_s);
    m_help = new QToolButton(this);
    m_help->setObjectName(u"IssueDetailDescriptionTableCellView.helpButton"_s);
    m_help->setText(u"?"_s);
    //% "How to format the text"
    m_help->setToolTip(localized(QT_TRID_NOOP("IssueDetailDescriptionTableCellView_help"), "How to format the text"));
    m_help->setAccessibleName(m_help->toolTip());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 20, 30, 20);
    layout->setSpacing(10);
    auto *titleLine = new QHBoxLayout;
    titleLine->addWidget(m_title, 1);
    titleLine->addWidget(m_edit);
    layout->addLayout(titleLine);
    layout->addWidget(m_noDescription);
    layout->addWidget(m_webView);
    layout->addWidget(m_textView);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_help);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);

    connect(m_webView, &ZuvoWebView::didUpdateContentHeight, this, [this] {
        // The view does not scroll, so it has to be as high as its content. The fraction is cut
        // off before 4 is added: a content height of 120.6 gives 124, and an unknown height gives
        // 4, which the fixed height then sets in place of the minimum of 20.
        m_webView->setFixedHeight(int(m_webView->intrinsicContentHeight().value_or(0)) + 4);
        heightDidChange();
    });
    connect(m_edit, &QPushButton::clicked, this, &IssueDetailDescriptionTableCellView::editAction);
    connect(m_save, &QPushButton::clicked, this, &IssueDetailDescriptionTableCellView::saveAction);
    connect(m_cancel, &QPushButton::clicked, this, &IssueDetailDescriptionTableCellView::cancelAction);
    connect(m_help, &QToolButton::clicked, this, [this] { ZuvoWebView::openLink(helpURL(), this); });
    connect(m_textView, &TextView::textViewDidSubmit, this, &IssueDetailDescriptionTableCellView::saveAction);
    connect(m_textView, &QTextEdit::textChanged, this, [this] {
        // Only typing in edit mode counts as a change; text put in by showEditMode or cleared by
        // prepareForReuse is skipped.
        if (m_settingText || !m_textView->isEditable())
            return;
        m_textView->updateGeometry();
        if (IssueDetailCellDelegate *receiver = delegate.get()) {
            receiver->descriptionTextDidChange(m_textView->toPlainText());
            receiver->descriptionHeightDidChange();
        }
    });
    // A double click on the rendering starts the edit too.
    m_webView->viewport()->installEventFilter(this);
    // No view model is set yet, so the row starts with the "No description" placeholder and the
    // Edit button.
    showReadMode();
}

QUrl IssueDetailDescriptionTableCellView::helpURL()
{
    // A setting that is missing or empty falls back to the CommonMark help.
    const QString address = Settings::standard().value(helpURLKey).toString();
    return QUrl(address.isEmpty() ? u"https://commonmark.org/help/"_s : address);
}

void IssueDetailDescriptionTableCellView::setImageLoader(ImageLoader *loader)
{
    m_webView->setImageLoader(loader);
}

bool IssueDetailDescriptionTableCellView::isInEditMode() const
{
    // isHidden asks about the text view's own flag, so the answer holds even while the row or its
    // window is not on screen. It depends on showEditMode and showReadMode being the ones to show
    // and hide the text view.
    return !m_textView->isHidden();
}

void IssueDetailDescriptionTableCellView::configure(std::shared_ptr<IssueDetailDescriptionTableCellViewModel> viewModel)
{
    // Kept because showReadMode and editAction read it later. A null model leaves the widgets as
    // they are.
    m_viewModel = std::move(viewModel);
    if (!m_viewModel)
        return;
    if (m_viewModel->isEditing)
        showEditMode(m_viewModel->updatedDescription.value_or(QString()));
    else
        showReadMode();
    // The page is loaded in edit mode too, while the web view is hidden, so it is there when read
    // mode returns.
    const QStringList page = IssueDetailPage::pagePieces({ m_viewModel->descriptionHTML.value_or(QString()) });
    if (m_loadedPage != page) {
        m_loadedPage = page;
        m_webView->setPage(page, m_viewModel->baseURL().value_or(QUrl()));
    }
}

void IssueDetailDescriptionTableCellView::prepareForReuse()
{
    // The web view is emptied below, so the remembered page must go as well; otherwise a configure
    // with the same description would find nothing changed and leave the view blank.
    m_loadedPage.reset();
    m_webView->setPage(QString());
    const QScopedValueRollback<bool> guard(m_settingText, true);
    m_textView->clear();
}

void IssueDetailDescriptionTableCellView::showEditMode(const QString &text)
{
    m_edit->hide();
    m_noDescription->hide();
    m_webView->hide();
    m_cancel->show();
    m_save->show();
    m_help->show();
    m_textView->show();
    m_textView->setReadOnly(false);
    m_textView->setFrameShape(QFrame::StyledPanel);
    // configure comes through here during an edit as well. Setting equal text again would lose the
    // cursor and the undo history.
    if (m_textView->toPlainText() != text) {
        const QScopedValueRollback<bool> guard(m_settingText, true);
        m_textView->setPlainText(text);
    }
    // The textChanged handler skips text set under the guard, so the new height is announced here.
    m_textView->updateGeometry();
}

void IssueDetailDescriptionTableCellView::showReadMode()
{
    m_edit->show();
    m_cancel->hide();
    m_save->hide();
    m_help->hide();
    // The description's source text decides between the placeholder and the web view, not the
    // HTML: without a source text the page stays hidden even if it has content.
    const bool hasDescription = m_viewModel && m_viewModel->originalDescription && !m_viewModel->originalDescription->isEmpty();
    m_noDescription->setVisible(!hasDescription);
    m_webView->setVisible(hasDescription);
    m_textView->hide();
    m_textView->setReadOnly(true);
}

void IssueDetailDescriptionTableCellView::editAction()
{
    // Each edit starts from the original description, which also replaces what a cancelled edit
    // left in the text view.
    showEditMode(m_viewModel && m_viewModel->originalDescription ? *m_viewModel->originalDescription : QString());
    m_textView->setFocus();
    if (IssueDetailCellDelegate *receiver = delegate.get()) {
        receiver->descriptionDidBeginEditing();
        // The guard in showEditMode kept this text from the delegate, so it is passed on here,
        // after the start of the edit. A save without any typing then has a text to work with.
        receiver->descriptionTextDidChange(m_textView->toPlainText());
    }
    heightDidChange();
}

void IssueDetailDescriptionTableCellView::saveAction()
{
    // Told before the switch to read mode. The rendering shown next is the one loaded last, until
    // a configure brings another page.
    if (IssueDetailCellDelegate *receiver = delegate.get())
        receiver->saveDescription();
    showReadMode();
    heightDidChange();
}

void IssueDetailDescriptionTableCellView::cancelAction()
{
    // The typed text is not cleared here, only hidden with the text view.
    if (IssueDetailCellDelegate *receiver = delegate.get())
        receiver->cancelDescriptionEditing();
    showReadMode();
    heightDidChange();
}

bool IssueDetailDescriptionTableCellView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_webView->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        editAction();
        // The event ends here, so the web view does not act on the double click as well, such as
        // by selecting a word.
        return true;
    }
    return IssueDetailTableCellView::eventFilter(watched, event);
}

void IssueDetailDescriptionTableCellView::heightDidChange()
{
    // Comes first, so that the layout has dropped its old size hint when the delegate measures the
    // row.
    updateGeometry();
    if (IssueDetailCellDelegate *receiver = delegate.get())
        receiver->descriptionHeightDidChange();
}
