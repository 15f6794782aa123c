#pragma once

#include "NetworkKit/Request.h"
#include "NetworkKit/URLSessionProtocol.h"
#include "Testing/File.h"
#include "Testing/NetworkError.h"
#include "Testing/URLSessionDataTaskMock.h"

#include <QMap>
#include <QMutex>

#include <memory>

// The URL session test double: answers every request at once from a table of canned
// answers, keyed by the request's path and sorted query (see requestKey), without touching
// the network. Each key holds a list of answers given out in order; an answered request
// takes the first one off its list. Reaches the application through the environment
// variable "URLSessionMock" (ProcessInfo::decode<URLSessionMock>()).
//
// Safe to call from several threads: taking an answer off a list is one step under a lock.
// The completion runs on the calling thread before dataTask/uploadTask return.
class URLSessionMock final : public URLSessionProtocol
{
public:
    struct Response
    {
        Response(std::optional<File> file = std::nullopt, std::optional<NetworkError> error = std::nullopt,
                 std::shared_ptr<URLSessionDataTaskMock> dataTask = std::make_shared<URLSessionDataTaskMock>())
            : file(std::move(file)), error(error), dataTask(std::move(dataTask))
        {
        }

        std::optional<File> file;
        std::optional<NetworkError> error;
        std::shared_ptr<URLSessionDataTaskMock> dataTask;
    };

    using ResponseTable = QMap<QString, QList<Response>>;

    // Bodies are read from resourceFolder when an answer is given; by default the folder of
    // File::resourceFolder().
    explicit URLSessionMock(ResponseTable responses, QString resourceFolder = File::resourceFolder());

    static QString tag() { return QStringLiteral("URLSessionMock"); }

    // The JSON form: {"responses": {"<key>": [{"file": {"name": .., "extension": ..} | null,
    // "error": "<NetworkError>" | null, "dataTask": <any>}, ...]}}. Decoding fails as a
    // whole (null) on any malformed part; encoding writes "file" and "error" only when set.
    // A double for a list of requests, each with its answers; each request becomes its key
    // text (requestKey(const Request &)). Requests that give the same key have their
    // answers joined, in the order given.
    static std::shared_ptr<URLSessionMock> withResponses(const QList<QPair<Request, QList<Response>>> &responses,
                                                         const QString &resourceFolder = File::resourceFolder());

    // `problem`, when given, is told what made the decoding fail.
    static std::shared_ptr<URLSessionMock> decode(const QByteArray &json,
                                                  const QString &resourceFolder = File::resourceFolder(),
                                                  QString *problem = nullptr);
    QByteArray json() const;

    // The key of a request: its percent-decoded path without a trailing "/", "?", and its
    // query items sorted by name, written name=value and joined by "&" (a later item of a
    // name replaces an earlier one, an item without value removes its name).
    static QString requestKey(const URLRequest &request);
    // The same key for a request of the catalogue: the url text itself for `custom`;
    // otherwise the decoded path without its trailing "/", "?", and the sorted query
    // parameters (a parameter without value written as its name alone). For every other
    // case whose query values are all present this equals the key of its URL request.
    static QString requestKey(const Request &request);

    // The answers still to be given, per key.
    ResponseTable responses() const;
    QString resourceFolder() const { return m_resourceFolder; }

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(const URLRequest &request,
                                                         URLSessionCompletionHandler completionHandler) override;
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &request,
                                                           const std::optional<QByteArray> &body,
                                                           URLSessionCompletionHandler completionHandler) override;
    // The double sends nothing, so it builds no body.
    DataKitResult<QByteArray> createBodyWithParameters(const std::optional<QVariantMap> &parameters,
                                                       const QString &fileKeyName,
                                                       const std::optional<QList<QUrl>> &fileURLs,
                                                       const QString &boundary) override;

    // The error a canned NetworkError arrives as on the session seam.
    static URLError urlError(NetworkError error, const QUrl &url);

private:
    // Takes the first answer of the key's list; none when the list is missing or used up.
    // `known` tells whether the key is in the table at all.
    std::optional<Response> takeResponse(const QString &key, bool *known, QStringList *allKeys);

    mutable QMutex m_mutex;
    ResponseTable m_responses;
    QString m_resourceFolder;
};
