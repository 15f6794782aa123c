/*
 * Answers URL requests from a JiraSite in the same process, without a network. A Task does nothing
 * until resume() queues it on the session's one-thread pool; answer() then puts the request in the
 * site's form, asks the site and hands the result to finish(). cancel() may come from another
 * thread meanwhile, so finish() settles under m_mutex which outcome reaches the completion
 * handler.
 */
#include "Testing/JiraSiteSession.h"

#include <QMutex>
#include <QUrl>

class JiraSiteSession::Task final : public URLSessionDataTaskProtocol,
                                    public std::enable_shared_from_this<JiraSiteSession::Task>
{
public:
    Task(std::shared_ptr<JiraSite> site, std::weak_ptr<QThreadPool> pool, URLRequest request,
        std::optional<QByteArray> body, URLSessionCompletionHandler completion)
        : m_site(std::move(site))
        , m_pool(std::move(pool))
        , m_request(std::move(request))
        , m_body(std::move(body))
        , m_completion(std::move(completion))
    { }

    void resume() override
    {
        const auto pool = m_pool.lock();
        {
            QMutexLocker lock(&m_mutex);
            if (m_started)
                return;
            m_started = true;
        }
        if (!pool)
            return finish(std::nullopt, std::nullopt, URLError(URLError::Code::Cancelled, QString(), m_request.url));
        // This reference keeps the task alive until it has been answered, even if the caller drops
        // it. It needs a task owned by a shared_ptr, as make_shared provides.
        auto self = shared_from_this();
        pool->start([self] { self->answer(); });
    }

    void cancel() override
    {
        {
            QMutexLocker lock(&m_mutex);
            if (m_cancelled || m_finished)
                return;
            m_cancelled = true;
        }
        // The mutex is released by now, since finish() locks it again and a QMutex is not
        // recursive. The handler runs on the cancelling thread, before cancel() returns.
        finish(std::nullopt, std::nullopt, URLError(URLError::Code::Cancelled, QString(), m_request.url));
    }

    void suspend() override { }

private:
    void answer()
    {
        {
            QMutexLocker lock(&m_mutex);
            if (m_cancelled)
                return;
        }
        const JiraSite::Answer answer = m_site->answer(siteRequest(m_request, m_body));
        QList<QPair<QByteArray, QByteArray>> headers = answer.headers;
        if (!answer.contentType.isEmpty())
            headers.prepend({ QByteArrayLiteral("Content-Type"), answer.contentType });
        finish(answer.body, URLResponse(m_request.url, answer.status, headers), std::nullopt);
    }

    void finish(const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
        const std::optional<URLError> &error)
    {
        URLSessionCompletionHandler completion;
        {
            QMutexLocker lock(&m_mutex);
            // The first outcome wins: when cancel() comes while the site is at work, the site
            // still carries out the request, but its answer is dropped here.
            if (m_finished)
                return;
            m_finished = true;
            completion = std::move(m_completion);
        }
        // Called outside the lock, so that the handler may itself call cancel() or resume() on
        // this task.
        if (completion)
            completion(data, response, error);
    }

    std::shared_ptr<JiraSite> m_site;
    // Weak, so that a task kept by its caller does not keep the pool alive; resumed after the
    // session has gone, it ends with Cancelled.
    std::weak_ptr<QThreadPool> m_pool;
    URLRequest m_request;
    std::optional<QByteArray> m_body;
    URLSessionCompletionHandler m_completion;
    QMutex m_mutex;
    bool m_started = false;
    bool m_cancelled = false;
    bool m_finished = false;
};

JiraSiteSession::JiraSiteSession(std::shared_ptr<JiraSite> site)
    : m_site(std::move(site))
    , m_pool(std::make_shared<QThreadPool>())
{
    // One answer at a time, in the order asked: a site's answers to one client.
    m_pool->setMaxThreadCount(1);
    m_pool->setObjectName(QStringLiteral("JiraSiteSession"));
}

JiraSiteSession::~JiraSiteSession()
{
    // Tasks already queued run to their end first, handlers included. On the pool's own thread
    // this would wait for itself, so a handler running there must not destroy the session.
    m_pool->waitForDone();
}

bool JiraSiteSession::waitForDone(int milliseconds)
{
    return m_pool->waitForDone(milliseconds);
}

std::shared_ptr<URLSessionDataTaskProtocol> JiraSiteSession::dataTask(
    const URLRequest &request, URLSessionCompletionHandler completionHandler)
{
    return std::make_shared<Task>(m_site, m_pool, request, request.httpBody, std::move(completionHandler));
}

std::shared_ptr<URLSessionDataTaskProtocol> JiraSiteSession::uploadTask(
    const URLRequest &request, const std::optional<QByteArray> &body, URLSessionCompletionHandler completionHandler)
{
    return std::make_shared<Task>(m_site, m_pool, request, body, std::move(completionHandler));
}

JiraSite::Request JiraSiteSession::siteRequest(const URLRequest &request, const std::optional<QByteArray> &body)
{
    JiraSite::Request siteRequest;
    siteRequest.method = request.httpMethod.toUpper();
    siteRequest.path = request.url.path(QUrl::FullyDecoded);
    const QString query = request.url.query(QUrl::FullyEncoded);
    // Split while still encoded, so that an encoded "&" or "=" stays inside its value:
    // "jql=a%26b&x" gives ("jql", "a&b") and ("x", ""). Without an equals sign, left(-1) returns
    // the whole item.
    for (const QString &item : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        const auto decode = [](const QString &part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
        siteRequest.query.append({ decode(item.left(equals)), equals < 0 ? QString() : decode(item.mid(equals + 1)) });
    }
    for (const auto &[name, value] : request.allHTTPHeaderFields())
        siteRequest.headers.insert(name.toLower(), value);
    siteRequest.body = body.value_or(QByteArray());
    return siteRequest;
}
