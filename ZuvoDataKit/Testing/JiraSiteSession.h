#pragma once

#include "NetworkKit/URLSessionProtocol.h"
#include "Testing/JiraSite.h"

#include <QThreadPool>

#include <memory>

// The session seam onto a Jira site of our own, in the same process: every request goes to
// the site (whatever host it names) and its answer comes back as the real session gives
// it, an HTTP response with its status, headers and body. Tasks are answered once they
// are resumed, on a thread of the session's own, one after another, so that the caller's
// thread never waits for the site; a task cancelled before its answer gets `Cancelled`.
class JiraSiteSession final : public URLSessionProtocol
{
public:
    explicit JiraSiteSession(std::shared_ptr<JiraSite> site);
    ~JiraSiteSession() override;

    const std::shared_ptr<JiraSite> &site() const { return m_site; }

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(
        const URLRequest &request, URLSessionCompletionHandler completionHandler) override;
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &request,
        const std::optional<QByteArray> &body, URLSessionCompletionHandler completionHandler) override;

    // The site's form of a request: its method, decoded path and query, headers and body.
    static JiraSite::Request siteRequest(const URLRequest &request, const std::optional<QByteArray> &body);
    // Waits until every resumed task is answered (for tests); false when the time ran out.
    bool waitForDone(int milliseconds = -1);

private:
    class Task;
    std::shared_ptr<JiraSite> m_site;
    std::shared_ptr<QThreadPool> m_pool;
};
