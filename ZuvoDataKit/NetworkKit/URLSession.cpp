/*
 * Runs HTTP transfers on a QNetworkAccessManager and reports each outcome to a completion handler.
 * A session creates tasks; a task holds a transfer's shared state and, when resumed, hands it to
 * the engine on the engine's thread, where the finished reply leads to an answer, an error or a
 * redirect. Redirects are followed by hand: the request in the state is rewritten and started
 * again, so the redirect count, the deadline and the handler carry over. Tasks refer to the engine
 * weakly, so they do not keep it alive, and a task used after the engine is gone completes as
 * cancelled.
 */
#include "NetworkKit/URLSession.h"

#include "NetworkKit/HTTPCookieStorage.h"
#include "NetworkKit/LowDelaySockets.h"
#include "Support/DataKitStrings.h"

#include <QHash>
#include <QSet>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {

// The NAM's view of the process's cookie storage.
class SharedCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;

    // Both overrides bypass the base class's own cookie list, so the manager and
    // mergedCookieHeader() read the same cookies.
    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override
    {
        return HTTPCookieStorage::shared().cookiesForURL(url);
    }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override
    {
        return HTTPCookieStorage::shared().setCookies(cookies, url);
    }
};

int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
}

bool isRedirect(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Scheme, host and port must all agree: going from http to https on the same host already counts
// as another origin, and redirect() then drops the credentials.
bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

// The "Cookie" header for a request that carries one of its own (a cookie account's
// session): its cookies, then the stored cookies for the address whose names it does not
// hold, so that cookies the site set later (an XSRF token, say) never push it out.
QByteArray mergedCookieHeader(const QByteArray &own, const QUrl &url)
{
    // With "a=1; b=2" as the request's own header and b=3 and c=4 in the storage, the result is
    // "a=1; b=2; c=4": the request's value wins for b.
    QList<QByteArray> parts;
    QSet<QByteArray> names;
    for (const QByteArray &piece : own.split(';')) {
        const QByteArray part = piece.trimmed();
        if (part.isEmpty())
            continue;
        parts.append(part);
        // Only the text before the first "=" is the name; a value may hold further "=" signs.
        names.insert(part.left(part.indexOf('=')).trimmed());
    }
    for (const QNetworkCookie &cookie : HTTPCookieStorage::shared().cookiesForURL(url)) {
        if (!names.contains(cookie.name()))
            parts.append(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    }
    return parts.join("; ");
}

// Maps Qt's error to the session's own code. finished() deals with the caller's cancellation and
// the session's own limits before it asks here, which is why a cancelled operation can be read as
// a time-out.
URLError::Code errorCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return URLError::Code::CannotConnectToHost;
    case QNetworkReply::HostNotFoundError:
        return URLError::Code::CannotFindHost;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // what a transfer time-out gives
        return URLError::Code::TimedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return URLError::Code::SecureConnectionFailed;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return URLError::Code::ProxyError;
    case QNetworkReply::TooManyRedirectsError:
        return URLError::Code::TooManyRedirects;
    case QNetworkReply::InsecureRedirectError:
        return URLError::Code::RedirectToInsecureOrigin;
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return URLError::Code::BadURL;
    default:
        return URLError::Code::Unknown;
    }
}

} // namespace

// One transfer: its request, possibly rewritten by redirects, and the completion that is
// called exactly once.
struct TransferState
{
    // Rewritten on each redirect that is followed, so errors name the address the transfer had
    // reached, not the one it began with.
    URLRequest request;
    // What start() sends; it does not look at the request's httpBody. None means no body at all,
    // which differs from an empty one.
    std::optional<QByteArray> body;
    URLSessionCompletionHandler handler;
    int redirects = 0;
    bool cancelled = false;
    // Ended by the session itself: the whole transfer's time was up, or the answer too large.
    std::optional<URLError::Code> endedBecause;
    // Clears itself when Qt deletes the reply, so a late cancel or deadline finds null instead of
    // a dangling pointer. After a redirect it points to the newest reply.
    QPointer<QNetworkReply> reply;
    QPointer<QTimer> deadline;

    void endBecause(URLError::Code code)
    {
        // The first reason stands, and a transfer whose handler has already been called is left
        // alone, for instance when the deadline fires late.
        if (endedBecause || !handler)
            return;
        // Set before the abort, because aborting makes the reply finish, and finished() reads the
        // reason to tell this from a network failure.
        endedBecause = code;
        if (reply)
            reply->abort();
    }

    void complete(const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                  const std::optional<URLError> &error)
    {
        if (!handler)
            return;
        if (deadline)
            deadline->deleteLater();
        // Released before the call, so a handler that holds the session lets go of it.
        URLSessionCompletionHandler call = std::move(handler);
        // The empty handler marks the transfer as completed: a second complete() returns at the
        // check above, also when it comes from inside the call below.
        handler = nullptr;
        call(data, response, error);
    }
};

class URLSession::Engine final : public QObject
{
public:
    // The manager takes ownership of the cookie jar. With the manual policy a redirect arrives as
    // an ordinary finished reply, which lets redirect() check the target and strip headers before
    // anything is sent there.
    Engine()
    {
        m_manager.setCookieJar(new SharedCookieJar);
        m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

    ~Engine() override
    {
        // Works on a copy with the map already emptied, and disconnects each reply before aborting
        // it, so that the abort does not enter finished() on an engine being destroyed. Each
        // handler is called here instead, with a cancellation.
        const auto running = m_running;
        m_running.clear();
        for (auto it = running.begin(); it != running.end(); ++it) {
            QNetworkReply *reply = it.key();
            reply->disconnect(this);
            reply->abort();
            it.value()->complete(std::nullopt, std::nullopt,
                                 URLError(URLError::Code::Cancelled, cancelledText(), it.value()->request.url));
        }
    }

    // Sends the state's request; called for a resumed task and again for each redirect followed.
    // Must run on the engine's thread, since it uses the manager and the map of running transfers.
    void start(const std::shared_ptr<TransferState> &state)
    {
        // Reached when cancel() came before resume(): there was no reply to abort then, so the
        // handler learns of it here.
        if (state->cancelled) {
            state->complete(std::nullopt, std::nullopt,
                            URLError(URLError::Code::Cancelled, cancelledText(), state->request.url));
            return;
        }
        const URLRequest &request = state->request;
        if (!request.url.isValid() || request.url.host().isEmpty()) {
            state->complete(std::nullopt, std::nullopt,
                            URLError(URLError::Code::BadURL, badURLText(), request.url));
            return;
        }
        QNetworkRequest networkRequest(request.url);
        for (const auto &[name, value] : request.allHTTPHeaderFields())
            networkRequest.setRawHeader(name, value);
        // The manager would replace a request's own Cookie header by the stored cookies as
        // soon as there are any; such a request gets both, merged here.
        if (const auto own = request.value(QByteArrayLiteral("Cookie")); own && !own->trimmed().isEmpty()) {
            // The merged header goes only into the network request. The state keeps the caller's
            // own cookies, so a redirect merges afresh for its new address. Manual loading stops
            // the manager from overwriting the result.
            networkRequest.setRawHeader(QByteArrayLiteral("Cookie"), mergedCookieHeader(*own, request.url));
            networkRequest.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        }
        // Qt takes milliseconds, so the default 60.0 becomes 60000. This limit restarts whenever
        // bytes move; the deadline below does not.
        networkRequest.setTransferTimeout(int(request.timeoutInterval * 1000));
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);

        // Requests go out without Nagle's delay: on the connections already open to the
        // port now, on a new one as soon as it is being made.
        const int port = effectivePort(request.url);
        if (port > 0)
            LowDelaySockets::enableForPort(quint16(port));
        QNetworkReply *reply = nullptr;
        // An empty body still takes the first branch. The cast in the other one picks the device
        // overload, as a bare null pointer would be ambiguous.
        if (state->body)
            reply = m_manager.sendCustomRequest(networkRequest, request.httpMethod, *state->body);
        else
            reply = m_manager.sendCustomRequest(networkRequest, request.httpMethod, static_cast<QIODevice *>(nullptr));
        state->reply = reply;
        // From here the map keeps the state alive. The lambdas below hold it weakly, so a timer or
        // signal that fires late does not prolong its life.
        m_running.insert(reply, state);
        // A redirect comes through here with its deadline already set, so the time counts from the
        // first request and is not renewed at each hop.
        if (request.totalTimeoutInterval && !state->deadline) {
            auto *timer = new QTimer(this);
            timer->setSingleShot(true);
            const std::weak_ptr<TransferState> weak = state;
            connect(timer, &QTimer::timeout, this, [weak] {
                if (const auto running = weak.lock())
                    running->endBecause(URLError::Code::TimedOut);
            });
            // Clamped at 0, so a negative interval ends the transfer as soon as the event loop
            // runs.
            timer->start(std::max(0, int(*request.totalTimeoutInterval * 1000)));
            state->deadline = timer;
        }
        if (const auto limit = request.maximumResponseSize) {
            // A length said up front ends the transfer before its body; one that comes
            // without a length, as soon as it has passed the limit.
            const std::weak_ptr<TransferState> weak = state;
            // With a limit of 1000, a declared length of 1000 passes and 1001 ends the transfer. A
            // redirect's declared length is not held against it, since its body is not the answer
            // the caller waits for.
            connect(reply, &QNetworkReply::metaDataChanged, this, [weak, reply, limit] {
                const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
                const auto running = weak.lock();
                if (running && length.isValid() && length.toLongLong() > *limit && !isRedirect(reply))
                    running->endBecause(URLError::Code::DataLengthExceedsMaximum);
            });
            connect(reply, &QNetworkReply::downloadProgress, this, [weak, limit](qint64 received, qint64) {
                const auto running = weak.lock();
                if (running && received > *limit)
                    running->endBecause(URLError::Code::DataLengthExceedsMaximum);
            });
        }
        // sslErrors is left unconnected on purpose: the reply then fails its handshake.
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
        if (port > 0)
            connect(reply, &QNetworkReply::socketStartedConnecting, this,
                    [port] { LowDelaySockets::enableForPort(quint16(port)); });
    }

    // Marks the state before aborting, so that finished() reports a cancellation. Once the
    // transfer has completed this changes nothing for the caller, as the handler is already gone.
    void cancel(const std::shared_ptr<TransferState> &state)
    {
        state->cancelled = true;
        if (state->reply)
            state->reply->abort();
    }

private:
    // In this and the following text methods, the "//%" line is what Qt's translation tools
    // extract as the source text for the id after it, so the two must stay together and the text
    // match the second argument.
    static QString cancelledText()
    {
        //% "The request was cancelled."
        return DataKitStrings::localized(QT_TRID_NOOP("ZuvoError_request_cancelled"), "The request was cancelled.");
    }
    static QString badURLText()
    {
        //% "The address of the request is not valid."
        return DataKitStrings::localized(QT_TRID_NOOP("ZuvoError_bad_request_url"),
                                         "The address of the request is not valid.");
    }
    static QString insecureRedirectText()
    {
        //% "The server redirected the request to an unencrypted address."
        return DataKitStrings::localized(QT_TRID_NOOP("ZuvoError_insecure_redirect"),
                                         "The server redirected the request to an unencrypted address.");
    }
    static QString timedOutText()
    {
        //% "The server took too long to answer."
        return DataKitStrings::localized(QT_TRID_NOOP("ZuvoError_request_took_too_long"),
                                         "The server took too long to answer.");
    }
    static QString tooLargeText()
    {
        //% "The server's answer was too large."
        return DataKitStrings::localized(QT_TRID_NOOP("ZuvoError_answer_too_large"), "The server's answer was too large.");
    }
    static QString tooManyRedirectsText()
    {
        //% "The server redirected the request too many times."
        return DataKitStrings::localized(QT_TRID_NOOP("ZuvoError_too_many_redirects"),
                                         "The server redirected the request too many times.");
    }

    // Decides what a finished reply means. The order matters: the session's own limits come first,
    // then cancellation and transport failures, then redirects, and what is left is handed over as
    // an answer.
    void finished(QNetworkReply *reply)
    {
        // Deletion waits for the event loop, so the reply can still be read below. Deleting it at
        // once, inside its own signal, would crash.
        reply->deleteLater();
        const std::shared_ptr<TransferState> state = m_running.take(reply);
        if (!state)
            return;
        // An abort by the session leaves Qt's cancelled error on the reply, so the stored reason
        // has to be used before that error is looked at. If the caller cancelled as well, the
        // cancellation wins.
        if (state->endedBecause && !state->cancelled) {
            const URLError::Code code = *state->endedBecause;
            state->complete(std::nullopt, std::nullopt,
                            URLError(code, code == URLError::Code::TimedOut ? timedOutText() : tooLargeText(),
                                     state->request.url));
            return;
        }
        const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
        // An HTTP status with a network failure (the connection dropped mid-body, a broken
        // answer) is no answer: a cut-off body must not pass for a success.
        const QNetworkReply::NetworkError error = reply->error();
        // Qt also reports HTTP error statuses as errors. The two ranges taken out are those: a 404
        // gives ContentNotFoundError, which lies in the first, so it goes on as an answer with its
        // status and body.
        const bool failedInTransport = error != QNetworkReply::NoError
            && !(error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
            && !(error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
        if (status <= 0 || state->cancelled || failedInTransport) {
            const URLError::Code code = state->cancelled ? URLError::Code::Cancelled : errorCode(error);
            state->complete(std::nullopt, std::nullopt, URLError(code, reply->errorString(), state->request.url));
            return;
        }
        const QByteArray location = reply->rawHeader("Location");
        // A redirect status without a Location has nowhere to go and is passed to the caller as a
        // plain answer.
        if ((status == 301 || status == 302 || status == 303 || status == 307 || status == 308) && !location.isEmpty()) {
            redirect(state, reply->url(), status, location);
            return;
        }
        URLResponse response(reply->url(), status, reply->rawHeaderPairs());
        state->complete(reply->readAll(), response, std::nullopt);
    }

    void redirect(const std::shared_ptr<TransferState> &state, const QUrl &from, int status, const QByteArray &location)
    {
        const QUrl target = from.resolved(QUrl::fromEncoded(location));
        // Counted before the comparison, so exactly maximumRedirects hops are followed and the
        // next one fails.
        if (++state->redirects > URLSession::maximumRedirects) {
            state->complete(std::nullopt, std::nullopt,
                            URLError(URLError::Code::TooManyRedirects, tooManyRedirectsText(), from));
            return;
        }
        if (!target.isValid() || (target.scheme() != u"https" && target.scheme() != u"http")) {
            state->complete(std::nullopt, std::nullopt, URLError(URLError::Code::BadURL, badURLText(), target));
            return;
        }
        // Only the step down from https is refused; http to http and http to https go on.
        if (from.scheme() == u"https" && target.scheme() == u"http") {
            state->complete(std::nullopt, std::nullopt,
                            URLError(URLError::Code::RedirectToInsecureOrigin, insecureRedirectText(), target));
            return;
        }
        URLRequest &request = state->request;
        // Removed from the state's request, so these headers stay off for the rest of the chain,
        // even if a later hop leads back to the first site.
        if (!sameOrigin(from, target)) {
            // Credentials belong to the site they were made for.
            request.removeValue(QByteArrayLiteral("Authorization"));
            request.removeValue(QByteArrayLiteral("Cookie"));
            request.removeValue(QByteArrayLiteral("Proxy-Authorization"));
        }
        // A 303 turns any method but HEAD into GET, and a 301 or 302 does so for POST. The body
        // and its content type go with the old method. In the other cases, such as a 307 or a PUT
        // met with a 301, method and body are sent again unchanged.
        if (status == 303 || ((status == 301 || status == 302) && request.httpMethod == "POST")) {
            if (request.httpMethod != "HEAD")
                request.httpMethod = QByteArrayLiteral("GET");
            state->body.reset();
            request.httpBody.reset();
            request.removeValue(QByteArrayLiteral("Content-Type"));
        }
        request.url = target;
        start(state);
    }

    QNetworkAccessManager m_manager;
    // The transfers in flight, by their current reply. Touched on the engine's thread alone, hence
    // without a lock.
    QHash<QNetworkReply *, std::shared_ptr<TransferState>> m_running;
};

// The caller's handle on one transfer. It may be used from another thread than the engine's,
// because it passes its calls on through onEngineThread().
class URLSession::Task final : public URLSessionDataTaskProtocol
{
public:
    Task(std::weak_ptr<Engine> engine, std::shared_ptr<TransferState> state)
        : m_engine(std::move(engine)), m_state(std::move(state))
    {
    }

    void resume() override
    {
        // The lock makes the test and the setting of the flag one step, so two threads resuming at
        // once start the transfer only once.
        QMutexLocker locker(&m_mutex);
        if (m_resumed)
            return;
        m_resumed = true;
        onEngineThread([](Engine &engine, const std::shared_ptr<TransferState> &state) { engine.start(state); });
    }

    void cancel() override
    {
        onEngineThread([](Engine &engine, const std::shared_ptr<TransferState> &state) { engine.cancel(state); });
    }

    // Transfers run to their end once started; there is nothing to pause.
    void suspend() override {}

private:
    // Runs the action directly when the caller is on the engine's thread, else queues it there,
    // which needs that thread's event loop to be running. Both callers pass lambdas without
    // captures, as the parameter is a plain function pointer.
    void onEngineThread(void (*action)(Engine &, const std::shared_ptr<TransferState> &))
    {
        const std::shared_ptr<Engine> engine = m_engine.lock();
        if (!engine) {
            // Without an engine there is no thread to pass the call to, so the handler runs on the
            // caller's thread.
            m_state->complete(std::nullopt, std::nullopt, URLError(URLError::Code::Cancelled, QString(), m_state->request.url));
            return;
        }
        // The queued call holds the engine weakly, so waiting in the event queue does not keep it
        // alive.
        std::weak_ptr<Engine> weakEngine = engine;
        std::shared_ptr<TransferState> state = m_state;
        QMetaObject::invokeMethod(
            engine.get(),
            [weakEngine, state, action] {
                if (const auto engine = weakEngine.lock())
                    action(*engine, state);
            },
            Qt::AutoConnection);
    }

    QMutex m_mutex;
    bool m_resumed = false;
    std::weak_ptr<Engine> m_engine;
    std::shared_ptr<TransferState> m_state;
};

URLSession::URLSession()
    // The engine is a QObject of this thread: whoever drops the last reference, it dies here.
    : m_engine(new Engine, [](Engine *engine) {
          // The last reference may be the one onEngineThread() holds briefly on another thread.
          // The manager, replies and timers must be destroyed on their own thread, so the deletion
          // is then posted there.
          if (QThread::currentThread() == engine->thread())
              delete engine;
          else
              engine->deleteLater();
      })
{
}

// Tasks hold no lasting reference to the engine, so letting go of it here ends the transfers still
// running, and their handlers receive a cancellation.
URLSession::~URLSession() = default;

// Only prepares the transfer; nothing is sent before the task's resume(). The request is copied,
// so later changes to the caller's object have no effect.
std::shared_ptr<URLSessionDataTaskProtocol> URLSession::dataTask(const URLRequest &request,
                                                                 URLSessionCompletionHandler completionHandler)
{
    auto state = std::make_shared<TransferState>();
    state->request = request;
    state->body = request.httpBody;
    state->handler = std::move(completionHandler);
    return std::make_shared<Task>(m_engine, std::move(state));
}

std::shared_ptr<URLSessionDataTaskProtocol> URLSession::uploadTask(const URLRequest &request,
                                                                   const std::optional<QByteArray> &body,
                                                                   URLSessionCompletionHandler completionHandler)
{
    auto state = std::make_shared<TransferState>();
    state->request = request;
    // The argument replaces any httpBody in the request, and none becomes an empty body, so an
    // upload always sends one.
    state->body = body.value_or(QByteArray());
    state->handler = std::move(completionHandler);
    return std::make_shared<Task>(m_engine, std::move(state));
}
