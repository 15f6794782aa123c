#pragma once

#include "Accounts/AccountManager.h"
#include "Modules/SignInWindow/SignInWindowProtocols.h"
#include "NetworkKit/HTTPCookieStorage.h"
#include "NetworkKit/JiraAPIClient.h"
#include "NetworkKit/URLSessionProtocol.h"
#include "Store/CoreDataStackController.h"
#include "Testing/InMemoryKeychainStore.h"

#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include <ostream>

class SignInWindowPresenter;

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QUrl &url, std::ostream *out)
{
    *out << url.toString().toStdString();
}
inline void PrintTo(const SignInWindowState &state, std::ostream *out)
{
    static const char *const names[] = { "webAuthentication", "basicAuthentication", "webPage", "loading" };
    *out << names[int(state.kind())];
    if (state.errorMessage())
        *out << "(\"" << state.errorMessage()->toStdString() << "\")";
}

// A session that records each request and answers it from a queue of canned answers (200
// with "{}" when the queue is empty). While holding, answers wait for releaseHeld().
class SignInTestSession final : public URLSessionProtocol
{
public:
    struct Answer
    {
        std::optional<QByteArray> data;
        std::optional<URLResponse> response;
        std::optional<URLError> error;
    };
    static Answer http(
        int status, QByteArray body, QByteArray contentType = QByteArrayLiteral("application/json"));

    void enqueue(Answer answer) { m_answers.push_back(std::move(answer)); }
    void setHolding(bool holding) { m_holding = holding; }
    void releaseHeld();

    const QList<URLRequest> &requests() const { return m_requests; }

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(
        const URLRequest &request, URLSessionCompletionHandler handler) override;
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &request,
        const std::optional<QByteArray> &, URLSessionCompletionHandler handler) override
    {
        return dataTask(request, std::move(handler));
    }

private:
    friend class SignInTestTask;
    void answer(const URLRequest &request, URLSessionCompletionHandler handler);

    QList<URLRequest> m_requests;
    std::deque<Answer> m_answers;
    bool m_holding = false;
    QList<std::function<void()>> m_held;
};

// The window controller as the presenter sees it: records what it was asked.
class FakeSignInWindowController final : public SignInWindowControllerProtocol
{
public:
    struct Alert
    {
        QString title;
        QString message;
    };

    void show(const SignInWindowState &state) override { states.append(state); }
    void load(const URLRequest &request) override { loads.append(request.url); }
    void stopLoadingWebView() override { ++stopCount; }
    void deleteWebViewCookies() override { ++deleteCookiesCount; }
    void showAlert(const QString &title, const QString &message, std::function<void()> = {}) override
    {
        alerts.append({ title, message });
    }
    void askToConfirm(const QString &title, const QString &message, const QString &,
        std::function<void(bool)> answer) override
    {
        questions.append({ title, message });
        pendingAnswer = std::move(answer);
    }

    QList<SignInWindowState> states;
    QList<QUrl> loads;
    QList<Alert> alerts;
    QList<Alert> questions;
    std::function<void(bool)> pendingAnswer;
    int stopCount = 0;
    int deleteCookiesCount = 0;
};

class FakeSignInWireframe final : public SignInWindowWireframeProtocol
{
public:
    void didSignIn(Account *account) override { accounts.append(account); }
    QList<Account *> accounts;
};

// The sign-in module without its widgets: the real presenter, interactor and data
// managers over a temporary store, the real REST client over the recording session, an
// account manager and the store on an in-memory keychain, and a cookie jar of its own.
class SignInModuleTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs queued main-thread work (client completions, queued saves).
    static void settle(int milliseconds = 20);
    // Waits until the session has been asked `count` times and the answers have arrived.
    void waitForRequests(qsizetype count);

    ManagedObjectContext &mainContext() const;
    QList<Account *> storedAccounts() const;
    // A saved account with its keychain item, made current: the account in use when the
    // main window asks for a new sign-in.
    Account *accountInUse();

    // A current-user answer.
    static QByteArray myself(const QString &displayName = QStringLiteral("Anna Example"));
    static QNetworkCookie cookie(const QByteArray &name, const QByteArray &value, const QString &domain);
    const SignInWindowState &lastState() const { return controller->states.last(); }

    // The web road to the finished page, with the site's cookies handed over by the web view.
    void webRoadToCompletePage(const QString &typed = QStringLiteral("jira.example.com"));

    QTemporaryDir dir;
    std::unique_ptr<CoreDataStackController> stack;
    std::shared_ptr<InMemoryKeychainStore> keychain = std::make_shared<InMemoryKeychainStore>();
    std::shared_ptr<AccountManager> accountManager = std::make_shared<AccountManager>(keychain);
    std::shared_ptr<SignInTestSession> session = std::make_shared<SignInTestSession>();
    std::shared_ptr<JiraAPIClient> client;
    HTTPCookieStorage cookies;
    std::shared_ptr<FakeSignInWindowController> controller = std::make_shared<FakeSignInWindowController>();
    std::shared_ptr<FakeSignInWireframe> wireframe = std::make_shared<FakeSignInWireframe>();
    std::shared_ptr<SignInWindowPresenter> presenter;
};
