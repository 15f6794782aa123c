/*
 * Drives a ZuvoWebView through its public calls and checks what its text document, its signals,
 * the link opener and the image session show afterwards. The fixture chains the objects: the view
 * asks the loader for images, and the loader works from a session that records its requests and
 * from an account on site.test. Image answers, alerts and stall measurements come through the
 * event loop, so tests wait for them with QTRY macros or qWait, while page text and height are
 * read directly after setPage(). The tests of hostile pages use the watches of PageWatch.h to see
 * file access and pauses from outside the view.
 */
#include "Accounts/AccountManager.h"
#include "../NetworkKit/HandAnsweringServer.h"
#include "PageWatch.h"
#include "Testing/InMemoryKeychainStore.h"
#include "UI/ExternalLink.h"
#include "UI/ImageLoader.h"
#include "UI/ZuvoWebView.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QToolTip>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// GoogleTest builds a new fixture for each test, so the requests, the cached images and the page
// of one test don't reach the next.
class ZuvoWebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host name site.test is what the tests below rely on: an image there counts as the
        // site's own and is requested with this account's basic credentials, an image on another
        // host without them.
        CurrentAccountValues site;
        site.hostname = u"site.test"_s;
        site.username = u"ann"_s;
        site.password = u"secret"_s;
        site.accountType = AccountType::server;
        site.authenticationType = AuthenticationType::basic;
        accounts->setCurrentAccountValues(site);
        view.setImageLoader(&loader);
        view.setScrollEnabled(false);
        // The height of the content depends on the width the text wraps at. A test that compares
        // heights with a second view has to give that view the same size.
        view.resize(300, 100);
        view.show();
    }

    // The order of these members matters. The loader's initialiser uses the session and the
    // accounts, so they come first; the view holds a plain pointer to the loader, so it comes last
    // and is destroyed first.
    std::shared_ptr<ImageSession> session = std::make_shared<ImageSession>();
    std::shared_ptr<AccountManager> accounts =
        std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    ImageLoader loader{session, accounts};
    ZuvoWebView view;
};

// The sizes of the images the page shows, as the document has them.
QList<QSize> shownImages(ZuvoWebView &view)
{
    QList<QSize> sizes;
    QTextDocument *document = view.document();
    // Goes through the blocks of the whole document, those inside table cells included, and
    // through the fragments of each. Only images placed in the text are found: a background image
    // belongs to a format and is no fragment.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            // The resource is looked up by the name the page gives the image, not by a resolved
            // address. An image that has no picture still adds an entry: the variant then gives a
            // null pixmap, whose size is 0 by 0.
            const QVariant image = document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            sizes.append(image.userType() == QMetaType::QImage ? image.value<QImage>().size() : image.value<QPixmap>().size());
        }
    }
    return sizes;
}

TEST_F(ZuvoWebViewTest, reportsTheHeightOfItsContent)
{
    // The spy starts after SetUp() has shown the view, so the counts below come from the setPage()
    // calls alone.
    QSignalSpy updated(&view, &ZuvoWebView::didUpdateContentHeight);
    view.setPage(u"<p>One</p><p>Two</p><p>Three</p>"_s);
    ASSERT_EQ(updated.count(), 1) << "told at once, before the row is measured";
    ASSERT_TRUE(view.intrinsicContentHeight().has_value());
    const qreal threeLines = *view.intrinsicContentHeight();

    // Three paragraphs shrink to one, so the height changes and the count goes from 1 to 2. The
    // next page is again a single short line, so its height is equal and the count stays at 2.
    view.setPage(u"<p>One line</p>"_s);
    EXPECT_EQ(updated.count(), 2);
    EXPECT_LT(*view.intrinsicContentHeight(), threeLines);
    view.setPage(u"<p>Another line</p>"_s);
    EXPECT_EQ(updated.count(), 2) << "the same height is not told again";
    // The hint is a whole number and the height a qreal; the conversion cuts the fraction off, so
    // 41.6 would have to give 41.
    EXPECT_EQ(view.sizeHint().height(), int(*view.intrinsicContentHeight()));

    view.setIntrinsicContentHeight(250);
    EXPECT_EQ(view.sizeHint().height(), 250);
}

// A long page shown continued: each page added after the others reads and lays out as the
// one page of all of them would, paragraph formats, lists, code and margins included, and
// again so once the palette changes.
TEST_F(ZuvoWebViewTest, aPageAddedInPartsIsTheOnePageOfAllParts)
{
    // Builds a complete HTML document for the persons from `from` up to, not including, `to`. The
    // remainder of i by 3 picks the body: 0 a paragraph and a list, 1 a heading and preformatted
    // code, 2 plain text.
    const auto page = [](int from, int to) {
        QString body;
        for (int i = from; i < to; ++i)
            body += u"<div style=\"margin-bottom: 18px\"><p style=\"text-indent: 10px\"><b>Person %1</b> "
                    u"<span style=\"color: gray\">today</span></p><div style=\"margin-left: 40px\">%2</div></div>"_s.arg(i).arg(
                        i % 3 == 0 ? u"<p>Text %1</p><ul><li>one</li><li>two</li></ul>"_s.arg(i)
                                   : i % 3 == 1 ? u"<h3>Heading</h3><pre>code %1\nmore</pre>"_s.arg(i) : u"plain %1"_s.arg(i));
        return u"<html><body>"_s + body + u"</body></html>"_s;
    };
    ZuvoWebView whole;
    whole.setScrollEnabled(false);
    whole.resize(300, 100);
    whole.show();
    whole.setPage(page(0, 20));
    // The cuts are placed where formats could leak from one part into the next: person 3 ends the
    // first part with a list (3 % 3 is 0), and person 4, alone in the second, ends it with a code
    // block (4 % 3 is 1). Person 5 then starts the third with plain text.
    view.setPage({ page(0, 4) }, {}, ZuvoWebView::Parts::continued);
    view.appendToPage({ page(4, 5) });
    view.appendToPage({ page(5, 20) });
    // With a part still waiting, the view would hold less than the whole page and the comparisons
    // below would fail for that reason alone.
    EXPECT_FALSE(view.hasPartWaiting());
    // toHtml() writes out the block and character formats too, so this catches a wrong margin or
    // indent at a seam that toPlainText() would miss.
    EXPECT_EQ(view.document()->toHtml(), whole.document()->toHtml());
    EXPECT_EQ(view.intrinsicContentHeight(), whole.intrinsicContentHeight());
    EXPECT_EQ(view.toPlainText(), whole.toPlainText());

    QPalette dark = view.palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, Qt::white);
    // Kept to prove that the palette reached the document. Without a changed style sheet, the
    // comparisons after it would only repeat those made in the light palette.
    const QString lightSheet = view.document()->defaultStyleSheet();
    view.setPalette(dark);
    whole.setPalette(dark);
    ASSERT_NE(view.document()->defaultStyleSheet(), lightSheet) << "the page is read again in the dark palette";
    EXPECT_EQ(view.document()->toHtml(), whole.document()->toHtml());
    EXPECT_EQ(view.toPlainText(), whole.toPlainText());
}

// The columns of a table (as a site renders one in a description) keep a space between them.
TEST_F(ZuvoWebViewTest, tableCellsHaveRoomOnTheirSides)
{
    view.setPage(u"<table><tr><th>Sync</th><th>Time</th></tr><tr><td>incremental</td><td>a second</td></tr></table>"_s);
    QTextTable *table = nullptr;
    // A table is a child frame of the root frame. The cast gives null for other kinds of frame, so
    // the loop stops at the first real table.
    for (QTextFrame *frame : view.document()->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable *>(frame)))
            break;
    ASSERT_NE(table, nullptr);
    // Checks the header row and the data row. The gap between the columns is the right padding of
    // the first cell plus the left padding of the second, so 4 and 4 pass as well as 0 and 8.
    for (int row = 0; row < 2; ++row) {
        const QTextTableCellFormat cell = table->cellAt(row, 1).format().toTableCellFormat();
        EXPECT_GE(cell.leftPadding() + table->cellAt(row, 0).format().toTableCellFormat().rightPadding(), 8) << row;
    }
}

TEST_F(ZuvoWebViewTest, linksGoToTheSystemOpenerOnlyOverHTTP)
{
    // The schemes that must be refused are listed as well, so that one handed on by mistake can
    // turn up in `opened` instead of going unnoticed.
    UrlRecorder opener({u"https"_s, u"http"_s, u"file"_s, u"mailto"_s, u"javascript"_s});
    EXPECT_TRUE(ZuvoWebView::openLink(QUrl(u"https://site.test/browse/ZU-1"_s)));
    EXPECT_TRUE(ZuvoWebView::openLink(QUrl(u"http://example.org/"_s)));
    EXPECT_FALSE(ZuvoWebView::openLink(QUrl(u"file:///etc/passwd"_s)));
    EXPECT_FALSE(ZuvoWebView::openLink(QUrl(u"javascript:alert(1)"_s)));
    EXPECT_FALSE(ZuvoWebView::openLink(QUrl(u"mailto:ann@site.test"_s)));
    EXPECT_EQ(opener.opened, (QList<QUrl>{QUrl(u"https://site.test/browse/ZU-1"_s), QUrl(u"http://example.org/"_s)}));

    // A click on a link in the page goes the same way and never navigates the view.
    view.setPage(u"<a href=\"file:///etc/passwd\">local</a> <a href=\"https://site.test/x\">site</a>"_s);
    // The signal is emitted directly, which tests what the view does with a clicked address
    // without depending on where the link was laid out.
    emit view.anchorClicked(QUrl(u"file:///etc/passwd"_s));
    emit view.anchorClicked(QUrl(u"https://site.test/x"_s));
    // Two addresses were opened above and the https link adds the third; the file link adds none.
    EXPECT_EQ(opener.opened.size(), 3);
    EXPECT_EQ(opener.opened.last(), QUrl(u"https://site.test/x"_s));
    EXPECT_TRUE(view.source().isEmpty());
}

// A link in a page that nothing on the computer opens is told on the page's window, with
// where it leads; a click is never lost without a word.
TEST_F(ZuvoWebViewTest, aLinkNothingOpensIsToldOnItsWindow)
{
    QList<QUrl> handed;
    // Returning false stands for a system where no program takes the address. The lambda refers to
    // the local list `handed`.
    ExternalLink::setOpener([&](const QUrl &url) {
        handed.append(url);
        return false;
    });
    QWidget window;
    auto *page = new ZuvoWebView(&window);
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    page->setPage(u"<a href=\"https://site.test/browse/ZU-7\">ZU-7</a>"_s);
    emit page->anchorClicked(QUrl(u"https://site.test/browse/ZU-7"_s));
    EXPECT_EQ(handed, QList<QUrl>{QUrl(u"https://site.test/browse/ZU-7"_s)});
    QMessageBox *alert = nullptr;
    // The alert may appear only after the event loop has run, so it is searched for again for up
    // to two seconds. The search is among the children of `window`, which also proves that the
    // alert belongs to the page's window.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (alert = window.findChild<QMessageBox *>(u"ExternalLink.notOpenedAlert"_s)) != nullptr; }, 2000));
    if (alert) {
        EXPECT_TRUE(alert->informativeText().contains(u"https://site.test/browse/ZU-7"_s));
    }
    // Takes the opener out again, because it refers to `handed`, which ends with this test.
    ExternalLink::setOpener({});
}

// Where a link leads shows under the pointer before the click, whatever its text says; a
// link relative to the site opens on the site.
TEST_F(ZuvoWebViewTest, aLinkNamesItsTargetAndOpensResolvedAgainstTheSite)
{
    UrlRecorder opener({u"https"_s, u"http"_s});
    view.resize(500, 200);
    view.setPage(u"<p><a href=\"https://evil.example/login\">https://site.test/browse/ZU-1</a></p>"
                 "<p><a href=\"/browse/ZU-2\">ZU-2</a></p><p><a href=\"#notes\">notes</a></p>"_s,
                 QUrl(u"https://site.test/"_s));
    // Finds the text and gives a point in the view's viewport. The cursor is moved one character
    // into the match, so that the point lies within the link and not on its edge, where a hit
    // could go either way.
    const auto pointAt = [&](const QString &text) {
        QTextCursor found = view.document()->find(text);
        found.setPosition(found.selectionStart() + 1);
        return view.cursorRect(found).center();
    };
    // Sends the help event straight to the viewport, as if the pointer had rested there, which
    // avoids waiting for the hover delay.
    const auto tooltipAt = [&](const QPoint &point) {
        QHelpEvent help(QEvent::ToolTip, point, view.viewport()->mapToGlobal(point));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    struct Case
    {
        const char *name;
        QString text;
        QString target; // empty: nothing opens
    };
    const Case cases[] = {
        {"a text that shows another address", u"browse/ZU-1"_s, u"https://evil.example/login"_s},
        {"a path of the site", u"ZU-2"_s, u"https://site.test/browse/ZU-2"_s},
        {"a place in the page", u"notes"_s, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint point = pointAt(c.text);
        EXPECT_EQ(tooltipAt(point).toStdString(), c.target.toStdString());
        // Emptied for each case, so that the comparison after the click covers this click alone.
        opener.opened.clear();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
        EXPECT_EQ(opener.opened, c.target.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(c.target)});
        QToolTip::hideText();
    }
    EXPECT_TRUE(tooltipAt(QPoint(450, 150)).isEmpty()) << "no link, no tooltip";
}

TEST_F(ZuvoWebViewTest, imagesLoadOverHTTPWithCredentialsOnlyForTheSite)
{
    QSignalSpy updated(&view, &ZuvoWebView::didUpdateContentHeight);
    view.setPage(u"<p>Text</p><img src=\"/secure/attachment/1/a.png\"><img src=\"https://cdn.other.test/b.png\">"
                 "<img src=\"file:///etc/hosts\"><img src=\"qrc:/icon.png\">"_s,
                 QUrl(u"https://site.test/"_s));
    // Read before the event loop runs again. The loader answers later, so this is the height of
    // the page without its images.
    const qreal before = view.intrinsicContentHeight().value_or(0);
    const qsizetype toldBefore = updated.count();
    // The document keeps the image under the address as written in the page, so it is looked up by
    // the relative path and not by the full one.
    QTRY_COMPARE(view.document()->resource(QTextDocument::ImageResource, QUrl(u"/secure/attachment/1/a.png"_s))
                     .value<QImage>().size(),
                 QSize(40, 20));

    // Of the four images only the two web addresses count. It is an ASSERT because the two at()
    // calls below need both entries.
    ASSERT_EQ(session->requests.size(), 2) << "the file and resource addresses are never asked for";
    const URLRequest &own = session->requests.at(0);
    const URLRequest &foreign = session->requests.at(1);
    EXPECT_EQ(own.url, QUrl(u"https://site.test/secure/attachment/1/a.png"_s));
    EXPECT_TRUE(own.value("Authorization").has_value()) << "the site's own images are signed";
    EXPECT_EQ(foreign.url.host(), u"cdn.other.test"_s);
    EXPECT_FALSE(foreign.value("Authorization").has_value()) << "no credentials for another host";
    EXPECT_FALSE(foreign.value("Cookie").has_value());

    // Waits separately from the image itself, since the resource can be in place before the new
    // height is.
    QTRY_VERIFY(view.intrinsicContentHeight().value_or(0) > before);
    EXPECT_GT(updated.count(), toldBefore) << "the page grew by its images";
}

// Hostile pages in the real view: what they name on the local disk (files in any spelling, a
// FIFO, a device, the working folder), style sheets, data: images. None of it is opened or
// read, nothing waits, and only a web address on the site is asked for, of the site.
TEST_F(ZuvoWebViewTest, aPageReadsNoLocalFileAndWaitsForNone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString dir = folder.path();
    // The odd size of 37 by 23 marks this image. The session's pictures are 40 by 20, so a 37 by
    // 23 image in the page can only have come from the disk or the data: address.
    const QByteArray localImage = ImageSession::png({37, 23}, Qt::blue);
    for (const QString &name : {u"secret.png"_s, u"style.css"_s}) {
        QFile file(dir + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.endsWith(u".css"_s) ? QByteArray("p { color: red; }") : localImage);
    }
    // Opening a FIFO to read blocks until a writer comes, so a page that made the view read it
    // would freeze the window.
    const QString fifo = dir + u"/pipe"_s;
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Set up after the files are written, so that the test's own opening of them isn't reported.
    FileAccessWatch files;
    for (const QString &name : {u"secret.png"_s, u"style.css"_s, u"pipe"_s})
        ASSERT_TRUE(files.watch(dir + u'/' + name)) << name.toStdString();
    // Holds a reader for 1500 ms by default, longer than the 1000 ms allowed below, so a blocked
    // read also fails the check of the pause. Being declared after the folder, it joins its thread
    // before the folder is removed.
    FifoReaderWatch fifoReaders(fifo);
    // A relative address on no site would be looked for in the working folder.
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(dir);

    // Carries the bytes of the same 37 by 23 image, so one size check covers both the file and the
    // data: address.
    const QString dataImage = u"data:image/png;base64,"_s + QString::fromLatin1(localImage.toBase64());
    const QUrl site(u"https://site.test/"_s);
    struct Case
    {
        const char *name;
        QString html;
        QUrl base;
        QStringList asked; // of the site
    };
    const Case cases[] = {
        {"a file image", u"<img src=\"file://%1/secret.png\">"_s, {}, {}},
        {"FILE in capitals", u"<img src=\"FiLe://%1/secret.png\">"_s, site, {}},
        {"an absolute path with no site", u"<img src=\"%1/secret.png\">"_s, {}, {}},
        {"an absolute path is the site's", u"<img src=\"%1/secret.png\">"_s, site, {u"https://site.test%1/secret.png"_s}},
        {"a relative path with no site", u"<p>x</p><img src=\"secret.png\">"_s, {}, {}},
        {"a linked style sheet", u"<html><head><link rel=\"stylesheet\" href=\"file://%1/style.css\"></head>"
                                 "<body><p>x</p></body></html>"_s, site, {}},
        {"an imported style sheet", u"<style>@import url(\"%1/style.css\");</style><p>x</p>"_s, {}, {}},
        {"a style sheet and an image of one address",
            u"<style>@import url(%1/secret.png);</style><img src=\"%1/secret.png\">"_s, {}, {}},
        {"a table's background", u"<table background=\"file://%1/secret.png\"><tr><td>x</td></tr></table>"_s, site, {}},
        {"a background image", u"<p style=\"background-image: url(file://%1/secret.png)\">x</p>"_s, site, {}},
        {"a data image", u"<img src=\"%2\">"_s, site, {}},
        {"the endless device", u"<img src=\"file:///dev/zero\"><img src=\"/dev/zero\">"_s, {}, {}},
        {"a FIFO", u"<img src=\"file://%1/pipe\"><img src=\"%1/pipe\">"_s, {}, {}},
        {"a FIFO as a style sheet", u"<style>@import url(\"%1/pipe\");</style><p>x</p>"_s, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session->requests.clear();
        // Uses replace() because arg() fills the lowest placeholder present: in the data image's
        // page, which has only %2, it would put the folder there.
        const QString html = QString(c.html).replace(u"%1"_s, dir).replace(u"%2"_s, dataImage);
        LongestPause pause;
        // The page is set from a timer, so the work happens inside the event loop while
        // LongestPause is measuring. The captured locals stay alive through the qWait() that
        // follows.
        QTimer::singleShot(0, &view, [&] { view.setPage(html, c.base); });
        QTest::qWait(150);
        EXPECT_LT(pause.milliseconds(), 1000) << "the event loop waited";
        // touched() empties the queue of events, so each case sees only its own. Joining the paths
        // makes a failure print which files were opened.
        EXPECT_EQ(files.touched().join(u' ').toStdString(), "") << "a local file was opened";
        EXPECT_EQ(fifoReaders.readers(), 0);
        for (const QSize &shown : shownImages(view))
            EXPECT_NE(shown, QSize(37, 23)) << "the local or data: image is shown";
        QStringList asked;
        for (const URLRequest &request : std::as_const(session->requests))
            asked.append(request.url.toString());
        QStringList expected;
        for (const QString &address : c.asked)
            expected.append(QString(address).replace(u"%1"_s, dir));
        EXPECT_EQ(asked.join(u' ').toStdString(), expected.join(u' ').toStdString());
    }
    // The working folder belongs to the whole process and `dir` is deleted at the end of this
    // test, so later tests need the old one back.
    QDir::setCurrent(workingFolder);
}

// Small pages that the text view would take minutes to lay out, and a very large one, show
// without stalling the window: the longest pause of the event loop stays short (the bound
// is generous: these pages stalled it for seconds to minutes), memory within a few times the
// page, and the rest of a large page is a click away.
TEST_F(ZuvoWebViewTest, aHostilePageShowsWithoutStallingTheWindow)
{
    view.resize(600, 400);
    const QString paragraph = u"<p>A line of a pasted log, long enough to wrap once or twice in the pane: "
                              "2026-12-01 10:00:00 INFO sync.board the board's issues were read in 41 ms.</p>"_s;
    struct Case
    {
        const char *name;
        QString page;
    };
    // The 50 MB page must stay last, because the code after the loop goes on with the page the
    // view then shows. The third page repeats a pair of elements 50,000 times, which makes the
    // 100,000.
    const Case cases[] = {
        {"24 nested tables", u"<table><tr><td>x"_s.repeated(24) + u"</td></tr></table>"_s.repeated(24)},
        {"20 nested tables beside cells", u"<table><tr><td>a</td><td>b<table><tr><td>x"_s.repeated(20)
                                              + u"</td></tr></table></td></tr></table>"_s.repeated(20)},
        {"100,000 nested elements", u"<div><b>x"_s.repeated(50000) + u"</b></div>"_s.repeated(50000)},
        {"a 50 MB description", paragraph.repeated(50 * 1024 * 1024 / paragraph.size())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken after the pages were built, so the page's own string isn't counted as growth.
        const qint64 residentBefore = residentBytes();
        LongestPause pause;
        QTimer::singleShot(0, &view, [&] { view.setPage(c.page, QUrl(u"https://site.test/"_s)); });
        QTest::qWait(100);
        EXPECT_LT(pause.milliseconds(), 1500) << "the window stalled";
        // A QString takes two bytes a character, so the limit is three times the page's size in
        // memory: just under 300 MB for the large page. The nested elements come to 950,000
        // characters, or 5.7 MB by that rule, so the floor of 64 MB applies to them and to the
        // tables.
        EXPECT_LT(residentBytes() - residentBefore, std::max<qint64>(3 * c.page.size() * 2, 64 * 1024 * 1024))
            << "grew by " << residentBytes() - residentBefore;
        EXPECT_TRUE(view.toPlainText().contains(u'x') || view.toPlainText().contains(u"pasted log"_s));
    }

    // The next part of the large page, and back.
    const QString shownFirst = view.toPlainText();
    const QString next = u"Next part of the page"_s;
    // The link to the next part has to be the last text of the first part; the click below depends
    // on finding it.
    ASSERT_TRUE(shownFirst.endsWith(next)) << shownFirst.right(40).toStdString();
    LongestPause pause;
    QTextCursor link = view.document()->find(next);
    // Two characters into the link's text, so that the click lands on the link itself.
    link.setPosition(link.selectionStart() + 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect(link).center());
    QTest::qWait(50);
    // Parts are counted from 0, so this is the second one.
    EXPECT_EQ(view.partIndex(), 1);
    EXPECT_TRUE(view.toPlainText().startsWith(u"Previous part of the page"_s));
    EXPECT_TRUE(view.toPlainText().contains(u"pasted log"_s));
    // Going back must give exactly the text shown at first, its link included.
    view.showPart(0);
    EXPECT_EQ(view.toPlainText(), shownFirst);
    EXPECT_LT(pause.milliseconds(), 1500);
}

// A large page shown continued: a part at a time, as the parts are asked for, with no links
// between them; a page added after it follows its last part.
TEST_F(ZuvoWebViewTest, aLargePageShownContinuedAddsItsPartsOneAfterAnother)
{
    const QString paragraph = u"<p>A line of a pasted log, long enough to wrap once or twice in the pane: "
                              "2026-12-01 10:00:00 INFO sync.board the board's issues were read in 41 ms.</p>"_s;
    view.setPage({ u"<html><body>"_s + paragraph.repeated(3000) + u"</body></html>"_s }, {}, ZuvoWebView::Parts::continued);
    // The length of the first part alone, taken before anything is added, as the measure for the
    // growth checked below.
    const qsizetype firstPart = view.toPlainText().size();
    EXPECT_FALSE(view.toPlainText().contains(u"part of the page"_s)) << "no links";
    // Without a waiting part, neither the order of the appended page nor the loop below would be
    // tested.
    ASSERT_TRUE(view.hasPartWaiting());
    view.appendToPage({ u"<html><body><p>The page after it</p></body></html>"_s });
    EXPECT_FALSE(view.toPlainText().contains(u"The page after it"_s)) << "after the parts that wait";
    LongestPause pause;
    int added = 0;
    // Each call adds the next waiting part and returns false once there is none. The test doesn't
    // run the event loop here, so the timer of `pause` has no chance to tick, and milliseconds()
    // gives the time of all the calls together, not of the slowest one.
    while (view.appendNextPart())
        ++added;
    EXPECT_GE(added, 5);
    EXPECT_LT(pause.milliseconds(), 5000);
    EXPECT_GT(view.toPlainText().size(), 4 * firstPart);
    EXPECT_TRUE(view.toPlainText().endsWith(u"The page after it"_s));
    // Each paragraph has these words once, so 3000 means that none was lost, doubled or cut
    // through them where the parts meet.
    EXPECT_EQ(view.toPlainText().count(u"pasted log"_s), 3000);
    EXPECT_FALSE(view.hasPartWaiting());
}

TEST_F(ZuvoWebViewTest, theLoaderRefusesWhatIsNoHTTPAndCachesWhatItGot)
{
    QImage got;
    // Tells an answer from no answer. `got` starts out null, so a null image alone wouldn't show
    // that the callback had run.
    bool answered = false;
    loader.load(QUrl(u"file:///etc/hosts"_s), &view, [&](const QImage &image) {
        got = image;
        answered = true;
    });
    EXPECT_FALSE(answered) << "answers come later, never inside load()";
    QTRY_VERIFY(answered);
    EXPECT_TRUE(got.isNull());
    EXPECT_TRUE(session->requests.isEmpty());

    answered = false;
    loader.load(QUrl(u"https://site.test/a.png"_s), &view, [&](const QImage &image) {
        got = image;
        answered = true;
    });
    QTRY_VERIFY(answered);
    EXPECT_EQ(got.size(), QSize(40, 20));
    EXPECT_FALSE(loader.cached(QUrl(u"https://site.test/a.png"_s)).isNull());

    // From here the session answers with an error. The address that follows hasn't been loaded
    // before, so a cached image can't stand in for the answer.
    session->status = 404;
    answered = false;
    loader.load(QUrl(u"https://site.test/missing.png"_s), &view, [&](const QImage &image) {
        got = image;
        answered = true;
    });
    QTRY_VERIFY(answered);
    // `got` still held the 40 by 20 image of the load before, so null here shows that the callback
    // was given a null image.
    EXPECT_TRUE(got.isNull()) << "a refused answer is no image";
}

} // namespace
