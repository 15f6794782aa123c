// The tiles of the attachments strip: what a tile shows while its download is on its way and
// once it arrives, a tile used for another attachment meanwhile, a tile that goes while its
// file is being dragged out, and names of the site's that look like markup.
#include "../../UI/UITestSupport.h"
#include "HeldSession.h"
#include "IssueDetailTestSupport.h"

#include "Model/Attachment.h"
#include "Modules/IssueDetail/AttachmentDownloader.h"
#include "Modules/IssueDetail/Views/Attachments/AttachmentCollectionViewItem.h"
#include "Persistence/ManagedObjectContext.h"

#include <QDrag>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QMimeData>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// What a tooltip shows: rich text when it looks like markup, as the tooltip window reads it.
QString shownAs(const QString &toolTip)
{
    QTextDocument document;
    if (Qt::mightBeRichText(toolTip))
        document.setHtml(toolTip);
    else
        document.setPlainText(toolTip);
    return document.toPlainText();
}

class AttachmentTilesTest : public IssueDetailTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(IssueDetailTest::SetUp());
        ASSERT_TRUE(cache.isValid());
        session = std::make_shared<HeldSession>();
        downloader = std::make_unique<AttachmentDownloader>(session, cache.path());
    }

    AttachmentTableCellViewModel attachment(qint64 id, const QString &name, const QString &mimeType)
    {
        const QJsonObject json { { u"id"_s, QString::number(id) }, { u"filename"_s, name }, { u"mimeType"_s, mimeType },
            { u"content"_s, address(id) }, { u"size"_s, 100 } };
        const auto made = Attachment::create(json, main());
        EXPECT_TRUE(made.ok() && made.value());
        return AttachmentTableCellViewModel(made.ok() ? made.value() : nullptr, 0, nullptr);
    }
    // The tiles keep the thumbnails they made for the whole run, by address: each test's
    // attachments have addresses of their own, so that a test in the same process that
    // showed the same ids before shows none of its pictures here.
    QString address(qint64 id) const
    {
        return u"https://site-%1.invalid/secure/attachment/%2"_s.arg(m_site).arg(id);
    }

    // The colour in the middle of the tile's picture.
    static QColor middleColour(const AttachmentCollectionViewItem &tile)
    {
        const QImage image = tile.previewImageView()->pixmap().toImage();
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

    QTemporaryDir cache;
    std::shared_ptr<HeldSession> session;
    std::unique_ptr<AttachmentDownloader> downloader;

private:
    static inline int s_sites = 0;
    const int m_site = ++s_sites;
};

} // namespace

TEST_F(AttachmentTilesTest, ATileUsedForAnotherAttachmentShowsOnlyTheOthersThumbnail)
{
    AttachmentCollectionViewItem tile;
    tile.configure(attachment(1, u"red.png"_s, u"image/png"_s), downloader.get());
    ASSERT_EQ(session->held.size(), 1);
    tile.configure(attachment(2, u"blue.png"_s, u"image/png"_s), downloader.get());
    ASSERT_EQ(session->held.size(), 2);

    // The first picture arrives after the tile took the second attachment.
    ASSERT_TRUE(session->answerOK(address(1), ImageSession::png({ 60, 90 }, Qt::red)));
    QTest::qWait(200);
    EXPECT_NE(middleColour(tile), QColor(Qt::red)) << "the first attachment's picture on the second's tile";
    EXPECT_EQ(tile.nameTextField()->text(), u"blue.png"_s);

    ASSERT_TRUE(session->answerOK(address(2), ImageSession::png({ 60, 90 }, Qt::blue)));
    EXPECT_TRUE(waitFor([&] { return middleColour(tile) == QColor(Qt::blue); }));

    // A tile that becomes an upload placeholder drops what it showed.
    tile.configure(std::nullopt, downloader.get());
    EXPECT_TRUE(tile.previewImageView()->pixmap().isNull());
    EXPECT_TRUE(tile.nameTextField()->text().isEmpty());
}

TEST_F(AttachmentTilesTest, ATileThatGoesWhileItsFileIsDraggedOutEndsTheDragCleanly)
{
    QWidget strip;
    strip.resize(300, 300);
    QPointer<AttachmentCollectionViewItem> tile = new AttachmentCollectionViewItem(&strip);
    const AttachmentTableCellViewModel notes = attachment(3, u"notes.txt"_s, u"text/plain"_s);
    tile->configure(notes, downloader.get());
    // The drag offers the downloaded copy only.
    bool downloaded = false;
    downloader->download(notes, &strip, [&](const std::optional<QString> &path) { downloaded = path.has_value(); });
    ASSERT_TRUE(session->answerOK(address(3), "some notes"));
    ASSERT_TRUE(waitFor([&] { return downloaded; }));
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));

    // While the drag runs its event loop, the strip is laid out anew with fewer tiles.
    QStringList offered;
    AttachmentCollectionViewItem::setDragRunner([&](QDrag *drag) {
        for (const QUrl &url : drag->mimeData()->urls())
            offered.append(url.fileName());
        delete tile.data();
        return Qt::IgnoreAction;
    });
    QTest::mousePress(tile.data(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(tile.data(), QPoint(80, 80));
    AttachmentCollectionViewItem::setDragRunner(nullptr);
    EXPECT_EQ(offered, QStringList { u"notes.txt"_s });
    EXPECT_FALSE(tile);
}

// A video shows its first frame once downloaded, its kind's icon until then, and keeps the
// icon when it cannot be read.
TEST_F(AttachmentTilesTest, AVideoShowsItsFirstFrameAndOneThatCannotBeReadItsIcon)
{
    QFile fixture(QStringLiteral(ZUVO_FIXTURES_DIR "/modules/attachment-video.ogv"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray clipBytes = fixture.readAll();
    AttachmentCollectionViewItem broken;
    AttachmentCollectionViewItem clip;
    broken.configure(attachment(5, u"broken.mp4"_s, u"video/mp4"_s), downloader.get());
    clip.configure(attachment(6, u"clip.ogv"_s, u"video/ogg"_s), downloader.get());
    const QImage icon = broken.previewImageView()->pixmap().toImage();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(clip.previewImageView()->pixmap().toImage(), icon);

    // Videos are read one after another: once the clip shows its frame, the broken one,
    // answered first, has been read too.
    ASSERT_TRUE(session->answerOK(address(5), "these bytes are no video"));
    ASSERT_TRUE(session->answerOK(address(6), clipBytes));
    EXPECT_EQ(clip.previewImageView()->pixmap().toImage(), icon) << "the icon while the frame is made";
    const auto reddish = [](const QColor &c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
    ASSERT_TRUE(waitFor([&] { return reddish(middleColour(clip)); }, 20000)) << "the clip's first frame, red";
    EXPECT_EQ(broken.previewImageView()->pixmap().toImage(), icon);
}

TEST_F(AttachmentTilesTest, NamesThatLookLikeMarkupShowAsTheyAre)
{
    for (const QString &name : { u"<img src=x.png>"_s, u"<b>bold</b> plan.pdf"_s,
             u"a &lt; b.txt"_s, u"Tom & Jerry.mov"_s }) {
        AttachmentCollectionViewItem tile;
        tile.configure(attachment(4, name, u"application/pdf"_s), downloader.get());
        EXPECT_EQ(tile.nameTextField()->textFormat(), Qt::PlainText) << qPrintable(name);
        EXPECT_EQ(tile.nameTextField()->text(), name);
        EXPECT_EQ(shownAs(tile.toolTip()), name);
    }
}
