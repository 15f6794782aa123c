// The assignee's avatar: the picture under each name is that person's or none, and a name
// of the site's that looks like markup shows as it is.
#include "UI/AssigneeButton.h"
#include "UI/ImageLoader.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Samples the centre pixel of the avatar. With no picture it returns an invalid QColor, which
// equals no real colour, so "not red" also holds for an empty avatar.
QColor middleOf(const AssigneeButton &button)
{
    const auto *avatar = static_cast<const QLabel *>(button.avatarView());
    const QImage image = avatar->pixmap().toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(AssigneeButtonTest, ANewAssigneeWhosePictureFailsNeverShowsThePreviousOnesPicture)
{
    auto session = std::make_shared<ImageSession>();
    ImageLoader loader(session, nullptr);
    AssigneeButton button;
    button.setImageLoader(&loader);
    button.setAvatar(QUrl(u"https://site.invalid/avatar/ann.png"_s), u"Ann Lee"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return middleOf(button) == QColor(Qt::red); }, 2000));

    // The loader shares this session, so the new status applies to Bob's request.
    session->status = 404;
    button.setAvatar(QUrl(u"https://site.invalid/avatar/bob.png"_s), u"Bob Stone"_s);
    // A failed load gives no change to wait for, so the test allows a fixed time in which a wrong
    // picture could turn up.
    QTest::qWait(100);
    // Shows that Bob's picture was really asked for; without that the next check could pass for
    // the wrong reason.
    EXPECT_EQ(session->requests.size(), 2);
    EXPECT_NE(middleOf(button), QColor(Qt::red)) << "Ann's picture under Bob's name";
    EXPECT_EQ(button.assigneeName(), u"Bob Stone"_s);

    // Ann again: her picture, from what was loaded before.
    button.setAvatar(QUrl(u"https://site.invalid/avatar/ann.png"_s), u"Ann Lee"_s);
    // Read without waiting, so setAvatar itself must put the loaded picture up. The session's
    // status is still 404.
    EXPECT_EQ(middleOf(button), QColor(Qt::red));
}

TEST(AssigneeButtonTest, ANameThatLooksLikeMarkupShowsAsItIs)
{
    AssigneeButton button;
    for (const QString &name : { u"<img src=\"https://elsewhere.invalid/x.png\">"_s, u"<b>Ann</b>"_s, u"Ann &lt;3"_s,
             u"Ann & Bob"_s }) {
        button.setAvatar(std::nullopt, name);
        QTextDocument shown;
        // Qt tooltips make this same guess between rich and plain text, so the document ends up
        // with what a user would read.
        if (Qt::mightBeRichText(button.toolTip()))
            shown.setHtml(button.toolTip());
        else
            shown.setPlainText(button.toolTip());
        EXPECT_EQ(shown.toPlainText(), name);
    }
}
