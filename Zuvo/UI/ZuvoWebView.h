#pragma once

#include "Conversion/HTMLPageParts.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTextBrowser>

#include <optional>

class ImageLoader;

// The view of descriptions and comments: HTML shown as a document, no script runs. It does
// not scroll by itself when scrollEnabled is off (wheel events go to the table around it);
// instead it reports the height of its content (didUpdateContentHeight), and its row
// grows to it. A link, resolved against the site, goes to the system's opener, http and
// https only; the link under the pointer shows its target as a tooltip. The page loads
// nothing itself: images come through the image loader, http and https only, and every
// other resource (local paths and files, data: addresses, style sheets) is refused. Nesting
// deeper than real pages have is flattened and a large page is shown a part at a time, with
// links to the parts before and after it, so that no page stalls the window. Text follows
// the palette, light or dark.
class ZuvoWebView : public QTextBrowser
{
    Q_OBJECT

public:
    explicit ZuvoWebView(QWidget *parent = nullptr);

    bool scrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled);

    std::optional<qreal> intrinsicContentHeight() const { return m_intrinsicContentHeight; }
    void setIntrinsicContentHeight(std::optional<qreal> height);

    void setImageLoader(ImageLoader *loader);

    // How the parts of a page too large to show at once are shown: one at a time, with links
    // to the parts before and after it; or continued, each part added after those shown
    // when it is asked for (appendNextPart), so that a long page is laid out as it is needed.
    enum class Parts { byLinks, continued };

    // The page; relative addresses resolve against baseUrl (the site). Its first part shows.
    void setPage(const QString &html, const QUrl &baseUrl = {});
    // The page in pieces, read in order as one without being joined (see HTMLPageParts).
    void setPage(const QStringList &pieces, const QUrl &baseUrl, Parts parts = Parts::byLinks);
    // Shows another part of a page too large to show at once (from 0), when there is one.
    void showPart(int index);
    int partIndex() const { return m_partIndex; }

    // A page shown continued: adds another page of the same kind after it, whose parts
    // follow those still waiting; its first part is added at once when none waits.
    void appendToPage(const QStringList &pieces);
    // Adds the next part that waits after what is shown, laid out as one page of all the
    // parts would be; answers whether there was one.
    bool appendNextPart();
    bool hasPartWaiting();

    QSize sizeHint() const override;

    // Hands a link to the system's opener when it is http or https; answers whether it did.
    // Nothing to open it is told on the window of `from` (ExternalLink).
    static bool openLink(const QUrl &url, QWidget *from = nullptr);

signals:
    void didUpdateContentHeight(ZuvoWebView *webView);
    // The whole page is about to be used (all of it selected, the context menu opened): a
    // page shown continued gets what waits now.
    void willUseWholePage();

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    bool viewportEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Where a link of the page leads: resolved against the site; none for a link within the page.
    std::optional<QUrl> linkTarget(const QString &href) const;
    void addPartLinks();
    void insertAtEnd(const QString &html);
    void documentSizeChanged(const QSizeF &size);
    void applyAppearance();
    void imageArrived(const QUrl &name, const QImage &image);

    bool m_scrollEnabled = true;
    std::optional<qreal> m_intrinsicContentHeight;
    QPointer<ImageLoader> m_imageLoader;
    HTMLPageParts m_parts;
    int m_partIndex = 0;
    QUrl m_baseUrl;
    QString m_shown; // what the document holds (its first part, when continued)
    bool m_continued = false;
    QList<HTMLPageParts> m_waitingPages; // pages appended to a continued one, not begun yet
    QStringList m_appended;              // the parts added after the first, in order
    QHash<QUrl, QImage> m_images;
    QSet<QUrl> m_pending;
    QPixmap m_nothing; // the answer to whatever the page names that is not shown
};
