/*
 * Checks that clearing a cache folder empties it but keeps the folder itself, does not follow
 * links, carries on past an item that cannot be removed and refuses paths that are not a real
 * cache folder. The fixture builds a small cache and a separate folder outside it, whose file must
 * survive. Some tests pass their own removal function in place of the default, to force a failure
 * or to count attempts without deleting anything.
 */
#include "Services/CacheFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Creates the missing parent folders first, since opening a file for writing does not.
void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("cached");
}

class CacheFolderTest : public ::testing::Test
{
protected:
    QTemporaryDir root;
    QString cache = root.filePath(u"cache/kestrelvale.com/Zuvo"_s);
    QString outside = root.filePath(u"elsewhere"_s);

    void SetUp() override
    {
        writeFile(cache + u"/avatars/ada.png"_s);
        writeFile(cache + u"/.hidden"_s);
        writeFile(cache + u"/qnetworkdiskcache/data8/f/1.d"_s);
        writeFile(outside + u"/keep.txt"_s);
    }
};

TEST_F(CacheFolderTest, EverythingInsideGoesAndTheFolderStays)
{
    const CacheFolder::Result result = CacheFolder::clear(cache);
    // Counts top-level entries and not files: avatars, .hidden and qnetworkdiskcache make 3.
    EXPECT_EQ(result.removed, 3);
    EXPECT_TRUE(result.failed.isEmpty());
    EXPECT_TRUE(QFileInfo(cache).isDir());
    // Hidden entries must be asked for, or a leftover .hidden would go unnoticed.
    EXPECT_TRUE(QDir(cache).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(CacheFolderTest, LinksAreRemovedButNotWhatTheyPointTo)
{
    ASSERT_TRUE(QFile::link(outside, cache + u"/linked-folder"_s));
    ASSERT_TRUE(QFile::link(outside + u"/keep.txt"_s, cache + u"/avatars/linked-file"_s));
    CacheFolder::clear(cache);
    EXPECT_TRUE(QFile::exists(outside + u"/keep.txt"_s));
    // Looks at the link itself; an existence check would follow it to its target.
    EXPECT_FALSE(QFileInfo(cache + u"/linked-folder"_s).isSymLink());
}

TEST_F(CacheFolderTest, AnItemThatCannotBeRemovedDoesNotStopTheOthers)
{
    // Compared as a string, so it must be spelled exactly as clear() passes it.
    const QString stubborn = QDir(cache).filePath(u"avatars"_s);
    const auto result = CacheFolder::clear(cache, [&](const QString &path) {
        if (path == stubborn)
            return false;
        // QFile::remove does not delete a directory, so folders fall through to the recursive
        // removal.
        return QFile::remove(path) || QDir(path).removeRecursively();
    });
    EXPECT_EQ(result.removed, 2);
    EXPECT_EQ(result.failed, QStringList{stubborn});
    EXPECT_FALSE(QFile::exists(cache + u"/.hidden"_s));
}

TEST_F(CacheFolderTest, NothingIsTouchedOutsideARealCacheFolder)
{
    for (const QString &folder : {QString(), root.filePath(u"missing"_s), QDir::rootPath(), QDir::homePath()}) {
        int removals = 0;
        // Counts and reports success without deleting, so the root and home folders stay untouched
        // even if the refusal under test fails.
        const auto result = CacheFolder::clear(folder, [&](const QString &) { return ++removals > 0; });
        EXPECT_EQ(removals, 0) << qPrintable(folder);
        EXPECT_EQ(result.removed, 0);
    }
    // A link to a folder is not emptied either.
    const QString link = root.filePath(u"cache-link"_s);
    ASSERT_TRUE(QFile::link(outside, link));
    CacheFolder::clear(link);
    EXPECT_TRUE(QFile::exists(outside + u"/keep.txt"_s));
}

TEST(ApplicationCacheFolder, IsTheApplicationsOwnFolder)
{
    // The names are set before the folder is asked for, because its path depends on them.
    QCoreApplication::setOrganizationName(u"kestrelvale.com"_s);
    QCoreApplication::setApplicationName(u"Zuvo"_s);
    const QString folder = CacheFolder::applicationCacheFolder();
    EXPECT_TRUE(folder.endsWith(u"/Zuvo"_s)) << qPrintable(folder);
}

} // namespace
