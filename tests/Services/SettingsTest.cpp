/*
 * Checks the settings store against a real file in a temporary folder. Most tests write through
 * one Settings object and read through a second one on the same path, so that the answer comes
 * from the file and not from memory. The later tests open the file in two rounds, as two launches
 * would, and call registerDefaultSettings in both.
 */
#include "Services/DefaultSettings.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ShellTestSupport.h"

namespace {

class SettingsFile : public ::testing::Test
{
protected:
    // Must stay declared before path, whose initializer asks it for a file name. Its end deletes
    // the folder, so no test sees another's settings.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("settings.ini"));
};

TEST_F(SettingsFile, WritesReachTheFileBeforeTheyAreAnnouncedAndOutliveTheObject)
{
    Settings settings(path);
    // Stays invalid if the signal does not come, so the later comparison with true also proves
    // that the slot ran.
    QVariant seenInFile;
    QObject::connect(&settings, &Settings::valueChanged, [&](const QString &key, const QVariant &value) {
        EXPECT_EQ(key, UserDefaultKeys::autoSyncEnabled);
        EXPECT_EQ(value, QVariant(true));
        // Another reader of the same file sees the value already.
        seenInFile = Settings(path).boolValue(key).value_or(false);
    });
    EXPECT_TRUE(settings.setBool(UserDefaultKeys::autoSyncEnabled, true));
    EXPECT_EQ(seenInFile, QVariant(true));
    EXPECT_EQ(Settings(path).boolValue(UserDefaultKeys::autoSyncEnabled), true);
}

TEST_F(SettingsFile, AFailedWriteIsReportedAndNotAnnounced)
{
    // A folder where the file should be: nothing can be written there.
    ASSERT_TRUE(QDir().mkpath(path));
    // The path now names a folder, so the object can be built but its write has to fail.
    Settings settings(path);
    QSignalSpy changes(&settings, &Settings::valueChanged);
    EXPECT_FALSE(settings.setBool(UserDefaultKeys::autoSyncEnabled, true));
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SettingsFile, BooleansAreOnlyBooleans)
{
    Settings settings(path);
    settings.setValue(QStringLiteral("a"), true);
    settings.setValue(QStringLiteral("b"), false);
    settings.setValue(QStringLiteral("c"), QStringLiteral("yes"));
    settings.setValue(QStringLiteral("d"), 1);
    Settings reread(path);
    EXPECT_EQ(reread.boolValue(QStringLiteral("a")), true);
    // An empty optional does not equal false, so this tells a stored false from a missing value.
    EXPECT_EQ(reread.boolValue(QStringLiteral("b")), false);
    EXPECT_EQ(reread.boolValue(QStringLiteral("c")), std::nullopt);
    EXPECT_EQ(reread.boolValue(QStringLiteral("d")), std::nullopt);
    EXPECT_EQ(reread.boolValue(QStringLiteral("absent")), std::nullopt);
}

TEST_F(SettingsFile, RegisteredDefaultsAnswerOnlyUntilAValueIsStoredAndAreNeverWritten)
{
    {
        Settings settings(path);
        registerDefaultSettings(settings, true);
        EXPECT_EQ(settings.boolValue(UserDefaultKeys::notificationsEnabled), true);
        EXPECT_EQ(settings.boolValue(UserDefaultKeys::timeTrackingEnabled), false);
        EXPECT_EQ(settings.boolValue(UserDefaultKeys::issuesShowDueDate), false);
        EXPECT_EQ(settings.boolValue(UserDefaultKeys::issuesShowEpics), true);
        EXPECT_EQ(settings.boolValue(UserDefaultKeys::toolbarIsMinimized).value_or(false), false);
        EXPECT_FALSE(settings.contains(UserDefaultKeys::toolbarIsMinimized));
        // A registered default answers boolValue with true and still leaves contains false; that
        // is how a default is told from a stored value.
        EXPECT_FALSE(settings.contains(UserDefaultKeys::notificationsEnabled));
        // The two shortcuts in their portable form: Command-Option-N, Shift-Option-Command-K.
        EXPECT_EQ(settings.value(UserDefaultKeys::newIssueShortcut), QVariant(QStringLiteral("Ctrl+Alt+N")));
        EXPECT_EQ(settings.value(UserDefaultKeys::smartbarShortcut), QVariant(QStringLiteral("Ctrl+Alt+Shift+K")));
        // One shortcut is stored and the other left alone, so the second round sees a stored value
        // and a default side by side.
        settings.setValue(UserDefaultKeys::newIssueShortcut, QStringLiteral("Ctrl+Shift+I"));
    }
    Settings later(path);
    registerDefaultSettings(later, true);
    EXPECT_EQ(later.value(UserDefaultKeys::newIssueShortcut), QVariant(QStringLiteral("Ctrl+Shift+I")));
    EXPECT_EQ(later.value(UserDefaultKeys::smartbarShortcut), QVariant(QStringLiteral("Ctrl+Alt+Shift+K")));
}

TEST_F(SettingsFile, TheMarkdownSettingIsWrittenOnceAndKeptOnLaterLaunches)
{
    {
        Settings first(path);
        EXPECT_FALSE(first.contains(UserDefaultKeys::markdownEnabled));
        registerDefaultSettings(first, false);
        EXPECT_TRUE(first.contains(UserDefaultKeys::markdownEnabled));
        EXPECT_EQ(first.boolValue(UserDefaultKeys::markdownEnabled), false);
    }
    Settings later(path);
    // The argument is true this time, but the first launch stored false and the stored value wins.
    registerDefaultSettings(later, true);
    EXPECT_EQ(later.boolValue(UserDefaultKeys::markdownEnabled), false);
}

} // namespace
