/*
 * Tests the notification poster and the launcher entry over a real D-Bus daemon started for each
 * test. The fixture owns the daemon and a fake notification service on one connection, while the
 * code under test uses a second one, so calls and signals cross the bus. A notification travels
 * from the center or poster to the fake's Notify, and a click goes back as an ActionInvoked signal
 * carrying the id that Notify returned. Both ends live in this process, so the tests must keep the
 * event loop running while they wait.
 */
#include "Services/DesktopNotificationPoster.h"
#include "Services/LauncherEntry.h"
#include "Services/UserNotificationCenter.h"
#include "Services/UserNotificationCenterDelegate.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// A desktop notification service of the test's own, on a private session bus: what the
// program sends reaches it through the bus daemon, and the clicks it reports go back the
// same way, as with the desktop's own service.
class FakeNotificationService final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // One Notify call as it arrived, without the replaced id and the timeout, which the slot
    // leaves unnamed.
    struct Shown
    {
        QString appName, appIcon, summary, body;
        QStringList actions;
        QVariantMap hints;
    };

    QList<Shown> shown;
    QList<uint> closed;
    // Without body-markup in this list, the poster is expected to send plain text. A test that
    // wants markup must add it before it creates its poster.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

public slots:
    QStringList GetCapabilities() { return capabilities; }
    // Qt picks the slot by its argument types, so their number and order must match the Notify
    // call of the notification specification, including the two unused ones.
    uint Notify(const QString &appName, uint, const QString &appIcon, const QString &summary, const QString &body,
        const QStringList &actions, const QVariantMap &hints, int)
    {
        shown.append({appName, appIcon, summary, body, actions, hints});
        // The size is taken after the append, so the first notification gets 1 + 40 = 41, the id
        // that the click signals in the tests carry.
        return uint(shown.size() + 40);
    }
    void CloseNotification(uint id) { closed.append(id); }
    // Qt sends the return value first and then the reference parameters, so the caller gets four
    // strings in one reply.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("Zuvo tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
};

class RecordingNotificationDelegate final : public UserNotificationCenterDelegate
{
public:
    void userNotificationCenterDidActivate(const QString &notificationId, const QVariantMap &userInfo) override
    {
        activated.append({notificationId, userInfo});
    }
    QList<std::pair<QString, QVariantMap>> activated;
};

class DesktopNotificationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // TearDown still runs after a skip, so it has to cope with a bus that was never started.
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(m_home.isValid());
        // With --nofork the daemon stays the direct child of m_bus, so kill() reaches it. It
        // prints its address on standard output, and its socket lies in the temporary folder,
        // apart from the desktop's own session bus.
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                                QStringLiteral("--print-address=1"),
                                QStringLiteral("--address=unix:path=") + m_home.filePath(QStringLiteral("bus"))});
        // readLine() does not wait by itself, so the address must have arrived before it is read.
        ASSERT_TRUE(m_bus.waitForStarted(5000) && m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine().trimmed());
        ASSERT_FALSE(m_address.isEmpty());

        QDBusConnection service = QDBusConnection::connectToBus(m_address, QStringLiteral("service"));
        ASSERT_TRUE(service.isConnected());
        // The object is registered before the name, so whoever sees the name on the bus also finds
        // the object behind it.
        ASSERT_TRUE(service.registerObject(DesktopNotificationPoster::path, &fake, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(DesktopNotificationPoster::service));
    }

    void TearDown() override
    {
        // The center outlives the test, so it must let go of a poster whose bus is about to end.
        UserNotificationCenter::defaultCenter().setPoster(nullptr);
        for (const QString &name : {QStringLiteral("service"), QStringLiteral("program"), QStringLiteral("listener")})
            QDBusConnection::disconnectFromBus(name);
        // False when SetUp skipped or failed before the daemon was running.
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.kill();
            m_bus.waitForFinished(5000);
        }
    }

    // Qt keeps connections by name, so a further call in the same test returns the one already
    // open. Its name differs from the fixture's own connection, which makes it a separate client
    // of the daemon.
    QDBusConnection program() { return QDBusConnection::connectToBus(m_address, QStringLiteral("program")); }
    // Looks up the connection that SetUp opened and connects nothing itself.
    QDBusConnection service() { return QDBusConnection(QStringLiteral("service")); }

    FakeNotificationService fake;
    QString m_address;

private:
    QTemporaryDir m_home;
    QProcess m_bus;
};

TEST_F(DesktopNotificationTest, ANotificationIsShownAndItsOpenActionSelectsTheEvent)
{
    auto poster = std::make_shared<DesktopNotificationPoster>(QStringLiteral("com.kestrelvale.Zuvo"), program());
    UserNotificationCenter &center = UserNotificationCenter::defaultCenter();
    center.setPoster(poster);
    // Closes the circle: the poster turns a click into an identifier, and the center passes it on
    // to its delegates with the stored userInfo.
    poster->setActivationHandler([&center](const QString &identifier) { center.activate(identifier); });
    auto delegate = std::make_shared<RecordingNotificationDelegate>();
    center.addDelegate(delegate);
    // The capabilities arrive in a later reply, and the form of the body depends on them, so
    // nothing is delivered before they are known.
    ASSERT_TRUE(QTest::qWaitFor([&] { return poster->knowsCapabilities(); }, 5000));

    UserNotification notification;
    notification.identifier = QStringLiteral("n1");
    notification.title = QStringLiteral("Ann Lee commented");
    notification.subtitle = QStringLiteral("Looks <good> & done");
    notification.informativeText = QStringLiteral("ABC-1");
    notification.userInfo = {{QStringLiteral("id"), QVariant::fromValue<qint64>(7)}};
    center.deliver(notification);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !fake.shown.isEmpty(); }, 5000));
    const FakeNotificationService::Shown &shown = fake.shown.constFirst();
    EXPECT_EQ(shown.appName, QStringLiteral("Zuvo"));
    EXPECT_EQ(shown.summary, QStringLiteral("Ann Lee commented"));
    EXPECT_EQ(shown.body, QStringLiteral("Looks <good> & done\nABC-1")) << "a service without markup gets plain text";
    // The list holds pairs of key and label: "default" stands for a click on the notification
    // itself, "open" for the button, and both are labelled Open.
    EXPECT_EQ(shown.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open"), QStringLiteral("open"),
                                 QStringLiteral("Open")}));
    EXPECT_EQ(shown.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.kestrelvale.Zuvo"));

    // The service says the user chose "Open" on notification 41.
    QTest::qWait(50);
    QDBusMessage clicked = QDBusMessage::createSignal(
        DesktopNotificationPoster::path, DesktopNotificationPoster::service, QStringLiteral("ActionInvoked"));
    // The signal carries the number and the action key but not "n1", so the poster must have kept
    // which identifier belongs to 41.
    clicked << uint(41) << QStringLiteral("open");
    ASSERT_TRUE(service().send(clicked));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate->activated.isEmpty(); }, 5000));
    EXPECT_EQ(delegate->activated.constFirst().first, QStringLiteral("n1"));
    // The userInfo never crossed the bus with the click; it comes back from the delivered
    // notification.
    EXPECT_EQ(delegate->activated.constFirst().second.value(QStringLiteral("id")).toLongLong(), 7);

    // Removing the delivered notification closes it on the desktop.
    center.removeDeliveredNotification(QStringLiteral("n1"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !fake.closed.isEmpty(); }, 5000));
    EXPECT_EQ(fake.closed, QList<uint>{41});
    // The center is shared by the whole process, so the delegate is taken out before later tests
    // use it.
    center.removeDelegate(delegate.get());
}

TEST_F(DesktopNotificationTest, MarkupIsEscapedForAServiceThatReadsItAndUnknownClicksAreIgnored)
{
    // Has to come before the poster exists, since the fake answers with the list as it stands when
    // asked.
    fake.capabilities.append(QStringLiteral("body-markup"));
    // No center takes part here: post() is called directly, and the handler receives the bare
    // identifiers.
    DesktopNotificationPoster poster(QStringLiteral("com.kestrelvale.Zuvo"), program());
    QStringList activated;
    poster.setActivationHandler([&activated](const QString &identifier) { activated.append(identifier); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return poster.knowsCapabilities(); }, 5000));
    UserNotification notification;
    notification.identifier = QStringLiteral("n1");
    notification.subtitle = QStringLiteral("<img src=x> & more");
    poster.post(notification);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !fake.shown.isEmpty(); }, 5000));
    EXPECT_EQ(fake.shown.constFirst().body, QStringLiteral("&lt;img src=x&gt; &amp; more"));
    EXPECT_EQ(fake.shown.constFirst().summary, QStringLiteral("Zuvo")) << "no title: the program's name";

    // The fake records a notification before its reply travels back. This pause lets the poster
    // learn the number 41 before clicks on it arrive.
    QTest::qWait(50);
    // An unknown number and an unknown action come first, the valid click last. Signals from one
    // connection arrive in order, so once the valid one is seen the two others have been handled
    // too.
    for (const auto &[id, action] : {std::pair<uint, const char *>{99, "open"}, {41, "snooze"}, {41, "default"}}) {
        QDBusMessage clicked = QDBusMessage::createSignal(
            DesktopNotificationPoster::path, DesktopNotificationPoster::service, QStringLiteral("ActionInvoked"));
        clicked << id << QString::fromLatin1(action);
        service().send(clicked);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !activated.isEmpty(); }, 5000));
    // Gives a wrong extra activation time to show up before the list is compared.
    QTest::qWait(50);
    EXPECT_EQ(activated, QStringList{QStringLiteral("n1")}) << "only a click on a notification of ours";
}

TEST_F(DesktopNotificationTest, WithoutAServiceANotificationGoesToTheFallback)
{
    // Gives up just the name; the bus and the fake's connection stay up, so the poster can still
    // send but finds nobody under that name.
    ASSERT_TRUE(service().unregisterService(DesktopNotificationPoster::service));
    DesktopNotificationPoster poster(QStringLiteral("com.kestrelvale.Zuvo"), program());
    QStringList fallback;
    poster.setFallback([&fallback](const UserNotification &notification) { fallback.append(notification.identifier); });
    UserNotification notification;
    notification.identifier = QStringLiteral("n1");
    poster.post(notification);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fallback.isEmpty(); }, 5000));
    EXPECT_EQ(fallback, QStringList{QStringLiteral("n1")});
}

// Listens for the launcher entry's signal on the bus.
class LauncherListener final : public QObject
{
    Q_OBJECT

public:
    QList<std::pair<QString, QVariantMap>> updates;

public slots:
    // The parameter types must match both the SLOT text in the connect call and the signal's
    // arguments, or nothing is delivered.
    void update(const QString &uri, const QVariantMap &properties) { updates.append({uri, properties}); }
};

TEST_F(DesktopNotificationTest, TheLauncherEntryBroadcastsTheCount)
{
    LauncherListener listener;
    QDBusConnection listening = QDBusConnection::connectToBus(m_address, QStringLiteral("listener"));
    // The empty service name accepts the signal from whichever connection sends it, as the
    // program's connection owns no well-known name here.
    ASSERT_TRUE(listening.connect(QString(), LauncherEntry::path, LauncherEntry::interface, QStringLiteral("Update"),
        &listener, SLOT(update(QString, QVariantMap))));
    LauncherEntry entry(QStringLiteral("com.kestrelvale.Zuvo"), program());
    // Three calls should give two signals: 57 is sent, the second 57 is dropped as unchanged, and
    // 0 is sent as a change.
    entry.setCount(57);
    entry.setCount(57);
    entry.setCount(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return listener.updates.size() == 2; }, 5000));
    // The wait above ends at the second update; this one leaves time for an unwanted third.
    QTest::qWait(50);
    ASSERT_EQ(listener.updates.size(), 2) << "an unchanged count is not sent again";
    EXPECT_EQ(listener.updates.at(0).first, QStringLiteral("application://com.kestrelvale.Zuvo.desktop"));
    EXPECT_EQ(listener.updates.at(0).second.value(QStringLiteral("count")).toLongLong(), 57);
    EXPECT_TRUE(listener.updates.at(0).second.value(QStringLiteral("count-visible")).toBool());
    // A count of 0 hides the badge instead of showing a zero.
    EXPECT_FALSE(listener.updates.at(1).second.value(QStringLiteral("count-visible")).toBool());
}

#include "DesktopNotificationTest.moc"
