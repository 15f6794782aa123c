/*
 * Lays out and paints the sign-in window's content by hand, without a Qt layout. The constructor
 * makes the child widgets, and layoutElements() computes their positions from the view's size,
 * first for the logo and the error text below it, then for the parts pinned to the bottom. A
 * resize runs that placement again, while a palette change runs setupAppearance(), which redraws
 * the logo and recolours the error text. The web page joins later: webPage() creates it on demand,
 * and from then on layoutElements() keeps its view in the area under the back button.
 */
#include "Modules/SignInWindow/Views/SignInWindowView.h"

#include "Modules/SignInWindow/Views/BasicAuthenticationFormView.h"
#include "Modules/SignInWindow/Views/SignInWebPage.h"
#include "Modules/SignInWindow/Views/SignInWebPageLoader.h"
#include "Modules/SignInWindow/Views/WebAuthenticationFormView.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/ProgressIndicator.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

using Appearance::Color;

namespace {

constexpr int errorLabelMaximumWidth = 337;
constexpr int errorLabelMaximumLines = 4;
// Also fixes the spinner's position, which layoutElements() derives from this height even while
// the taller form is the one in view.
constexpr int webFormHeight = 200;
constexpr int basicFormHeight = 350;

// The product logo ("zuvo-signin"): a blue tile with a white Z, and the name beside it.
QPixmap logo(const QPalette &palette, qreal devicePixelRatio)
{
    const QSize size(148, 48);
    // The bitmap is sized in device pixels, 296 by 96 at a ratio of 2. Setting the ratio before
    // the painter starts lets the drawing below go on in the 148 by 48 units of the logo.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new QPixmap has undefined content, so it must be cleared before anything is drawn with
    // transparency around it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath tile;
    tile.addRoundedRect(QRectF(0, 0, 48, 48), 11, 11);
    painter.fillPath(tile, Appearance::color(Color::jiraBlue, palette));
    painter.setPen(QPen(Qt::white, 5.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // One open line through four corners. The 5.5 wide pen with round ends reaches 2.75 past them,
    // so the strokes span 11.25 to 36.75 and stay inside the 48 wide tile.
    painter.drawPolyline(QPolygonF { QPointF(14, 14), QPointF(34, 14), QPointF(14, 34), QPointF(34, 34) });

    QFont font = Appearance::font(Appearance::FontFace::semibold, 30);
    painter.setFont(font);
    painter.setPen(Appearance::color(Color::textPrimary, palette));
    // The text box starts 12 right of the tile and is 148 - 60 = 88 wide.
    painter.drawText(
        QRectF(60, 0, size.width() - 60, 48), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Zuvo"));
    return pixmap;
}

} // namespace

SignInWindowView::SignInWindowView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SignInView"));

    m_zuvoLogoImageView = new QLabel(this);
    m_zuvoLogoImageView->setObjectName(QStringLiteral("SignInView.logo"));
    m_zuvoLogoImageView->setAccessibleName(QStringLiteral("Zuvo"));

    m_errorMessageTextField = new QLabel(this);
    m_errorMessageTextField->setObjectName(QStringLiteral("SignInView.errorMessageTextField"));
    m_errorMessageTextField->setTextFormat(Qt::PlainText);
    m_errorMessageTextField->setWordWrap(true);
    m_errorMessageTextField->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_errorMessageTextField->setFont(Appearance::font(Appearance::FontFace::regular, 14));
    m_errorMessageTextField->setTextInteractionFlags(Qt::NoTextInteraction);

    m_webAuthenticationFormView = new WebAuthenticationFormView(this);
    m_basicAuthenticationFormView = new BasicAuthenticationFormView(this);
    // Both forms sit on the bottom edge and would overlap, so the view starts with the web form
    // alone.
    m_basicAuthenticationFormView->hide();
    m_progressIndicator = new ProgressIndicator(this);
    m_progressIndicator->setObjectName(QStringLiteral("SignInView.progressIndicator"));
    //% "Signing in"
    m_progressIndicator->setAccessibleName(
        DataKitStrings::localized(QT_TRID_NOOP("SignInWindowView_progressIndicator"), "Signing in"));

    //% "Back"
    m_backButton = new QPushButton(
        DataKitStrings::localized(QT_TRID_NOOP("SignInWindowView_backButton"), "Back"), this);
    m_backButton->setObjectName(QStringLiteral("SignInView.backButton"));
    m_backButton->setAccessibleName(m_backButton->text());

    // Must come after the labels exist. It also gives the logo label its pixmap, from which
    // layoutElements() gets the logo's size.
    setupAppearance();
}

SignInWebPage *SignInWindowView::webPage()
{
    // A failed attempt leaves the pointer null, so the next call tries again and callers have to
    // be ready for null each time.
    if (!m_webPage) {
        m_webPage = SignInWebPageLoader::makePage(this);
        if (!m_webPage)
            return nullptr;
        QWidget *view = m_webPage->view();
        view->setObjectName(QStringLiteral("SignInView.webView"));
        //% "Your site's sign-in page"
        view->setAccessibleName(
            DataKitStrings::localized(QT_TRID_NOOP("SignInWindowView_webView"), "Your site's sign-in page"));
    }
    return m_webPage;
}

QWidget *SignInWindowView::webView()
{
    // This creates the page if there is none yet; hasWebView() answers without that side effect.
    SignInWebPage *page = webPage();
    return page ? page->view() : nullptr;
}

void SignInWindowView::showWebView()
{
    if (QWidget *view = webView()) {
        // A page made just now has missed the earlier layout passes, so it gets its frame here
        // before it is shown.
        view->setGeometry(webViewFrame());
        view->show();
    }
    // A web view made after the button is stacked above it, so the button is brought back to the
    // top.
    m_backButton->raise();
}

void SignInWindowView::removeWebView()
{
    // Tests the pointer instead of calling webView(), which would build a page only to hide it.
    if (m_webPage)
        m_webPage->view()->hide();
}

QRect SignInWindowView::webViewFrame() const
{
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A button at y 10 with
    // height 24 has its bottom at 33, so the web view starts at 33 + 1 + 10 = 44.
    const int top = m_backButton->geometry().bottom() + 1 + 10;
    return QRect(0, top, width(), std::max(0, height() - top));
}

void SignInWindowView::setupConstraints(QObject *)
{
    layoutElements();
}

void SignInWindowView::layoutElements()
{
    const QSize logoSize = m_zuvoLogoImageView->sizeHint();
    m_zuvoLogoImageView->setGeometry(
        (width() - logoSize.width()) / 2, 30, logoSize.width(), logoSize.height());

    // Keeps 20 free on each side until the maximum applies: a 360 wide view gives 320, a 400 wide
    // one gives 337 instead of 360.
    const int errorWidth = std::min(errorLabelMaximumWidth, std::max(0, width() - 40));
    // Four lines of the label's font, measured as the label lays out its text.
    const int maximumHeight
        = m_errorMessageTextField->fontMetrics()
              .boundingRect(QRect(0, 0, errorWidth, 10000), Qt::TextWordWrap, QStringLiteral("X\nX\nX\nX"))
              .height();
    // An empty text takes no height. If four lines measure 68, a text needing 34 gets 34 and one
    // needing 102 gets 68, with the rest cut off at the bottom.
    const int errorHeight = m_errorMessageTextField->text().isEmpty()
        ? 0
        : std::min(maximumHeight, m_errorMessageTextField->heightForWidth(errorWidth));
    m_errorMessageTextField->setGeometry((width() - errorWidth) / 2,
        m_zuvoLogoImageView->geometry().bottom() + 1 + 10, errorWidth, errorHeight);

    m_webAuthenticationFormView->setGeometry(0, height() - webFormHeight, width(), webFormHeight);
    m_basicAuthenticationFormView->setGeometry(0, height() - basicFormHeight, width(), basicFormHeight);

    // Centred on the web form's middle in every state, also while that form is hidden.
    const QSize spinner(16, 16);
    // In a 480 high view the web form covers 280 to 480, so the 16 high spinner starts at 480 -
    // 100 - 8 = 372 and is centred on 380.
    m_progressIndicator->setGeometry((width() - spinner.width()) / 2,
        height() - webFormHeight / 2 - spinner.height() / 2, spinner.width(), spinner.height());

    // Must be placed before the web view, because webViewFrame() reads the button's geometry.
    m_backButton->setGeometry(QRect(QPoint(10, 10), m_backButton->sizeHint()));
    if (m_webPage)
        m_webPage->view()->setGeometry(webViewFrame());
}

void SignInWindowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutElements();
}

void SignInWindowView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Appearance::color(Color::appWhite, palette()));
}

void SignInWindowView::setupAppearance()
{
    m_zuvoLogoImageView->setPixmap(logo(palette(), devicePixelRatioF()));
    // Starts from the label's own palette so that only the text colour changes.
    QPalette error = m_errorMessageTextField->palette();
    // The system's red, in its light and dark form.
    error.setColor(
        QPalette::WindowText, Appearance::isDark(palette()) ? QColor(255, 69, 58) : QColor(255, 59, 48));
    m_errorMessageTextField->setPalette(error);
}

void SignInWindowView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        setupAppearance();
}
