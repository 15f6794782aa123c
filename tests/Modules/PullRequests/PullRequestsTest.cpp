/*
 * Checks the pull request panel from the raw answer to the link on a row. Parsing and the single
 * row are tested alone; the rest goes through the module with a fake client that holds its
 * answers, so each test decides when and in which order they arrive. A fetch asks each kind of
 * host once, and the panel keeps its spinner until the last has answered or failed. Answers
 * belonging to a request that has since been replaced must change nothing.
 */
#include "FakeJiraClient.h"

#include "Modules/PullRequests/PullRequestsInteractor.h"
#include "Modules/PullRequests/Views/PullRequestView.h"
#include "Modules/PullRequests/Views/PullRequestsView.h"
#include "Modules/PullRequests/Views/PullRequestsViewController.h"
#include "Modules/PullRequests/Views/PullRequestsWireframe.h"
#include "UI/ProgressIndicator.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using DevelopmentStatus::ApplicationType;

namespace {

// Builds an answer with a single detail that lists the given (id, name) pairs, all with the same
// status, link and date. The texts go in unescaped, so they must hold no quotes or backslashes. An
// empty list gives a valid answer without pull requests.
QByteArray answer(const QList<std::pair<const char *, const char *>> &pullRequests)
{
    QByteArray list;
    for (const auto &[id, name] : pullRequests) {
        if (!list.isEmpty())
            list += ',';
        list += R"({"id":")" + QByteArray(id) + R"(","name":")" + QByteArray(name)
            + R"(","status":"OPEN","url":"https://git.example.com/pr/1","lastUpdate":"2024-03-05T10:00:00.000+0000"})";
    }
    return R"({"errors":[],"detail":[{"branches":[],"pullRequests":[)" + list + R"(],"repositories":[]}]})";
}

TEST(PullRequestsParsing, onlyTheFirstDetailsPullRequestsWithAllFiveTextsAreTaken)
{
    // A bad item is dropped alone: with the number 2 as its id the middle one goes, while #1 and
    // #3 stay. Later details are ignored even if the first is empty, and input that is not the
    // expected JSON gives an empty list.
    const struct
    {
        const char *name;
        QByteArray data;
        QStringList ids;
    } cases[] = {
        { "two pull requests", answer({ { "#7", "Add login" }, { "#9", "Fix it" } }), { u"#7"_s, u"#9"_s } },
        { "an empty detail", R"({"detail":[]})", {} },
        { "a second detail",
            R"({"detail":[{"pullRequests":[]},{"pullRequests":[{"id":"#1","name":"n","status":"OPEN","url":"u","lastUpdate":"l"}]}]})",
            {} },
        { "a number id between two", R"({"detail":[{"pullRequests":[
              {"id":"#1","name":"a","status":"OPEN","url":"u","lastUpdate":"l"},
              {"id":2,"name":"b","status":"OPEN","url":"u","lastUpdate":"l"},
              {"id":"#3","name":"c","status":"MERGED","url":"u","lastUpdate":"l"}]}]})",
            { u"#1"_s, u"#3"_s } },
        { "a missing lastUpdate",
            R"({"detail":[{"pullRequests":[{"id":"#1","name":"a","status":"OPEN","url":"u"}]}]})", {} },
        { "no JSON", "<html>Not found</html>", {} },
        { "an array", "[]", {} },
        { "no pullRequests", R"({"detail":[{"branches":[]}]})", {} },
    };
    for (const auto &row : cases) {
        QStringList ids;
        for (const PullRequest &pullRequest : PullRequestsInteractor::parsePullRequests(row.data))
            ids.append(pullRequest.id);
        EXPECT_EQ(ids, row.ids) << row.name;
    }
}

// The panel over the recording client, whose answers wait until the test lets them go;
// "developmentStatus" answers come from `answers`, by issue id and kind of host.
class PullRequestsTest : public ::testing::Test
{
protected:
    // The handler is in place before the module is created, so no request can go out without it.
    // It looks an answer up by issue id and host number, and a pair with no entry fails with 404,
    // which is how the tests make a host fail.
    void SetUp() override
    {
        client = std::make_shared<FakeJiraClient>();
        client->setHolding(true);
        client->handle(u"developmentStatus"_s, [this](const FakeJiraClient::Call &call) {
            const auto found = answers.find(call.arguments.value(0) + u' ' + call.arguments.value(1));
            if (found == answers.end())
                return FakeJiraClient::Answer { QByteArray(), 404,
                    ZuvoDataKitError::custom(u"Not found"_s, QString()) };
            return FakeJiraClient::Answer { found.value(), 200, std::nullopt };
        });
        presenter = PullRequestsWireframe::createModule(client);
        controller = qobject_cast<PullRequestsViewController *>(presenter->viewControllerObject());
        ASSERT_NE(controller, nullptr);
        panel = controller->rootView();
        panel->show();
    }
    void TearDown() override
    {
        // Objects given to deleteLater() wait for an event loop, and the test runs none of its
        // own, so their deletion events are sent by hand.
        presenter.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Uses the same key as the handler, the id, a space and the host number, and replaces an
    // earlier answer for that pair. Inside the fixture this name hides the free function, so the
    // tests write ::answer for the JSON.
    void answer(qint64 issueId, ApplicationType type, const QByteArray &data)
    {
        answers.insert(QString::number(issueId) + u' ' + QString::number(int(type)), data);
    }
    // One request per host type, three in all for an issue, so with holding on three answers wait
    // after it.
    void fetch(qint64 issueId)
    {
        for (const ApplicationType type : DevelopmentStatus::allApplicationTypes)
            presenter->fetchPullRequests(issueId, type);
    }
    // One queued step may post the next, so several passes are made; none of them waits for time
    // to go by.
    static void settle()
    {
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents();
    }
    // A hidden list gives no titles even if the controller still has rows, so this reads what a
    // person would see.
    QStringList shownTitles() const
    {
        QStringList titles;
        if (!panel->stackView()->isHidden())
            for (const PullRequestView *row : controller->rows())
                titles.append(row->titleTextField()->text());
        return titles;
    }

    QHash<QString, QByteArray> answers;
    std::shared_ptr<FakeJiraClient> client;
    std::shared_ptr<PullRequestsPresenterProtocol> presenter;
    PullRequestsViewController *controller = nullptr;
    PullRequestsView *panel = nullptr;
};

TEST_F(PullRequestsTest, theSpinnerShowsUntilEveryHostHasAnsweredThenTheRowsOrTheEmptyText)
{
    // Bitbucket gets no answer here, so its request is the one that fails.
    answer(10001, ApplicationType::gitHub, ::answer({ { "#7", "Add login" } }));
    answer(10001, ApplicationType::gitlab, ::answer({ { "!3", "Export" } }));
    fetch(10001);
    ASSERT_EQ(client->calls(u"developmentStatus"_s).size(), 3);
    EXPECT_EQ(client->calls(u"developmentStatus"_s).first().arguments,
        (QStringList { u"10001"_s, QString::number(int(ApplicationType::gitHub)), u"0"_s }));
    EXPECT_TRUE(panel->progressIndicator()->isVisible()) << "shown before any answer";

    // Two hosts answered, the third not yet: still loading, nothing listed.
    client->deliverFirstHeld(2);
    settle();
    EXPECT_EQ(client->heldCount(), 1);
    EXPECT_EQ(presenter->allPullRequests().state, AllPullRequests::State::notReady);
    EXPECT_TRUE(panel->progressIndicator()->isVisible());
    EXPECT_TRUE(shownTitles().isEmpty());
    EXPECT_FALSE(panel->emptyMessageTextField()->isVisible());

    // The third fails, which counts as an answer without pull requests: the two lists show.
    client->deliverFirstHeld(1);
    settle();
    EXPECT_EQ(presenter->allPullRequests().state, AllPullRequests::State::list);
    EXPECT_FALSE(panel->progressIndicator()->isVisible());
    EXPECT_EQ(shownTitles(), (QStringList { u"#7 - Add login"_s, u"!3 - Export"_s }));

    // Every host fails: the text says there are none.
    fetch(20002);
    settle();
    EXPECT_TRUE(panel->progressIndicator()->isVisible());
    EXPECT_TRUE(shownTitles().isEmpty());
    client->releaseHeld();
    settle();
    EXPECT_FALSE(panel->progressIndicator()->isVisible());
    EXPECT_TRUE(panel->emptyMessageTextField()->isVisible());
    EXPECT_TRUE(panel->stackView()->isHidden());
}

TEST_F(PullRequestsTest, theHostsListsAreJoinedInTheirOrderAndOnlyTheLastRowHasNoLine)
{
    // Neither the order in which the answers are stored here nor that of their arrival counts:
    // GitHub's #7 comes first in the list, then Bitbucket's two in the order of their answer.
    // GitLab has no answer and adds nothing.
    answer(10001, ApplicationType::bitbucket,
        ::answer({ { "#1", "Bitbucket one" }, { "#2", "Bitbucket two" } }));
    answer(10001, ApplicationType::gitHub, ::answer({ { "#7", "Add login" } }));
    fetch(10001);
    client->deliverHeldLastFirst();
    settle();
    EXPECT_EQ(shownTitles(),
        (QStringList { u"#7 - Add login"_s, u"#1 - Bitbucket one"_s, u"#2 - Bitbucket two"_s }));
    const QList<PullRequestView *> rows = controller->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_FALSE(rows[0]->separatorView()->isHidden());
    EXPECT_FALSE(rows[1]->separatorView()->isHidden());
    // The line separates a row from the next, so the last of the three has none.
    EXPECT_TRUE(rows[2]->separatorView()->isHidden());
    EXPECT_FALSE(panel->progressIndicator()->isVisible());
}

TEST_F(PullRequestsTest, answersOfAnOlderRequestAreDropped)
{
    answer(10001, ApplicationType::gitHub, ::answer({ { "#7", "Of the first issue" } }));
    answer(20002, ApplicationType::gitHub, ::answer({ { "#8", "Of the second issue" } }));
    // The first issue's answers come after the second issue's.
    fetch(10001);
    fetch(20002);
    // Six answers are held, three for each issue. The second issue's arrive first and fill the
    // panel; the first issue's come afterwards and must not replace them.
    client->deliverHeldLastFirst();
    settle();
    EXPECT_EQ(shownTitles(), QStringList { u"#8 - Of the second issue"_s });

    // Refreshed twice: the first refresh's late answer does not replace the second's.
    answer(20002, ApplicationType::gitHub, ::answer({ { "#8", "Older" } }));
    // Both refreshes are for the same issue and host, so those two alone cannot tell a late answer
    // from a current one. Only this host is asked again.
    presenter->fetchPullRequests(20002, ApplicationType::gitHub);
    answer(20002, ApplicationType::gitHub, ::answer({ { "#8", "Newer" } }));
    presenter->fetchPullRequests(20002, ApplicationType::gitHub);
    client->deliverHeldLastFirst();
    settle();
    EXPECT_EQ(shownTitles(), QStringList { u"#8 - Newer"_s });
}

// Records what the desktop would be asked to open, scheme by scheme: the handler is a
// signal of a text browser, whose emissions are recorded.
class Opener final
{
public:
    explicit Opener(QStringList schemes)
        : m_schemes(std::move(schemes))
    {
        // setUrlHandler calls a method by name, and a signal can be called that way like a slot.
        // Each opened link therefore emits highlighted, and this connection records it.
        QObject::connect(&m_receiver, &QTextBrowser::highlighted, &m_receiver,
            [this](const QUrl &url) { opened.append(url); });
        for (const QString &scheme : std::as_const(m_schemes))
            QDesktopServices::setUrlHandler(scheme, &m_receiver, "highlighted");
    }
    ~Opener()
    {
        // URL handlers are global to the process. They are removed here, before m_receiver is
        // destroyed, so that no later test calls into a dead object.
        for (const QString &scheme : std::as_const(m_schemes))
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

private:
    QStringList m_schemes;
    QTextBrowser m_receiver;
};

TEST(PullRequestViewTest, showsIdAndTitleAndOpensOnlyWebPages)
{
    // The schemes that must not open are registered as well, so a link let through by mistake is
    // recorded and counted instead of reaching the desktop.
    const Opener opener({ u"http"_s, u"https"_s, u"file"_s, u"javascript"_s, u"ssh"_s });
    const struct
    {
        const char *url;
        bool opens;
    } cases[] = {
        { "https://github.com/kestrel/zuvo/pull/7", true },
        { "HTTP://git.example.com/pr/1", true },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "ssh://git.example.com/repo", false },
        { "https://", false },
        { "/relative/pr/1", false },
        { "not a url at all", false },
    };
    // The same row is configured again for each case, so a link left over from an earlier one
    // would show up as an unexpected opening.
    PullRequestView row;
    for (const auto &c : cases) {
        row.configure(PullRequest { u"#7"_s, u"Add login"_s, u"OPEN"_s, QString::fromUtf8(c.url), u"x"_s });
        // `opened` grows over all the cases, so each is judged by the difference its own click
        // makes, 1 or 0.
        const qsizetype before = opener.opened.size();
        QTest::mouseClick(row.viewOnlineButton(), Qt::LeftButton);
        EXPECT_EQ(opener.opened.size() - before, c.opens ? 1 : 0) << c.url;
    }
    EXPECT_EQ(row.titleTextField()->text(), u"#7 - Add login"_s);
    EXPECT_EQ(row.statusTextField()->text(), u"OPEN"_s);
    // An empty name leaves the separator in place, "#9 - ", and the status is shown as it came, in
    // lower case here.
    row.configure(PullRequest { u"#9"_s, QString(), u"merged"_s, QString(), QString() });
    EXPECT_EQ(row.titleTextField()->text(), u"#9 - "_s);
    EXPECT_EQ(row.statusTextField()->text(), u"merged"_s);
}

} // namespace
