#include "Accounts/AccountManager.h"
#include "Testing/InMemoryKeychainStore.h"
#include "UI/ImageLoader.h"
#include "UI/ZuvoWebView.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace Qt::StringLiterals;

namespace {

class ZuvoWebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CurrentAccountValues site;
        site.hostname = u"site.test"_s;
        site.username = u"ann"_s;
        site.password = u"secret"_s;
        site.accountType = AccountType::server;
        site.authenticationType = AuthenticationType::basic;
        accounts->setCurrentAccountValues(site);
        view.setImageLoader(&loader);
        view.setScrollEnabled(false);
        view.resize(300, 100);
        view.show();
    }

    std::shared_ptr<ImageSession> session = std::make_shared<ImageSession>();
    std::shared_ptr<AccountManager> accounts =
        std::make_shared<AccountManager>(std::make_shared<InMemoryKeychainStore>());
    ImageLoader loader{session, accounts};
    ZuvoWebView view;
};

TEST_F(ZuvoWebViewTest, reportsTheHeightOfItsContent)
{
    QSignalSpy updated(&view, &ZuvoWebView::didUpdateContentHeight);
    view.setPage(u"<p>One</p><p>Two</p><p>Three</p>"_s);
    ASSERT_EQ(updated.count(), 1) << "told at once, before the row is measured";
    ASSERT_TRUE(view.intrinsicContentHeight().has_value());
    const qreal threeLines = *view.intrinsicContentHeight();

    view.setPage(u"<p>One line</p>"_s);
    EXPECT_EQ(updated.count(), 2);
    EXPECT_LT(*view.intrinsicContentHeight(), threeLines);
    view.setPage(u"<p>Another line</p>"_s);
    EXPECT_EQ(updated.count(), 2) << "the same height is not told again";
    EXPECT_EQ(view.sizeHint().height(), int(*view.intrinsicContentHeight()));

    view.setIntrinsicContentHeight(250);
    EXPECT_EQ(view.sizeHint().height(), 250);
}

// The columns of a table (as a site renders one in a description) keep a space between them.
TEST_F(ZuvoWebViewTest, tableCellsHaveRoomOnTheirSides)
{
    view.setPage(u"<table><tr><th>Sync</th><th>Time</th></tr><tr><td>incremental</td><td>a second</td></tr></table>"_s);
    QTextTable *table = nullptr;
    for (QTextFrame *frame : view.document()->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable *>(frame)))
            break;
    ASSERT_NE(table, nullptr);
    for (int row = 0; row < 2; ++row) {
        const QTextTableCellFormat cell = table->cellAt(row, 1).format().toTableCellFormat();
        EXPECT_GE(cell.leftPadding() + table->cellAt(row, 0).format().toTableCellFormat().rightPadding(), 8) << row;
    }
}

TEST_F(ZuvoWebViewTest, linksGoToTheSystemOpenerOnlyOverHTTP)
{
    UrlRecorder opener({u"https"_s, u"http"_s, u"file"_s, u"mailto"_s, u"javascript"_s});
    EXPECT_TRUE(ZuvoWebView::openLink(QUrl(u"https://site.test/browse/ZU-1"_s)));
    EXPECT_TRUE(ZuvoWebView::openLink(QUrl(u"http://example.org/"_s)));
    EXPECT_FALSE(ZuvoWebView::openLink(QUrl(u"file:///etc/passwd"_s)));
    EXPECT_FALSE(ZuvoWebView::openLink(QUrl(u"javascript:alert(1)"_s)));
    EXPECT_FALSE(ZuvoWebView::openLink(QUrl(u"mailto:ann@site.test"_s)));
    EXPECT_EQ(opener.opened, (QList<QUrl>{QUrl(u"https://site.test/browse/ZU-1"_s), QUrl(u"http://example.org/"_s)}));

    // A click on a link in the page goes the same way and never navigates the view.
    view.setPage(u"<a href=\"file:///etc/passwd\">local</a> <a href=\"https://site.test/x\">site</a>"_s);
    emit view.anchorClicked(QUrl(u"file:///etc/passwd"_s));
    emit view.anchorClicked(QUrl(u"https://site.test/x"_s));
    EXPECT_EQ(opener.opened.size(), 3);
    EXPECT_EQ(opener.opened.last(), QUrl(u"https://site.test/x"_s));
    EXPECT_TRUE(view.source().isEmpty());
}

TEST_F(ZuvoWebViewTest, imagesLoadOverHTTPWithCredentialsOnlyForTheSite)
{
    QSignalSpy updated(&view, &ZuvoWebView::didUpdateContentHeight);
    view.setPage(u"<p>Text</p><img src=\"/secure/attachment/1/a.png\"><img src=\"https://cdn.other.test/b.png\">"
                 "<img src=\"file:///etc/hosts\"><img src=\"qrc:/icon.png\">"_s,
                 QUrl(u"https://site.test/"_s));
    QApplication::processEvents();
    const qreal before = view.intrinsicContentHeight().value_or(0);
    QTRY_COMPARE(view.document()->resource(QTextDocument::ImageResource, QUrl(u"/secure/attachment/1/a.png"_s)).isNull(),
                 false);

    ASSERT_EQ(session->requests.size(), 2) << "the file and resource addresses are never asked for";
    const URLRequest &own = session->requests.at(0);
    const URLRequest &foreign = session->requests.at(1);
    EXPECT_EQ(own.url, QUrl(u"https://site.test/secure/attachment/1/a.png"_s));
    EXPECT_TRUE(own.value("Authorization").has_value()) << "the site's own images are signed";
    EXPECT_EQ(foreign.url.host(), u"cdn.other.test"_s);
    EXPECT_FALSE(foreign.value("Authorization").has_value()) << "no credentials for another host";
    EXPECT_FALSE(foreign.value("Cookie").has_value());

    QTRY_VERIFY(view.intrinsicContentHeight().value_or(0) > before);
    EXPECT_GE(updated.count(), 2) << "the page grew by its images";
}

TEST_F(ZuvoWebViewTest, theLoaderRefusesWhatIsNoHTTPAndCachesWhatItGot)
{
    QImage got;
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

    session->status = 404;
    answered = false;
    loader.load(QUrl(u"https://site.test/missing.png"_s), &view, [&](const QImage &image) {
        got = image;
        answered = true;
    });
    QTRY_VERIFY(answered);
    EXPECT_TRUE(got.isNull()) << "a refused answer is no image";
}

} // namespace
