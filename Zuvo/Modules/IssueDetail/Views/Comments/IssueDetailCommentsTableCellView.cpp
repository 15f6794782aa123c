#include "Modules/IssueDetail/Views/Comments/IssueDetailCommentsTableCellView.h"

#include "Modules/IssueDetail/IssueDetailPage.h"
#include "Modules/IssueDetail/Views/IssueDetailCellDelegate.h"
#include "Support/DataKitStrings.h"
#include "UI/ZuvoWebView.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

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
    connect(m_webView, &ZuvoWebView::didUpdateContentHeight, this, [this] {
        m_webView->setFixedHeight(int(m_webView->intrinsicContentHeight().value_or(0)) + 4);
        updateGeometry();
        if (IssueDetailCellDelegate *receiver = delegate.get())
            receiver->commentsHeightDidChange();
    });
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
    // The document is built again whenever what it shows changed: a new comment, another
    // issue, a refetch.
    const QStringList page = IssueDetailPage::pagePieces(IssueDetailPage::commentPieces(comments));
    if (m_loadedPage == page)
        return;
    m_loadedPage = page;
    m_webView->setPage(page, m_viewModel->baseURL().value_or(QUrl()));
}

void IssueDetailCommentsTableCellView::prepareForReuse()
{
    m_loadedPage.reset();
    m_webView->setPage(QString());
    // Nothing is said about comments until they are known.
    m_noComments->hide();
    m_webView->hide();
}
