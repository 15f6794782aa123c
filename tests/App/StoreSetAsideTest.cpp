/*
 * Exercises two halves of recovering from a store that cannot be used: moving its files out of the
 * way, and the message box that asks the user whether to do so. The first half works on real files
 * in a temporary folder and compares names and contents afterwards. The second builds the box
 * without showing it, finds its buttons by object name, clicks them in code and reads the outcome
 * through choiceOf. The halves are tested apart, so no test carries a choice over into a rename.
 */
#include "App/StoreRefusedAlert.h"
#include "App/StoreSetAside.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ScreenshotGallery.h"

using namespace Qt::StringLiterals;

namespace {

// ASSERT_TRUE leaves only this helper, not the calling test, and needs a function returning void.
// The file is closed when it goes out of scope, so the content is on disk before the next step.
void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The marker text keeps a file that cannot be opened apart from an empty one, and shows up in the
// failure message.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A fixed moment makes the new name predictable: 06:41:12 appears in it as 06.41.12. Using it
// twice forces the clash of names.
const QDateTime when(QDate(2026, 12, 27), QTime(6, 41, 12));

// The store and whatever SQLite kept beside it move together to one dated name; other
// files of the folder stay; a second set-aside in the same second gets a name of its own.
TEST(StoreSetAside, TheStoresFilesAreRenamedTogetherWithTheDate)
{
    QTemporaryDir dir;
    const QString store = dir.filePath(u"Zuvo.sqlite"_s);
    write(store, "db");
    write(store + u"-wal"_s, "log");
    write(store + u"-shm"_s, "index");
    write(dir.filePath(u"CrashReports"_s), "other");

    const StoreSetAside::Result first = StoreSetAside::setAside(store, when);
    ASSERT_TRUE(first.done) << first.error.toStdString();
    const QString aside = dir.filePath(u"Zuvo set aside 2026-12-27 06.41.12.sqlite"_s);
    // The suffixes follow the whole new name, after ".sqlite", because SQLite looks for its log
    // under the database's name plus "-wal". The list is compared in order, the store first.
    EXPECT_EQ(first.renamedTo, (QStringList{aside, aside + u"-wal"_s, aside + u"-shm"_s}));
    EXPECT_EQ(read(aside), "db");
    EXPECT_EQ(read(aside + u"-wal"_s), "log");
    EXPECT_EQ(read(aside + u"-shm"_s), "index");
    EXPECT_FALSE(QFileInfo::exists(store));
    EXPECT_FALSE(QFileInfo::exists(store + u"-wal"_s));
    EXPECT_EQ(read(dir.filePath(u"CrashReports"_s)), "other");

    write(store, "second");
    const StoreSetAside::Result second = StoreSetAside::setAside(store, when);
    ASSERT_TRUE(second.done);
    // Only the store was written again, so one name is returned. The number goes before the
    // extension: "12 2.sqlite".
    EXPECT_EQ(second.renamedTo, QStringList{dir.filePath(u"Zuvo set aside 2026-12-27 06.41.12 2.sqlite"_s)});
    EXPECT_EQ(read(aside), "db") << "the first one is left alone";

    // Nothing there: nothing set aside, and said so.
    const StoreSetAside::Result none = StoreSetAside::setAside(dir.filePath(u"missing/Zuvo.sqlite"_s), when);
    EXPECT_FALSE(none.done);
    EXPECT_FALSE(none.error.isEmpty());
}

TEST(StoreRefusedAlert, OffersToSetTheStoreAsideOrToQuit)
{
    const auto box = StoreRefusedAlert::make(u"/home/ada/.local/share/Zuvo/Zuvo.sqlite"_s,
                                             u"The store is damaged: database disk image is malformed"_s);
    EXPECT_TRUE(box->informativeText().startsWith(u"The store is damaged: database disk image is malformed\n\n"_s));
    EXPECT_TRUE(box->informativeText().contains(u"/home/ada/.local/share/Zuvo"_s));
    auto *setAside = box->findChild<QPushButton *>(u"AppDelegate.storeLoadError.setAside"_s);
    auto *quit = box->findChild<QPushButton *>(u"AppDelegate.storeLoadError.quit"_s);
    // ASSERT, because both pointers are dereferenced below.
    ASSERT_NE(setAside, nullptr);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(setAside->text(), u"Set Aside and Start Anew"_s);
    EXPECT_EQ(quit->text(), u"Quit"_s);
    EXPECT_EQ(box->defaultButton(), setAside);
    EXPECT_EQ(box->escapeButton(), quit);
    // Nothing has been clicked yet, so the answer must be quit: the store is set aside only on an
    // explicit click.
    EXPECT_EQ(StoreRefusedAlert::choiceOf(*box), StoreRefusedAlert::Choice::quit) << "closed without a choice";
    setAside->click();
    EXPECT_EQ(StoreRefusedAlert::choiceOf(*box), StoreRefusedAlert::Choice::setAside);
    // A new box, since the first one already holds a choice.
    const auto again = StoreRefusedAlert::make(u"/x/Zuvo.sqlite"_s, u"e"_s);
    again->findChild<QPushButton *>(u"AppDelegate.storeLoadError.quit"_s)->click();
    EXPECT_EQ(StoreRefusedAlert::choiceOf(*again), StoreRefusedAlert::Choice::quit);
}

TEST(StoreRefusedAlert, OnAFullDiskOnlyQuittingIsOffered)
{
    // A new store could not be written either, and the one set aside would be sound.
    const auto box = StoreRefusedAlert::make(u"/home/ada/.local/share/Zuvo/Zuvo.sqlite"_s,
                                             u"The store cannot be written: database or disk is full"_s, nullptr, true);
    EXPECT_TRUE(box->informativeText().startsWith(u"The store cannot be written: database or disk is full\n\n"_s));
    // The closing quotation mark right after the folder pins that the folder is named here, not
    // the store file.
    EXPECT_TRUE(box->informativeText().contains(u"“/home/ada/.local/share/Zuvo” is full"_s));
    // The button is absent rather than disabled, so quit takes over as the default button too.
    EXPECT_EQ(box->findChild<QPushButton *>(u"AppDelegate.storeLoadError.setAside"_s), nullptr);
    auto *quit = box->findChild<QPushButton *>(u"AppDelegate.storeLoadError.quit"_s);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->defaultButton(), quit);
    EXPECT_EQ(box->escapeButton(), quit);
    EXPECT_EQ(StoreRefusedAlert::choiceOf(*box), StoreRefusedAlert::Choice::quit);
}

TEST(StoreRefusedAlert, Screenshots)
{
    // The factory releases the box from its smart pointer, so ownership passes to whoever calls
    // it.
    const QList<QImage> images = ScreenshotGallery::capture(
        {u"StoreRefusedAlert"_s,
         [] {
             return StoreRefusedAlert::make(u"/home/ada/.local/share/Zuvo/Zuvo.sqlite"_s,
                                            u"The store “/home/ada/.local/share/Zuvo/Zuvo.sqlite” is incomplete: the "
                                            "file was cut short."_s)
                 .release();
         },
         QSize(), {}});
    ASSERT_EQ(images.size(), 2);
    EXPECT_FALSE(images[0].isNull());
}

} // namespace
