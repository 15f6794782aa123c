/*
 * Shows one pull request as a row: a title that is cut when space runs short, the status in bold,
 * a button that opens the web page, and a separator line below. The constructor builds the row
 * empty, configure fills it, and a click on the button checks the stored address before opening
 * it. Colours are derived from the widget's palette and set again whenever that changes.
 */
#include "Modules/PullRequests/Views/PullRequestView.h"

#include "Modules/PullRequests/PullRequest.h"
#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"
#include "UI/ZuvoWebView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

namespace {

// A one-line label that gives up width first and cuts its text at the end with an
// ellipsis; text() keeps the whole text.
class ElidingLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    // QLabel would ask for the width of its whole text; a minimum of 0 lets the layout shrink the
    // label below that, while the height stays QLabel's.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    // Replaces QLabel's painting altogether, so the pen, font and alignment have to be taken from
    // the label by hand. The text is cut anew at each paint to fit the current width.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(foregroundRole()));
        painter.setFont(font());
        painter.drawText(contentsRect(), int(alignment()),
            fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()));
    }
};

} // namespace

PullRequestView::PullRequestView(QWidget *parent)
    : QWidget(parent)
    , m_titleTextField(new ElidingLabel(this))
    , m_statusTextField(new QLabel(this))
    //% "View Online"
    , m_viewOnlineButton(
          new QPushButton(localized(QT_TRID_NOOP("PullRequestView_viewOnline"), "View Online"), this))
    , m_separatorView(new QWidget(this))
{
    setObjectName(u"PullRequestView"_s);
    m_titleTextField->setTextFormat(Qt::PlainText);
    m_titleTextField->setFont(Appearance::systemFont(14));
    m_titleTextField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Ignored makes the layout disregard the width of the text, so a long title cannot widen the
    // row.
    m_titleTextField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The status comes from the site; as plain text, any markup in it is shown literally and not
    // interpreted.
    m_statusTextField->setTextFormat(Qt::PlainText);
    QFont bold = Appearance::systemFont(14);
    bold.setBold(true);
    m_statusTextField->setFont(bold);
    // Status and button keep the width they ask for, which leaves the title as the only part that
    // gives way.
    m_statusTextField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_viewOnlineButton->setObjectName(u"PullRequestsView.viewOnlineButton"_s);
    m_viewOnlineButton->setAccessibleName(m_viewOnlineButton->text());
    m_viewOnlineButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_separatorView->setFixedHeight(1);
    // A plain widget does not paint its background by itself; this fills it with the palette's
    // Window colour, which applyColors sets to the border colour.
    m_separatorView->setAutoFillBackground(true);
    // A hidden line keeps its place, so that every row is as high.
    QSizePolicy separatorPolicy = m_separatorView->sizePolicy();
    separatorPolicy.setRetainSizeWhenHidden(true);
    m_separatorView->setSizePolicy(separatorPolicy);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *line = new QHBoxLayout;
    line->setSpacing(25);
    line->addWidget(m_titleTextField, 1);
    line->addWidget(m_statusTextField);
    line->addWidget(m_viewOnlineButton);
    layout->addLayout(line);
    layout->addWidget(m_separatorView);
    connect(m_viewOnlineButton, &QPushButton::clicked, this, &PullRequestView::viewOnlineAction);
    // Needed here because changeEvent reports only later palette changes, not the palette the row
    // starts with.
    applyColors();
}

// Accepts only an absolute http or https address with a host. A text without a scheme is relative
// and gives nullopt, and so does an ftp address, which passes the host check but fails on its
// scheme.
std::optional<QUrl> PullRequestView::webURL(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.isRelative() || url.host().isEmpty()
        || (scheme != u"http"_s && scheme != u"https"_s))
        return std::nullopt;
    return url;
}

// Can be called again to show another pull request, as it replaces every text and the address. An
// id "12" with the name "Fix login" gives the title "12 - Fix login". The address is kept as it
// came and checked only on a click.
void PullRequestView::configure(const PullRequest &pullRequest)
{
    m_titleTextField->setText(pullRequest.id + u" - "_s + pullRequest.name);
    // The whole title, as text: a tooltip would read markup in it.
    m_titleTextField->setToolTip(u"<p>"_s + m_titleTextField->text().toHtmlEscaped() + u"</p>"_s);
    m_statusTextField->setText(pullRequest.status);
    m_pullRequestURLString = pullRequest.url;
}

// Before configure has run there is no address, and a click does nothing, just as with an address
// that webURL refuses.
void PullRequestView::viewOnlineAction()
{
    // Only a web page is opened, never another kind of address the answer might name.
    if (const auto url = m_pullRequestURLString ? webURL(*m_pullRequestURLString) : std::nullopt)
        ZuvoWebView::openLink(*url, this);
}

// Setting the children's palettes in applyColors sends the change event to them and not to this
// widget, so this does not call itself in a loop.
void PullRequestView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

// Each child's palette is copied and changed in one role only, leaving its other colours alone.
// The labels draw their text with WindowText, while the separator is filled with Window.
void PullRequestView::applyColors()
{
    const QPalette &colours = palette();
    QPalette title = m_titleTextField->palette();
    title.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textPrimary, colours));
    m_titleTextField->setPalette(title);
    QPalette status = m_statusTextField->palette();
    status.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, colours));
    m_statusTextField->setPalette(status);
    QPalette separator = m_separatorView->palette();
    separator.setColor(QPalette::Window, Appearance::color(Appearance::Color::border, colours));
    m_separatorView->setPalette(separator);
}
