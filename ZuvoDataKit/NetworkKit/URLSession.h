#pragma once

#include "NetworkKit/URLSessionProtocol.h"

#include <memory>

class QNetworkAccessManager;

// The real session: HTTP through a QNetworkAccessManager that lives on the thread that
// made the session (the main thread in the program). Tasks may be resumed from any thread;
// their completions run on the session's thread.
//
// What arrives where:
// - Any HTTP answer, 4xx and 5xx included, is a response with its status, headers and body.
// - Only failures without an HTTP answer are transport errors: connection, host lookup, TLS,
//   proxy, time-out (no progress for the request's timeoutInterval, or the whole transfer
//   longer than its totalTimeoutInterval), too many redirects, an answer larger than the
//   request's maximumResponseSize (abandoned as soon as its length says so or its body has
//   passed it, so that no more than that is held).
// - TLS certificate errors are never ignored.
// - Redirects are followed here, at most 10: 303, and 301/302 after a POST, become GET
//   without body. A redirect to another origin (scheme, host or port) drops Authorization,
//   Cookie and Proxy-Authorization, and one from https to http is refused.
// - Cookies come from, and go to, HTTPCookieStorage::shared(): each goes only to the origin
//   (scheme, host and port) that set it, by its domain and path there (so a cross-origin
//   redirect gets only the target origin's own cookies, and an https cookie never goes
//   over http).
//   A request's own "Cookie" header (a cookie account's session) is sent together with
//   them; for a name both hold, the request's own cookie is the one sent.
// - Connections send at once (TCP_NODELAY, see LowDelaySockets): a large request body is not
//   held back waiting for the server's delayed acknowledgements.
// Destroying the session completes its running tasks with a `Cancelled` error.
class URLSession final : public URLSessionProtocol
{
public:
    URLSession();
    ~URLSession() override;

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(const URLRequest &request,
                                                         URLSessionCompletionHandler completionHandler) override;
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &request,
                                                           const std::optional<QByteArray> &body,
                                                           URLSessionCompletionHandler completionHandler) override;

    static constexpr int maximumRedirects = 10;

private:
    class Engine;
    class Task;
    std::shared_ptr<Engine> m_engine;
};
