#include "Services/Analytics.h"
#include "Services/AnalyticsClient.h"
#include "Services/AnalyticsEvent.h"
#include "Services/CrashReportingClient.h"
#include "Services/LogAnalyticsClient.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// How the client was asked to flush, and what it does with the completion.
enum class FlushAnswer { atOnce, twiceFromAnotherThread, failure, never };

// Writes each call as one line of text into a single list, so a test can compare content and order
// together. Only flush has behaviour of its own: the answer field decides when, how often and from
// which thread its completion runs.
class RecordingClient final : public AnalyticsClient
{
public:
    QStringList calls;
    FlushAnswer answer = FlushAnswer::atOnce;
    // Filled only by the never answer, so that a test can deliver the completion after the time
    // limit has passed.
    std::function<void(bool)> heldCompletion;

    void track(const QString &eventName) override { calls.append(QStringLiteral("track ") + eventName); }
    void identify(const QString &distinctId) override { calls.append(QStringLiteral("identify ") + distinctId); }
    void reset() override { calls.append(QStringLiteral("reset")); }
    void flush(std::function<void(bool)> completion) override
    {
        calls.append(QStringLiteral("flush"));
        switch (answer) {
        case FlushAnswer::atOnce: completion(true); break;
        case FlushAnswer::failure: completion(false); break;
        case FlushAnswer::twiceFromAnotherThread:
            // Joined before flush returns, so both completions have already arrived by then,
            // though from a foreign thread.
            std::thread([completion] {
                completion(true);
                completion(true);
            }).join();
            break;
        case FlushAnswer::never: heldCompletion = completion; break;
        }
    }
    void peopleSet(const QVariantMap &properties) override
    {
        // QVariantMap iterates in key order, so the lines from one call always come in the same
        // order.
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            calls.append(QStringLiteral("set %1=%2").arg(it.key(), it.value().toString()));
    }
    void peopleSetOnce(const QVariantMap &properties) override
    {
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            calls.append(QStringLiteral("set once %1=%2").arg(it.key(), it.value().toString()));
    }
};

class RecordingReporter final : public CrashReportingClient
{
public:
    QString secret;
    QList<Service> services;
    // Empty until setCountryCode is called, which tells "never called" apart from "called with an
    // empty code".
    std::optional<QString> countryCode;
    void start(const QString &appSecret, const QList<Service> &started) override
    {
        secret = appSecret;
        services = started;
    }
    void setCountryCode(const QString &code) override { countryCode = code; }
};

// Stands between Analytics and the recorders. The factories capture the fixture itself, so they
// must be replaced before it is destroyed.
class AnalyticsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Needs dir to be constructed already, so it has to stay declared below it.
    Settings settings{dir.filePath(QStringLiteral("settings.ini"))};
    // Does not own the client: it is null until the factory runs and must not be used once the
    // shared client is cleared.
    RecordingClient *client = nullptr;
    // Shared ownership lets a test read the reporter while Analytics may also hold it.
    std::shared_ptr<RecordingReporter> reporter = std::make_shared<RecordingReporter>();
    QString tokenGiven;

    void SetUp() override
    {
        Analytics::setBackends({[this](const QString &token) {
                                    tokenGiven = token;
                                    auto made = std::make_unique<RecordingClient>();
                                    // The raw pointer is taken before the unique_ptr leaves the
                                    // factory, as nothing here can reach the client afterwards.
                                    client = made.get();
                                    return made;
                                },
                                [this] { return reporter; }});
    }
    void TearDown() override
    {
        AnalyticsClient::setShared(nullptr);
        Analytics::setBackends(Analytics::defaultBackends());
        // A test may have changed the process-wide default locale, which start reads for the
        // country code.
        QLocale::setDefault(QLocale::c());
    }
};

TEST_F(AnalyticsTest, NothingReachesAClientBeforeStartAndResetStillContinues)
{
    Analytics::track(AnalyticsEvent::applicationStart);
    Analytics::identify(QStringLiteral("a@example.net"), QStringLiteral("A"));
    Analytics::setPlatform(true);
    int continued = 0;
    Analytics::reset([&] { ++continued; });
    // No event loop has run since the call, so the continuation must have run inside reset itself.
    EXPECT_EQ(continued, 1);
    // The factory sets this pointer, so null shows that no client was even created.
    EXPECT_EQ(client, nullptr);
}

TEST_F(AnalyticsTest, StartUsesTheSettingsAndTheLocaleRegion)
{
    settings.setValue(UserDefaultKeys::reportingAppSecret, QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    settings.setValue(UserDefaultKeys::analyticsProjectToken, QStringLiteral("0123456789abcdef0123456789abcdef"));
    // Must come before start, which looks up the region at that moment: German in Switzerland
    // gives "CH", from the region and not the language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Switzerland));
    Analytics::start(settings);
    EXPECT_EQ(reporter->secret, QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_EQ(reporter->services,
              (QList{CrashReportingClient::Service::analytics, CrashReportingClient::Service::crashes}));
    EXPECT_EQ(reporter->countryCode, QStringLiteral("CH"));
    EXPECT_EQ(tokenGiven, QStringLiteral("0123456789abcdef0123456789abcdef"));
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(AnalyticsClient::shared(), client);
}

TEST_F(AnalyticsTest, ALocaleWithoutRegionSetsNoCountryCode)
{
    QLocale::setDefault(QLocale::c());
    Analytics::start(settings);
    // The C locale has no region, and the setter must then not be called at all, not even with an
    // empty code.
    EXPECT_EQ(reporter->countryCode, std::nullopt);
}

TEST_F(AnalyticsTest, ProfileCallsSendWhatTheyShould)
{
    Analytics::start(settings);
    // With neither address nor name, only an empty $name is sent: no identify line and no $email,
    // as the first expected entry shows.
    Analytics::identify(std::nullopt, std::nullopt);
    Analytics::identify(QStringLiteral("ada@example.net"), QStringLiteral("Ada"));
    Analytics::setPlatform(false);
    Analytics::track(AnalyticsEvent::markAllEventRead);
    Analytics::track(AnalyticsEvent::checkPullRequests);
    // The whole list is compared, so an extra, missing or reordered call fails. After the empty
    // $name, the next five lines come from identifying Ada, then one from setPlatform(false), then
    // the two tracked events.
    EXPECT_EQ(client->calls, (QStringList{
                                 QStringLiteral("set $name="),
                                 QStringLiteral("identify ada@example.net"),
                                 QStringLiteral("set $email=ada@example.net"),
                                 QStringLiteral("set $name=Ada"),
                                 QStringLiteral("set once Feedback Sent=0"),
                                 QStringLiteral("set once Welcome Email Sent=0"),
                                 QStringLiteral("set Jira Platform=cloud"),
                                 QStringLiteral("track Mark all event read"),
                                 QStringLiteral("track Check Pull Requests"),
                             }));
}

TEST(AnalyticsEvents, EveryEventHasItsExactName)
{
    QStringList names;
    // Counts from 0 to createNewSprint, so that must stay the last enumerator and the values must
    // have no gaps; an event added after it would not be checked. The expected names follow the
    // enum's order.
    for (int i = 0; i <= static_cast<int>(AnalyticsEvent::createNewSprint); ++i)
        names.append(analyticsEventName(static_cast<AnalyticsEvent>(i)));
    EXPECT_EQ(names, (QStringList{u"Application start"_s, u"Select issue"_s, u"Select event"_s, u"Select board"_s,
                                  u"Select project"_s, u"Select issue list"_s, u"Mark all event read"_s,
                                  u"Application did become active"_s, u"Create new folder"_s, u"Hide a column"_s,
                                  u"Create new issue"_s, u"Create new issue with new window"_s, u"Favourite a board"_s,
                                  u"Sort by"_s, u"Filter"_s, u"Search"_s, u"Open issue in a new window"_s,
                                  u"Expand issue details"_s, u"Check Pull Requests"_s, u"Create Quick Filter"_s,
                                  u"Create Issue List"_s, u"Open Smartbar"_s, u"Clone issue"_s, u"Create new sprint"_s}));
}

TEST(LogAnalyticsClient, SetOnceKeepsTheFirstValueUntilReset)
{
    LogAnalyticsClient client(QStringLiteral("token"));
    client.peopleSetOnce({{QStringLiteral("Feedback Sent"), 0}});
    // A plain set overwrites the 0 with 1, and the set-once after it must leave that 1 alone.
    // Reset empties the profile, so the same set-once then stores 0 again.
    client.peopleSet({{QStringLiteral("Feedback Sent"), 1}});
    client.peopleSetOnce({{QStringLiteral("Feedback Sent"), 0}});
    EXPECT_EQ(client.profile().value(QStringLiteral("Feedback Sent")), QVariant(1));
    client.reset();
    client.peopleSetOnce({{QStringLiteral("Feedback Sent"), 0}});
    EXPECT_EQ(client.profile().value(QStringLiteral("Feedback Sent")), QVariant(0));
}

TEST_F(AnalyticsTest, ResetIdentifiesByAFreshIdentifierEachTime)
{
    Analytics::start(settings);
    int continued = 0;
    Analytics::reset([&] { ++continued; });
    Analytics::reset([&] { ++continued; });
    EXPECT_EQ(continued, 2);
    // Each reset makes two calls, "reset" and then "identify" with the new identifier, so two
    // resets make four.
    ASSERT_EQ(client->calls.size(), 4);
    EXPECT_EQ(client->calls[0], QStringLiteral("reset"));
    EXPECT_EQ(client->calls[2], QStringLiteral("reset"));
    // Takes everything after the first space, which leaves the identifier from "identify <id>".
    const QString first = client->calls[1].section(u' ', 1);
    const QString second = client->calls[3].section(u' ', 1);
    // The length of a UUID written with hyphens and without braces.
    EXPECT_EQ(first.size(), 36);
    EXPECT_NE(first, second);
}

TEST_F(AnalyticsTest, FlushContinuesExactlyOnceOnTheMainThreadWhateverTheClientDoes)
{
    const struct
    {
        const char *name;
        FlushAnswer answer;
    } cases[] = {{"at once", FlushAnswer::atOnce},
                 {"twice from another thread", FlushAnswer::twiceFromAnotherThread},
                 {"failure", FlushAnswer::failure},
                 {"never (time limit)", FlushAnswer::never}};
    Analytics::start(settings);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        client->answer = row.answer;
        int runs = 0;
        bool onMainThread = false;
        Analytics::flush(
            [&] {
                // Writes to locals of this loop round through references, so the continuation must
                // have run before the round ends.
                ++runs;
                onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            },
            std::chrono::milliseconds(200));
        // Never before the caller has returned, so the caller's own state is settled.
        EXPECT_EQ(runs, 0);
        // Runs the event loop, which delivers the continuation. Waiting 400 ms against a limit of
        // 200 ms leaves room for the client that never answers, where only the time limit can
        // trigger it.
        QTest::qWait(400);
        EXPECT_EQ(runs, 1);
        // Matters most for the answer from another thread: the continuation has to be carried over
        // to the application's thread, not run where the completion was called.
        EXPECT_TRUE(onMainThread);
        // A late answer after the time limit changes nothing.
        if (client->heldCompletion) {
            client->heldCompletion(true);
            QTest::qWait(50);
            EXPECT_EQ(runs, 1);
            // Cleared so that a row added later does not call an old completion again.
            client->heldCompletion = nullptr;
        }
    }
}

TEST_F(AnalyticsTest, FlushWithoutAClientContinuesAtOnce)
{
    int runs = 0;
    // With no client there is nothing to wait for, so the continuation runs before flush returns,
    // unlike the case above where it must not.
    Analytics::flush([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

} // namespace
