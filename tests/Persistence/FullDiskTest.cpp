// The store on a disk that fills up: on a small file system of its own (a memory file
// system, which only root may mount; the tests are skipped where none can be made), filled
// to the last byte by a file that is then removed.
#include "StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/mount.h>

namespace {

// A memory file system of a few megabytes, mounted for one test.
class SmallDisk
{
public:
    SmallDisk()
    {
        if (!m_dir.isValid())
            return;
        m_mounted = ::mount("tmpfs", m_dir.path().toUtf8().constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=3m") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_dir.path().toUtf8().constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes a file until the disk holds no more, less `leave` bytes.
    void fill(qint64 leave = 0)
    {
        QFile filler(filler_());
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray chunk(4096, 'f');
        while (filler.write(chunk) == chunk.size() && filler.flush()) {
        }
        filler.close();
        ASSERT_TRUE(QFile::resize(filler_(), std::max<qint64>(0, QFileInfo(filler_()).size() - leave)));
    }
    void makeRoom() { ASSERT_TRUE(QFile::remove(filler_())); }

private:
    QString filler_() const { return m_dir.filePath(QStringLiteral("filler")); }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};

class FullDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!disk.isMounted())
            GTEST_SKIP() << "no small file system can be mounted here";
        PersistentContainer first(shopModel(), path());
        ASSERT_TRUE(first.load().ok());
        Ticket::insertNew(*first.viewContext())->setSummary(QStringLiteral("kept"));
        ASSERT_TRUE(first.viewContext()->save().ok());
    }

    QString path() const { return disk.filePath(QStringLiteral("store.sqlite")); }
    static qint64 count(ManagedObjectContext &context)
    {
        return context.count(FetchRequest(Ticket::entityName())).valueOr(-1);
    }
    // A save too large for the room left.
    static void addLargeTicket(ManagedObjectContext &context)
    {
        Ticket::insertNew(context)->setPayload(QByteArray(400 * 1024, 'p'));
    }

    SmallDisk disk;
};

} // namespace

// A store opened with no room at all on its disk says that the disk is full, not that it
// is broken: the program then offers only to quit and make room, never to set the store aside.
TEST_F(FullDisk, AStoreOpenedWithNoRoomAtAllSaysTheDiskIsFull)
{
    disk.fill();
    {
        PersistentContainer container(shopModel(), path());
        const auto loaded = container.load();
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.error().code, PersistenceError::Code::DiskFull) << qPrintable(loaded.error().message);
    }
    disk.makeRoom();
    PersistentContainer container(shopModel(), path());
    ASSERT_TRUE(container.load().ok());
    EXPECT_EQ(count(*container.viewContext()), 1);
}

// A save refused for want of room goes through once there is room again, whether the store
// was opened before the disk filled or while it was full.
TEST_F(FullDisk, ASaveRefusedForWantOfRoomGoesThroughOnceThereIsRoom)
{
    for (const bool openedWhileFull : { false, true }) {
        SCOPED_TRACE(openedWhileFull ? "opened while the disk was full" : "opened before the disk filled");
        if (openedWhileFull)
            disk.fill(64 * 1024);
        PersistentContainer container(shopModel(), path());
        ASSERT_TRUE(container.load().ok());
        if (!openedWhileFull)
            disk.fill(64 * 1024);
        ManagedObjectContext &view = *container.viewContext();
        addLargeTicket(view);
        const auto refused = view.save();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, PersistenceError::Code::DiskFull);
        EXPECT_TRUE(view.hasChanges());

        disk.makeRoom();
        const auto saved = view.save();
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.ok() ? QString() : saved.error().message);
        EXPECT_FALSE(view.hasChanges());
    }
    PersistentContainer reopened(shopModel(), path());
    ASSERT_TRUE(reopened.load().ok());
    EXPECT_EQ(count(*reopened.viewContext()), 3);
}
