#include "App/TrayIcon.h"
#include "Services/ApplicationBadge.h"

#include <QImage>

#include <gtest/gtest.h>

// The tray icon carries the application's badge: the plain mark without unread events, the
// mark with a red disc and the badge's text with them, and the count in its tooltip.
TEST(TrayIconTest, TheIconAndTooltipFollowTheBadge)
{
    const QImage plain = TrayIcon::badgedIcon(QString()).pixmap(32, 32).toImage();
    const QImage one = TrayIcon::badgedIcon(QStringLiteral("1")).pixmap(32, 32).toImage();
    const QImage many = TrayIcon::badgedIcon(QStringLiteral("9+")).pixmap(32, 32).toImage();
    ASSERT_FALSE(plain.isNull());
    EXPECT_NE(plain, one);
    EXPECT_NE(one, many);
    // The disc sits in the top right corner and is red.
    const QColor corner = many.pixelColor(many.width() - 5, 4);
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.green(), 120);
    const QColor plainCorner = plain.pixelColor(plain.width() - 5, 4);
    EXPECT_FALSE(plainCorner.red() > 200 && plainCorner.green() < 120) << "no disc without a badge";

    EXPECT_EQ(TrayIcon::toolTip(0), QStringLiteral("Zuvo"));
    EXPECT_EQ(TrayIcon::toolTip(1), QStringLiteral("Zuvo: 1 unread event"));
    EXPECT_EQ(TrayIcon::toolTip(57), QStringLiteral("Zuvo: 57 unread events"));

    ApplicationBadge::shared().setCount(3);
    TrayIcon tray;
    EXPECT_EQ(tray.icon().pixmap(32, 32).toImage(), TrayIcon::badgedIcon(QStringLiteral("3")).pixmap(32, 32).toImage());
    ApplicationBadge::shared().setCount(0);
}
