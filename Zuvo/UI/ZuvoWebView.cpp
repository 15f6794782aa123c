#include "UI/ZuvoWebView.h"

#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/ExternalLink.h"
#include "UI/ImageLoader.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The links between the parts of a page too large to show at once.
const QString partScheme = u"zuvo-page"_s;

QString partLink(const QString &direction, const QString &text)
{
    return u"<p><a href=\""_s + partScheme + u':' + direction + u"\">"_s + text.toHtmlEscaped() + u"</a></p>"_s;
}

// A part of a page, read on its own before it joins the page: whatever it names while it is
// read (a style sheet) is answered by the view, as for the page itself.
class PagePart final : public QTextDocument
{
public:
    explicit PagePart(std::function<QVariant(int, const QUrl &)> answer) : m_answer(std::move(answer)) { }

protected:
    QVariant loadResource(int type, const QUrl &name) override { return m_answer(type, name); }

private:
    std::function<QVariant(int, const QUrl &)> m_answer;
};

} // namespace

ZuvoWebView::ZuvoWebView(QWidget *parent) : QTextBrowser(parent)
{
    setObjectName(u"ZuvoWebView"_s);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    m_nothing = QPixmap(1, 1);
    m_nothing.fill(Qt::transparent);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.scheme() == partScheme)
            showPart(m_partIndex + (url.path() == u"next"_s ? 1 : -1));
        else if (const std::optional<QUrl> target = linkTarget(url.toString(QUrl::FullyEncoded)))
            openLink(*target, this);
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ZuvoWebView::documentSizeChanged);
    applyAppearance();
}

std::optional<QUrl> ZuvoWebView::linkTarget(const QString &href) const
{
    const QUrl link(href);
    // A link within the page leads nowhere outside it.
    if (href.isEmpty() || link.scheme() == partScheme
        || (link.isRelative() && link.path().isEmpty() && link.query().isEmpty()))
        return std::nullopt;
    return document()->baseUrl().resolved(link);
}

bool ZuvoWebView::openLink(const QUrl &url, QWidget *from)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http"_s && scheme != u"https"_s)) {
        qCWarning(lcUi) << "link not opened:" << url.scheme();
        return false;
    }
    return ExternalLink::open(url, from);
}

void ZuvoWebView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
    const Qt::ScrollBarPolicy policy = enabled ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(policy);
}

void ZuvoWebView::setIntrinsicContentHeight(std::optional<qreal> height)
{
    m_intrinsicContentHeight = height;
    updateGeometry();
}

void ZuvoWebView::setImageLoader(ImageLoader *loader)
{
    m_imageLoader = loader;
}

void ZuvoWebView::setPage(const QString &html, const QUrl &baseUrl)
{
    setPage(QStringList{ html }, baseUrl);
}

void ZuvoWebView::setPage(const QStringList &pieces, const QUrl &baseUrl, Parts parts)
{
    m_continued = parts == Parts::continued;
    m_waitingPages.clear();
    m_appended.clear();
    m_parts = HTMLPageParts(pieces);
    m_baseUrl = baseUrl;
    m_images.clear();
    m_pending.clear();
    showPart(0);
}

void ZuvoWebView::showPart(int index)
{
    // A continued page adds its parts after the first; none replaces it.
    if (m_continued && index != 0)
        return;
    const QString shown = m_parts.part(index);
    if (index > 0 && shown.isEmpty())
        return;
    m_partIndex = index;
    m_shown = shown;
    // The page before goes first: laid out again against the new base, its images would be
    // asked for at addresses that page never named.
    clear();
    document()->setBaseUrl(m_baseUrl);
    setHtml(shown);
    addPartLinks();
    // Laid out now, so that the height is known before the row is measured.
    documentSizeChanged(document()->size());
}

// The links to the parts before and after the one shown, in blocks of their own outside
// whatever the page left open.
void ZuvoWebView::addPartLinks()
{
    if (m_continued)
        return;
    if (m_partIndex > 0) {
        QTextCursor start(document());
        //% "Previous part of the page"
        const QString text = DataKitStrings::localized(QT_TRID_NOOP("ZuvoWebView_previous_part"), "Previous part of the page");
        start.insertBlock();
        start.movePosition(QTextCursor::Start);
        start.insertHtml(partLink(u"previous"_s, text));
    }
    if (m_parts.hasPartAfter(m_partIndex)) {
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        //% "Next part of the page"
        const QString text = DataKitStrings::localized(QT_TRID_NOOP("ZuvoWebView_next_part"), "Next part of the page");
        end.insertBlock();
        end.insertHtml(partLink(u"next"_s, text));
    }
}

void ZuvoWebView::appendToPage(const QStringList &pieces)
{
    if (!m_continued)
        return;
    m_waitingPages.append(HTMLPageParts(pieces));
    if (!m_parts.hasPartAfter(m_partIndex))
        appendNextPart();
}

bool ZuvoWebView::hasPartWaiting()
{
    return m_continued && (m_parts.hasPartAfter(m_partIndex) || !m_waitingPages.isEmpty());
}

bool ZuvoWebView::appendNextPart()
{
    if (!m_continued)
        return false;
    if (m_parts.hasPartAfter(m_partIndex)) {
        ++m_partIndex;
    } else if (!m_waitingPages.isEmpty()) {
        m_parts = m_waitingPages.takeFirst();
        m_partIndex = 0;
    } else {
        return false;
    }
    const QString part = m_parts.part(m_partIndex);
    m_appended.append(part);
    insertAtEnd(part);
    // Only the new part is laid out.
    documentSizeChanged(document()->size());
    return true;
}

void ZuvoWebView::insertAtEnd(const QString &html)
{
    // Read on its own, so that its first paragraph keeps its own format: inserted as HTML it
    // would join the last paragraph shown.
    PagePart part([this](int type, const QUrl &name) { return loadResource(type, name); });
    part.setBaseUrl(document()->baseUrl());
    part.setDefaultStyleSheet(document()->defaultStyleSheet());
    part.setDefaultFont(document()->defaultFont());
    part.setHtml(html);
    const QTextBlock first = part.begin();
    // Nothing shown is undone: the page keeps no history of its parts.
    const bool undoable = document()->isUndoRedoEnabled();
    document()->setUndoRedoEnabled(false);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    cursor.insertBlock(first.blockFormat(), first.charFormat());
    const int firstNumber = cursor.blockNumber();
    cursor.insertFragment(QTextDocumentFragment(&part));
    QTextCursor joined(document()->findBlockByNumber(firstNumber));
    joined.setBlockFormat(first.blockFormat());
    joined.setBlockCharFormat(first.charFormat());
    cursor.endEditBlock();
    document()->setUndoRedoEnabled(undoable);
}

QSize ZuvoWebView::sizeHint() const
{
    const QSize inherited = QTextBrowser::sizeHint();
    if (!m_intrinsicContentHeight)
        return inherited;
    return QSize(inherited.width(), int(std::ceil(*m_intrinsicContentHeight)) + 2 * frameWidth());
}

void ZuvoWebView::documentSizeChanged(const QSizeF &size)
{
    const qreal height = std::ceil(size.height());
    if (m_intrinsicContentHeight == height)
        return;
    setIntrinsicContentHeight(height);
    emit didUpdateContentHeight(this);
}

QVariant ZuvoWebView::loadResource(int type, const QUrl &name)
{
    // The page loads nothing itself: whatever it names is answered here, and never with
    // nothing, since the text document would then read the address as a local file (or decode
    // a data: address) on its own. Style sheets and the rest get a blank pixel, which is no
    // style; images not loaded (yet) get it too.
    if (type != QTextDocument::ImageResource) {
        qCInfo(lcUi) << "page resource refused:" << name.scheme();
        return m_nothing;
    }
    const QUrl url = document()->baseUrl().resolved(name);
    if (const auto image = m_images.constFind(url); image != m_images.cend())
        return *image;
    if (!ImageLoader::isLoadable(url)) {
        qCWarning(lcUi) << "image refused:" << url.scheme();
        return m_nothing;
    }
    if (!m_imageLoader || m_pending.contains(url))
        return m_nothing;
    m_pending.insert(url);
    m_imageLoader->load(url, this, [this, name, url](const QImage &image) {
        m_pending.remove(url);
        imageArrived(name, image);
    });
    return m_nothing;
}

bool ZuvoWebView::viewportEvent(QEvent *event)
{
    // The link under the pointer names where it leads before it is clicked.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<QUrl> target = linkTarget(anchorAt(help->pos())))
            QToolTip::showText(help->globalPos(), target->toDisplayString(), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QTextBrowser::viewportEvent(event);
}

void ZuvoWebView::imageArrived(const QUrl &name, const QImage &image)
{
    if (image.isNull())
        return;
    const QUrl url = document()->baseUrl().resolved(name);
    m_images.insert(url, image);
    document()->addResource(QTextDocument::ImageResource, name, image);
    // The image's size changes the layout: lay the whole document out again.
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}

void ZuvoWebView::wheelEvent(QWheelEvent *event)
{
    if (m_scrollEnabled)
        QTextBrowser::wheelEvent(event);
    else
        event->ignore();
}

void ZuvoWebView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll))
        emit willUseWholePage();
    QTextBrowser::keyPressEvent(event);
}

void ZuvoWebView::contextMenuEvent(QContextMenuEvent *event)
{
    emit willUseWholePage();
    QTextBrowser::contextMenuEvent(event);
}

void ZuvoWebView::changeEvent(QEvent *event)
{
    QTextBrowser::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyAppearance();
}

void ZuvoWebView::applyAppearance()
{
    const QPalette colours = palette();
    // Table cells get room on their sides: without it the columns of a table in a
    // description run into one another.
    const QString sheet = u"a { color: %1; } pre, code { background-color: %2; } td, th { padding: 2px 6px; }"_s.arg(
        Appearance::color(Appearance::Color::jiraBlue, colours).name(),
        Appearance::color(Appearance::Color::offWhite, colours).name());
    if (document()->defaultStyleSheet() == sheet)
        return;
    document()->setDefaultStyleSheet(sheet);
    // The style sheet applies while the page is read: read it again.
    if (!m_shown.isEmpty()) {
        const int scrolled = verticalScrollBar()->value();
        setHtml(m_shown);
        addPartLinks();
        for (const QString &part : std::as_const(m_appended))
            insertAtEnd(part);
        verticalScrollBar()->setValue(scrolled);
    }
}
