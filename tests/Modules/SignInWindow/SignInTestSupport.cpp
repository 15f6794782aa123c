/*
 * Runs the sign-in module on scripted answers: a request made through the client becomes a task,
 * and resuming it takes the next queued answer and calls the handler, at once or, while the
 * session is holding, when the held ones are released. The fixture joins presenter, interactor and
 * data managers around a store in a temporary folder, and its helpers play the web view's part or
 * look at what was stored. They rely on SetUp having run, since the store and the presenter are
 * made there.
 */
#include "SignInTestSupport.h"

#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/Server.h"
#include "Model/ZuvoModel.h"
#include "Modules/SignInWindow/SignInWindowInteractor.h"
#include "Modules/SignInWindow/SignInWindowLocalDataManager.h"
#include "Modules/SignInWindow/SignInWindowPresenter.h"
#include "Modules/SignInWindow/SignInWindowRemoteDataManager.h"
#include "NetworkKit/URLSessionDataTaskProtocol.h"
#include "Persistence/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QTest>

// Nothing is recorded or answered until resume(). The session is held by a bare pointer and must
// outlive the task; cancel() does nothing, so a held answer still arrives after it.
class SignInTestTask final : public URLSessionDataTaskProtocol
{
public:
    SignInTestTask(SignInTestSession *session, URLRequest request, URLSessionCompletionHandler handler)
        : m_session(session)
        , m_request(std::move(request))
        , m_handler(std::move(handler))
    { }
    void resume() override { m_session->answer(m_request, m_handler); }
    void cancel() override { }
    void suspend() override { }

private:
    SignInTestSession *m_session;
    URLRequest m_request;
    URLSessionCompletionHandler m_handler;
};

SignInTestSession::Answer SignInTestSession::http(int status, QByteArray body, QByteArray contentType)
{
    Answer answer;
    answer.data = std::move(body);
    // The address stays empty here, as it is known only once a request takes this answer.
    answer.response = URLResponse(QUrl(), status, { { QByteArrayLiteral("Content-Type"), contentType } });
    return answer;
}

std::shared_ptr<URLSessionDataTaskProtocol> SignInTestSession::dataTask(
    const URLRequest &request, URLSessionCompletionHandler handler)
{
    return std::make_shared<SignInTestTask>(this, request, std::move(handler));
}

void SignInTestSession::answer(const URLRequest &request, URLSessionCompletionHandler handler)
{
    m_requests.append(request);
    // With no answer queued, a request gets status 200 and an empty JSON object.
    Answer answer = m_answers.empty() ? http(200, QByteArrayLiteral("{}")) : m_answers.front();
    if (!m_answers.empty())
        m_answers.pop_front();
    if (answer.response)
        answer.response->url = request.url;
    // The answer is chosen when the request is made and copied into the closure, so held requests
    // keep their own answers whatever is queued later.
    auto deliver = [handler, answer] { handler(answer.data, answer.response, answer.error); };
    if (m_holding)
        m_held.append(deliver);
    else
        deliver();
}

void SignInTestSession::releaseHeld()
{
    // The list is emptied before any handler runs: a handler that sends another request while
    // holding adds to the new list, not to the one being walked.
    const auto held = std::exchange(m_held, {});
    for (const auto &deliver : held)
        deliver();
}

void SignInModuleTest::SetUp()
{
    stack = std::make_unique<CoreDataStackController>(
        CoreDataStackController::Folders {
            dir.filePath(QStringLiteral("old")), dir.filePath(QStringLiteral("new")) },
        zuvoModel());
    // A failure here leaves SetUp; TearDown still runs and copes with the pointers that were not
    // set.
    ASSERT_TRUE(stack->isLoaded());
    CoreDataStackController::setCurrent(stack.get());
    client = std::make_shared<JiraAPIClient>(accountManager, session);

    presenter = std::make_shared<SignInWindowPresenter>(
        cookies, QStringList { QStringLiteral("atlassian.net"), QStringLiteral("jira.com") });
    // These three are local to SetUp, so afterwards they live only as long as the objects they are
    // handed to keep them.
    auto interactor = std::make_shared<SignInWindowInteractor>();
    auto local = std::make_shared<SignInWindowLocalDataManager>(keychain);
    auto remote = std::make_shared<SignInWindowRemoteDataManager>(client);
    presenter->setWindowController(controller);
    presenter->setInteractor(interactor);
    presenter->setWireframe(wireframe);
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(local);
    interactor->setRemoteDataManager(remote);
    remote->setRemoteRequestHandler(interactor);
    // Comes last, when the presenter has all its partners.
    presenter->viewDidLoad();
}

void SignInModuleTest::TearDown()
{
    // Queued work gets its turn while the presenter, client and store still exist; the store goes
    // last, after it has stopped being the current one.
    settle();
    presenter.reset();
    client.reset();
    CoreDataStackController::setCurrent(nullptr);
    stack.reset();
}

void SignInModuleTest::settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

// `count` is the total since the session began, not the number of new requests. A timeout fails
// the test but returns only from this helper, so the caller goes on.
void SignInModuleTest::waitForRequests(qsizetype count)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return session->requests().size() >= count; }, 2000));
    settle();
}

ManagedObjectContext &SignInModuleTest::mainContext() const
{
    return *stack->mainManagedObjectContext();
}

QList<Account *> SignInModuleTest::storedAccounts() const
{
    auto accounts = mainContext().fetch<Account>(Account::fetchRequest());
    // A failed fetch also gives an empty list.
    return accounts ? accounts.value() : QList<Account *>();
}

Account *SignInModuleTest::accountInUse()
{
    Server *server = Accounts::createServer(
        QStringLiteral("https://"), QStringLiteral("jira.example.com"), mainContext());
    auto account = Accounts::create(nullptr, server, QStringLiteral("anna"), QStringLiteral("in-use-secret"),
        AccountType::server, mainContext(), *keychain);
    // EXPECT is used because ASSERT needs a function that returns void.
    EXPECT_TRUE(bool(account));
    EXPECT_TRUE(mainContext().save().ok());
    accountManager->setCurrentAccount(account.value());
    return account.value();
}

// The name is put into the JSON as it is, so it must hold no quotes or backslashes.
QByteArray SignInModuleTest::myself(const QString &displayName)
{
    return QStringLiteral(R"({"key":"anna","name":"anna","emailAddress":"anna@example.com",)"
                          R"("displayName":"%1","avatarUrls":{"48x48":"https://jira.example.com/avatar"}})")
        .arg(displayName)
        .toUtf8();
}

QNetworkCookie SignInModuleTest::cookie(
    const QByteArray &name, const QByteArray &value, const QString &domain)
{
    QNetworkCookie made(name, value);
    made.setDomain(domain);
    made.setPath(QStringLiteral("/"));
    return made;
}

void SignInModuleTest::webRoadToCompletePage(const QString &typed)
{
    presenter->didEnterDomain(QStringLiteral("https://"), typed);
    presenter->webViewDidFinishLoading(QUrl(QStringLiteral("https://jira.example.com/login.jsp")));
    presenter->webViewDidReceiveCookie(
        cookie("JSESSIONID", "session-value", QStringLiteral("jira.example.com")));
    presenter->webViewDidFinishLoading(
        QUrl(QStringLiteral("https://jira.example.com/secure/Dashboard.jspa")));
}
