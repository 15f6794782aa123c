#include "Modules/IssueDetail/Views/Comments/IssueDetailCommentsTableCellView.h"

#include "Modules/IssueDetail/IssueDetailPage.h"
#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "Support/DataKitStrings.h"
#include "UI/ZuvoWebView.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

namespace {

// Comments read and laid out at least at a time: each part is read on its own.
constexpr qsizetype partSize = 10;

} // namespace

IssueDetailCommentsTableCellView::IssueDetailCommentsTableCellView(QWidget *parent)
    : IssueDetailTableCellView(IssueDetailCellType::comments, parent)
{
    setObjectName(u"IssueDetailCommentsTableCellView"_s);
    //% "Comments"
    const QString title = localized(QT_TRID_NOOP("IssueDetailCommentsTableCellView_title"), "Comments");
    QVBoxLayout *content = makeSection(title);
    //% "No comments yet"
    m_noComments = makePlaceholder(localized(QT_TRID_NOOP("IssueDetailCommentsTableCellView_no_comments"), "No comments yet"),
        u"IssueDetailCommentsTableCellView.noCommentsTextField"_s);
    m_webView = new ZuvoWebView(this);
    m_webView->setObjectName(u"IssueDetailCommentsTableCellView.webView"_s);
    m_webView->setScrollEnabled(false);
    m_webView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_webView->setFixedHeight(0);
    m_webView->setAccessibleName(title);
    // Until the comments are known there is nothing to read (nor to reach with Tab).
    m_webView->hide();
    content->addWidget(m_noComments);
    content->addWidget(m_webView);
    connect(m_webView, &ZuvoWebView::didUpdateContentHeight, this, &IssueDetailCommentsTableCellView::updateHeight);
    connect(m_webView, &ZuvoWebView::willUseWholePage, this, &IssueDetailCommentsTableCellView::layOutAll);
}

void IssueDetailCommentsTableCellView::updateHeight()
{
    const qreal laidOut = m_webView->intrinsicContentHeight().value_or(0);
    const qsizetype waiting = m_comments.size() - m_laidOut;
    const qreal waitingHeight = m_laidOut > 0 && waiting > 0 ? laidOut / qreal(m_laidOut) * qreal(waiting) : 0;
    m_webView->setFixedHeight(int(laidOut + std::ceil(waitingHeight)) + 4);
    updateGeometry();
    if (IssueDetailCellDelegate *receiver = delegate.get())
        receiver->commentsHeightDidChange();
}

QStringList IssueDetailCommentsTableCellView::pagePieces(qsizetype from, qsizetype count) const
{
    QStringList pieces;
    for (qsizetype index = from; index < std::min(from + count, m_comments.size()); ++index)
        IssueDetailPage::appendCommentPieces(pieces, m_comments.at(index), m_today);
    return IssueDetailPage::pagePieces(pieces);
}

int IssueDetailCommentsTableCellView::laidOutBottom() const
{
    return m_webView->geometry().top() + int(m_webView->intrinsicContentHeight().value_or(0));
}

bool IssueDetailCommentsTableCellView::layOutUpTo(int bottom)
{
    if (m_webView->isHidden())
        return false;
    bool laidOut = false;
    // A part at a time: what waits of a page too large for one part, else more comments.
    while (laidOutBottom() < bottom) {
        if (m_webView->appendNextPart()) {
            laidOut = true;
            continue;
        }
        if (m_laidOut >= m_comments.size())
            break;
        // As many as the comments laid out say fill the rest, and a few more.
        const qreal average
            = m_webView->intrinsicContentHeight().value_or(0) / qreal(std::max<qsizetype>(m_laidOut, 1));
        const qsizetype wanted
            = average > 0 ? qsizetype(std::ceil((bottom - laidOutBottom()) / average)) + 2 : partSize;
        appendComments(std::max(partSize, wanted));
        laidOut = true;
    }
    return laidOut;
}

void IssueDetailCommentsTableCellView::layOutAll()
{
    // Within bounds: a page of megabytes is laid out no further than what waits of it.
    constexpr int wholePageCharacters = 2'000'000;
    while (m_webView->document()->characterCount() < wholePageCharacters) {
        if (m_webView->appendNextPart())
            continue;
        if (m_laidOut >= m_comments.size())
            break;
        appendComments(m_comments.size() - m_laidOut);
    }
}

void IssueDetailCommentsTableCellView::appendComments(qsizetype count)
{
    count = std::min(count, m_comments.size() - m_laidOut);
    if (count <= 0)
        return;
    const qsizetype from = m_laidOut;
    m_laidOut += count;
    if (from == 0)
        m_webView->setPage(pagePieces(0, count), m_viewModel ? m_viewModel->baseURL().value_or(QUrl()) : QUrl(),
            ZuvoWebView::Parts::continued);
    else
        m_webView->appendToPage(pagePieces(from, count));
    updateHeight();
}

void IssueDetailCommentsTableCellView::setImageLoader(ImageLoader *loader)
{
    m_webView->setImageLoader(loader);
}

void IssueDetailCommentsTableCellView::configure(std::shared_ptr<IssueDetailCommentsTableCellViewModel> viewModel)
{
    m_viewModel = std::move(viewModel);
    if (!m_viewModel || !m_viewModel->comments)
        return;
    const QList<ZuvoComment *> &comments = *m_viewModel->comments;
    m_noComments->setVisible(comments.isEmpty());
    m_webView->setVisible(!comments.isEmpty());
    // What the blocks show is read now; the blocks are made as they are laid out.
    QList<IssueDetailPage::CommentValues> values;
    values.reserve(comments.size());
    for (const ZuvoComment *comment : comments)
        values.append(IssueDetailPage::commentValues(comment));
    // The document is built again whenever what it shows changed: a new comment, another
    // issue, a refetch, another day (the dates say "Today").
    const QDate today = QDate::currentDate();
    if (m_loaded && m_comments == values && m_today == today)
        return;
    m_loaded = true;
    m_comments = std::move(values);
    m_today = today;
    m_laidOut = 0;
    if (m_comments.isEmpty())
        m_webView->setPage(IssueDetailPage::pagePieces({}), m_viewModel->baseURL().value_or(QUrl()));
    else
        appendComments(partSize);
}

void IssueDetailCommentsTableCellView::prepareForReuse()
{
    m_loaded = false;
    m_comments.clear();
    m_laidOut = 0;
    m_webView->setPage(QString());
    // Nothing is said about comments until they are known.
    m_noComments->hide();
    m_webView->hide();
}
