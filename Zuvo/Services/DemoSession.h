#pragma once

#include "NetworkKit/URLSessionProtocol.h"
#include "Testing/URLSessionMock.h"

#include <QHash>
#include <QList>
#include <QUrl>
#include <QVariantMap>
#include <QMutex>
#include <QString>

#include <memory>

// The bundled demo site: the URL session double, whose answers for a request start over
// once they are used up, so that the demo keeps answering synchronisations, auto-syncs
// and refreshes for as long as the program runs. Each request's answers are given out in
// their order, again and again; a request without answers fails as with the double.
class DemoSession final : public URLSessionProtocol
{
public:
    DemoSession(URLSessionMock::ResponseTable responses, QString resourceFolder);

    // The double in the environment variable "URLSessionMock" (its JSON form); null when it
    // is not set or does not decode, the latter with a warning that names the problem.
    static std::shared_ptr<DemoSession> fromEnvironment();

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(
        const URLRequest &request, URLSessionCompletionHandler completionHandler) override;
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &request,
        const std::optional<QByteArray> &body, URLSessionCompletionHandler completionHandler) override;
    DataKitResult<QByteArray> createBodyWithParameters(const std::optional<QVariantMap> &parameters,
        const QString &fileKeyName, const std::optional<QList<QUrl>> &fileURLs, const QString &boundary) override;

private:
    // A double that holds the request's next answer.
    std::shared_ptr<URLSessionMock> sessionFor(const URLRequest &request);

    const URLSessionMock::ResponseTable m_responses;
    const QString m_resourceFolder;
    QMutex m_mutex;
    QHash<QString, qsizetype> m_next; // per key, the index of the next answer
};
