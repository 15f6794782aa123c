#pragma once

#include "Modules/IssueDetail/IssueDetailCommentsTableCellViewModel.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "UI/WeakDelegate.h"

#include <QStringList>

#include <memory>

class ImageLoader;
class IssueDetailCellDelegate;
class QLabel;
class ZuvoWebView;

// Every comment of the issue as one HTML document (avatar, author, date, the site's
// rendering of the text), in the HTML view that runs no script and opens web links with
// the desktop; the row follows the document's height.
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

private:
    std::shared_ptr<IssueDetailCommentsTableCellViewModel> m_viewModel;
    ZuvoWebView *m_webView = nullptr;
    QLabel *m_noComments = nullptr;
    std::optional<QStringList> m_loadedPage;
};
