#pragma once

#include "Modules/IssueDetail/IssueDetailCommentsTableCellViewModel.h"
#include "Modules/IssueDetail/IssueDetailPage.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "UI/WeakDelegate.h"

#include <QDate>
#include <QStringList>

#include <memory>

class ImageLoader;
class IssueDetailCellDelegate;
class QLabel;
class ZuvoWebView;

// Every comment of the issue as one HTML document (avatar, author, date, the site's
// rendering of the text), in the HTML view that runs no script and opens web links with
// the desktop; the row follows the document's height. A long list is read and laid out in
// parts as it comes near the visible part (layOutUpTo); until then the row counts the
// comments not yet laid out as high as those laid out are on average.
class IssueDetailCommentsTableCellView final : public IssueDetailTableCellView
{
    Q_OBJECT

public:
    explicit IssueDetailCommentsTableCellView(QWidget *parent = nullptr);

    WeakDelegate<IssueDetailCellDelegate> delegate;

    void setImageLoader(ImageLoader *loader);
    void configure(std::shared_ptr<IssueDetailCommentsTableCellViewModel> viewModel);
    void prepareForReuse() override;

    ZuvoWebView *webView() const { return m_webView; }
    QLabel *noCommentsTextField() const { return m_noComments; }

    // Lays the comments out down to `bottom`, in the row's coordinates; answers whether it
    // laid out any. Every comment is laid out once the page is needed whole (all of it
    // selected, say).
    bool layOutUpTo(int bottom);
    void layOutAll();
    qsizetype commentCount() const { return m_comments.size(); }
    qsizetype laidOutCommentCount() const { return m_laidOut; }
    // The lower edge of the comments laid out, in the row's coordinates.
    int laidOutBottom() const;

private:
    void appendComments(qsizetype count);
    QStringList pagePieces(qsizetype from, qsizetype count) const;
    void updateHeight();

    std::shared_ptr<IssueDetailCommentsTableCellViewModel> m_viewModel;
    ZuvoWebView *m_webView = nullptr;
    QLabel *m_noComments = nullptr;
    bool m_loaded = false;
    QList<IssueDetailPage::CommentValues> m_comments;
    QDate m_today;
    qsizetype m_laidOut = 0;
};
