#include "Accounts/QtKeychainStore.h"
#include "Testing/InMemoryKeychainStore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

namespace {

TEST(KeychainStoreTest, ServiceIsTheApplicationIdentifierOrTheFallback)
{
    // Domain and name belong to the whole process, so they are put back at the end. The checks
    // between are EXPECTs, which do not return early and so cannot skip the restore.
    const QString domain = QCoreApplication::organizationDomain();
    const QString name = QCoreApplication::applicationName();

    QCoreApplication::setOrganizationDomain(QString());
    EXPECT_EQ(KeychainStore::defaultServiceName(), QStringLiteral("com.kestrelvale.Zuvo"));
    // The domain's parts are reversed and put before the name: "example.org" and "Tracker" give
    // "org.example.Tracker".
    QCoreApplication::setOrganizationDomain(QStringLiteral("example.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Tracker"));
    EXPECT_EQ(KeychainStore::defaultServiceName(), QStringLiteral("org.example.Tracker"));
    EXPECT_EQ(QtKeychainStore().service(), QStringLiteral("org.example.Tracker"));

    QCoreApplication::setOrganizationDomain(domain);
    QCoreApplication::setApplicationName(name);
}

TEST(KeychainStoreTest, InMemoryStoreReadsWritesRemovesAndFailsOnRequest)
{
    InMemoryKeychainStore keychain(QStringLiteral("service"));
    // A missing item is a successful read that holds nothing. A failed read is a different result,
    // which tests false, as after setFailsReads below.
    EXPECT_EQ(keychain.read(QStringLiteral("ann")).value(), std::nullopt);
    ASSERT_TRUE(keychain.write(QStringLiteral("ann"), QStringLiteral("one")));
    ASSERT_TRUE(keychain.write(QStringLiteral("ann"), QStringLiteral("two")));
    EXPECT_EQ(keychain.read(QStringLiteral("ann")).value(), QStringLiteral("two"));
    ASSERT_TRUE(keychain.remove(QStringLiteral("ann")));
    EXPECT_TRUE(keychain.remove(QStringLiteral("ann"))) << "removing a missing item succeeds";
    EXPECT_EQ(keychain.read(QStringLiteral("ann")).value(), std::nullopt);

    // The failure switches are turned on one after another and stay on. The item was removed
    // above, so the empty store at the end shows that the failed write of "three" left nothing
    // behind.
    keychain.setFailsWrites(true);
    EXPECT_FALSE(keychain.write(QStringLiteral("ann"), QStringLiteral("three")));
    keychain.setFailsReads(true);
    EXPECT_FALSE(keychain.read(QStringLiteral("ann")));
    keychain.setFailsRemovals(true);
    EXPECT_FALSE(keychain.remove(QStringLiteral("ann")));
    EXPECT_TRUE(keychain.items().isEmpty());
}

// A private session bus with a Secret Service (gnome-keyring) on it, for this process only,
// started by the first test that needs it. Both daemons are children of the test program
// and are stopped after the last test: GLib ends a process whose session bus goes away
// while it is connected, so they must outlive every test.
class SecretServiceSession : public testing::Environment
{
public:
    static SecretServiceSession &instance()
    {
        // GoogleTest takes ownership of the registered environment and calls its TearDown after
        // the last test. The static local makes the registration happen once, on the first call.
        static SecretServiceSession *session =
            static_cast<SecretServiceSession *>(testing::AddGlobalTestEnvironment(new SecretServiceSession));
        return *session;
    }

    bool started() const { return m_started; }

    // Empty when the service runs; otherwise why it could not be started.
    std::string start()
    {
        if (m_started)
            return {};
        // A failure is kept too, so later tests skip at once instead of waiting through the
        // timeouts again.
        if (!m_failure.empty())
            return m_failure;
        m_failure = startDaemons();
        m_started = m_failure.empty();
        return m_failure;
    }

    void TearDown() override
    {
        // The keyring goes first because it is a client of the bus. Waiting after the kill lets
        // each process end before its QProcess is destroyed.
        for (QProcess *process : {&m_keyring, &m_bus}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

private:
    std::string startDaemons()
    {
        const QString dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
        // All three programs are looked up before anything is launched, so a missing one leaves no
        // daemon half set up.
        if (dbusDaemon.isEmpty() || keyring.isEmpty() || dbusSend.isEmpty())
            return "dbus-daemon, dbus-send or gnome-keyring-daemon is not installed";
        if (!m_home.isValid())
            return "no temporary folder";

        // The daemons get a home, data and runtime folder inside the temporary one, which keeps
        // them away from the user's own keyring.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString runtime = m_home.filePath(QStringLiteral("run"));
        QDir().mkpath(runtime);
        // The XDG rules require a runtime folder that only its owner can access.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

        m_bus.setProcessEnvironment(environment);
        // With --nofork the bus stays the direct child that TearDown kills. --print-address=1
        // writes its address to standard output, where it is read below.
        m_bus.start(dbusDaemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                 QStringLiteral("--print-address=1"),
                                 QStringLiteral("--address=unix:path=") + m_home.filePath(QStringLiteral("bus"))});
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
            return "no session bus could be started: " + m_bus.errorString().toStdString();
        const QByteArray address = m_bus.readLine().trimmed();
        if (address.isEmpty())
            return "the session bus printed no address";
        // The environment object is a copy, so changing this process's variable would not reach
        // it. The keyring and dbus-send both need the address from here.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
        // This process talks to the private bus from now on.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        m_keyring.setProcessEnvironment(environment);
        m_keyring.start(keyring, {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                  QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(5000))
            return "gnome-keyring-daemon could not be started";
        m_keyring.write("keyring-password");
        m_keyring.waitForBytesWritten(5000);
        // The daemon reads the unlock password from standard input until it ends, so the channel
        // has to be closed.
        m_keyring.closeWriteChannel();
        // Wait until the daemon owns the Secret Service name (asking does not start one).
        for (int attempt = 0; attempt < 40; ++attempt) {
            // Up to 40 questions with 250 ms after each give the daemon about ten seconds when the
            // answers come quickly.
            QProcess ask;
            ask.setProcessEnvironment(environment);
            ask.start(dbusSend, {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                 QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                 QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                                 QStringLiteral("string:org.freedesktop.secrets")});
            if (ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("boolean true"))
                return {};
            // A daemon that has exited will not take the name any more, so the remaining attempts
            // are dropped.
            if (m_keyring.state() == QProcess::NotRunning)
                break;
            QThread::msleep(250);
        }
        return "gnome-keyring-daemon did not come up: " + m_keyring.readAllStandardError().toStdString();
    }

    // Declared before the processes and therefore destroyed after them, so the folder outlives the
    // daemons using it.
    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
    bool m_started = false;
    // Empty both before the first attempt and after a success; m_started tells the two apart.
    std::string m_failure;
};

class SecretServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string failure = SecretServiceSession::instance().start();
        // Skipping in SetUp also keeps the test body from running.
        if (!failure.empty())
            GTEST_SKIP() << failure;
    }
};

TEST_F(SecretServiceTest, QtKeychainStoresReadsAndDeletesAPassword)
{
    QtKeychainStore keychain(QStringLiteral("com.kestrelvale.Zuvo.test"));
    const QString key = QStringLiteral("ann-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

    const KeychainResult<void> written = keychain.write(key, QStringLiteral("pa:ss word"));
    ASSERT_TRUE(written) << written.error().message.toStdString();

    auto read = keychain.read(key);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_EQ(read.value(), QStringLiteral("pa:ss word"));
    // valueOr turns a failed read into "x", so only a read that succeeded and found nothing
    // passes.
    EXPECT_EQ(QtKeychainStore(QStringLiteral("another.service")).read(key).valueOr(QStringLiteral("x")), std::nullopt)
        << "items belong to their service";

    ASSERT_TRUE(keychain.write(key, QStringLiteral("second")));
    EXPECT_EQ(keychain.read(key).value(), QStringLiteral("second"));

    ASSERT_TRUE(keychain.remove(key));
    // After the removal the read must still succeed and hold nothing.
    read = keychain.read(key);
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_EQ(read.value(), std::nullopt);
    EXPECT_TRUE(keychain.remove(key)) << "removing a missing item succeeds";
}

} // namespace

namespace {

TEST(QtKeychainStoreTest, WithoutAKeychainEveryCallFails)
{
    // A bus address where nothing listens: the platform keychain cannot be reached, and
    // no call may pretend it succeeded (nor fall back to a plain-text file).
    if (SecretServiceSession::instance().started())
        GTEST_SKIP() << "this process already talks to a Secret Service";
    QTemporaryDir home;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath(QStringLiteral("no-bus")).toUtf8());
    qputenv("HOME", home.path().toUtf8());
    QtKeychainStore keychain(QStringLiteral("com.kestrelvale.Zuvo.test"), 3000);
    const KeychainResult<void> written = keychain.write(QStringLiteral("ann"), QStringLiteral("secret"));
    ASSERT_FALSE(written);
    // The error text must not carry the password that was to be stored.
    EXPECT_FALSE(written.error().message.contains(QStringLiteral("secret")));
    EXPECT_FALSE(keychain.read(QStringLiteral("ann")));
    // Hidden entries are listed because a fallback file could sit in a dot folder. Without
    // NoDotAndDotDot the list would hold "." and ".." and never be empty.
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty())
        << "nothing written to disk";
}

} // namespace
