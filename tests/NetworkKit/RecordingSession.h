#pragma once

#include "Accounts/AccountManagerService.h"
#include "NetworkKit/URLSessionProtocol.h"

#include <QMutex>
#include <QThread>

#include <deque>

// A session that records every request and answers from a queue of canned answers, at
// once inside resume() (as the shipped test double does) on the resuming thread.
class RecordingSession final : public URLSessionProtocol
{
public:
    struct Recorded
    {
        URLRequest request;
        bool isUpload = false;
        // Empty for data tasks and also for uploads without a body, so isUpload is needed to tell
        // the two apart.
        std::optional<QByteArray> uploadBody;
        // Filled in by resume(), which lets a test check on which thread a request was started.
        QThread *resumedOn = nullptr;
    };
    // All three parts are optional and go to the handler as they are, so a test can also set up a
    // transport error without a response.
    struct Answer
    {
        std::optional<QByteArray> data;
        std::optional<URLResponse> response;
        std::optional<URLError> error;
    };

    // An HTTP answer for whatever URL was asked.
    static Answer http(int status, std::optional<QByteArray> body = QByteArrayLiteral("{}"))
    {
        Answer answer;
        answer.data = std::move(body);
        answer.response = URLResponse(QUrl(), status);
        return answer;
    }

    void enqueue(Answer answer)
    {
        QMutexLocker locker(&m_mutex);
        m_answers.push_back(std::move(answer));
    }

    QList<Recorded> recorded() const
    {
        QMutexLocker locker(&m_mutex);
        return m_recorded;
    }
    // With nothing recorded yet this gives a default Recorded, so check count() where that
    // difference matters.
    Recorded last() const
    {
        QMutexLocker locker(&m_mutex);
        return m_recorded.isEmpty() ? Recorded{} : m_recorded.last();
    }
    int count() const
    {
        QMutexLocker locker(&m_mutex);
        return int(m_recorded.size());
    }

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(const URLRequest &request,
                                                         URLSessionCompletionHandler handler) override
    {
        return std::make_shared<Task>(this, Recorded{request, false, std::nullopt, nullptr}, std::move(handler));
    }

    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &request,
                                                           const std::optional<QByteArray> &body,
                                                           URLSessionCompletionHandler handler) override
    {
        return std::make_shared<Task>(this, Recorded{request, true, body, nullptr}, std::move(handler));
    }

private:
    class Task final : public URLSessionDataTaskProtocol
    {
    public:
        Task(RecordingSession *session, Recorded recorded, URLSessionCompletionHandler handler)
            : m_session(session), m_recorded(std::move(recorded)), m_handler(std::move(handler))
        {
        }
        void resume() override
        {
            m_recorded.resumedOn = QThread::currentThread();
            Answer answer = m_session->take(m_recorded);
            // http() leaves the URL empty because it does not know the request. The requested URL
            // is filled in here, while a URL set by the test is kept.
            if (answer.response && answer.response->url.isEmpty())
                answer.response->url = m_recorded.request.url;
            // take() has released the mutex by now, so the handler may enqueue answers or start
            // further requests without a deadlock.
            m_handler(answer.data, answer.response, answer.error);
        }
        // The handler has already run when resume() returns, so there is nothing left to stop.
        void cancel() override {}
        void suspend() override {}

    private:
        // Not owned: the session must outlive the tasks that are still to be resumed.
        RecordingSession *m_session;
        Recorded m_recorded;
        URLSessionCompletionHandler m_handler;
    };

    // Recording and taking the answer share one lock, so tasks resumed on several threads get
    // answers in the order in which they are recorded.
    Answer take(const Recorded &recorded)
    {
        QMutexLocker locker(&m_mutex);
        m_recorded.append(recorded);
        // An empty queue means status 200 with the body {}, so tests that ignore the answer need
        // not enqueue one.
        if (m_answers.empty())
            return http(200);
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        return answer;
    }

    mutable QMutex m_mutex;
    QList<Recorded> m_recorded;
    std::deque<Answer> m_answers;
};

// The signed-in account, as a plain value the test sets.
class FakeAccountManager final : public AccountManagerService
{
public:
    // Tests may change this between calls; currentAccountValues() returns a copy of the state at
    // that moment.
    CurrentAccountValues values;

    static std::shared_ptr<FakeAccountManager> basic(AccountType type = AccountType::server)
    {
        auto manager = std::make_shared<FakeAccountManager>();
        manager->values.hostname = QStringLiteral("jira.example.com");
        manager->values.username = QStringLiteral("anna");
        // The colon matters: Basic authentication uses the same character to separate name and
        // password.
        manager->values.password = QStringLiteral("s3cret:pass");
        manager->values.accountType = type;
        manager->values.authenticationType = AuthenticationType::basic;
        return manager;
    }

    // There is no stored account object here, so code under test has to work from the plain
    // values.
    Account *currentAccount() const override { return nullptr; }
    CurrentAccountValues currentAccountValues() const override { return values; }
    Account *findFirstAccount(ManagedObjectContext &) override { return nullptr; }
    void setCurrentAccount(Account *) override {}
};
