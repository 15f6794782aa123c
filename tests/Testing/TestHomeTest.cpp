#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace {

// Every test program runs in an empty home of its own below the temporary folder: the
// settings and data folders the program would use lie inside it, and none in the user's.
TEST(TestHome, SettingsAndDataFoldersLieInATemporaryHome)
{
    const QString home = QDir::homePath();
    const QString temporary = QDir(QDir::tempPath()).canonicalPath();
    EXPECT_TRUE(QDir(home).canonicalPath().startsWith(temporary + u'/')) << home.toStdString();
    const passwd *user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const QString realHome = QDir(QString::fromLocal8Bit(user->pw_dir)).canonicalPath();
    const QStringList locations = {
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation),
        QSettings().fileName(),
    };
    for (const QString &location : locations) {
        SCOPED_TRACE(location.toStdString());
        EXPECT_TRUE(location.startsWith(home + u'/'));
        if (!realHome.isEmpty() && realHome != QStringLiteral("/")) {
            EXPECT_FALSE(location.startsWith(realHome + u'/'));
        }
    }
}

} // namespace
