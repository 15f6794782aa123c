#pragma once

#include "NetworkKit/URLError.h"
#include "NetworkKit/URLRequest.h"
#include "NetworkKit/URLResponse.h"
#include "NetworkKit/URLSessionDataTaskProtocol.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// Called once per task with what the session got: the body, the response and a transport
// error, each possibly absent. A session may call it on any thread, also before resume()
// returns; the client moves it to the main thread.
using URLSessionCompletionHandler =
    std::function<void(const std::optional<QByteArray> &data, const std::optional<URLResponse> &response,
                       const std::optional<URLError> &error)>;

// The seam between the REST client and the network: the real session speaks HTTP through
// QNetworkAccessManager, test doubles answer from canned data. Sessions may be called from
// any thread.
class URLSessionProtocol
{
public:
    virtual ~URLSessionProtocol() = default;

    virtual std::shared_ptr<URLSessionDataTaskProtocol>
    dataTask(const URLRequest &request, URLSessionCompletionHandler completionHandler) = 0;

    // The multipart/form-data body of a file upload (see MultipartBody). Sessions rarely need
    // their own; the default builds it from the files on disk.
    virtual DataKitResult<QByteArray>
    createBodyWithParameters(const std::optional<QVariantMap> &parameters, const QString &fileKeyName,
                             const std::optional<QList<QUrl>> &fileURLs, const QString &boundary);

    virtual std::shared_ptr<URLSessionDataTaskProtocol>
    uploadTask(const URLRequest &request, const std::optional<QByteArray> &body,
               URLSessionCompletionHandler completionHandler) = 0;

    // "Boundary-" and a new upper-case UUID: 45 characters.
    static QString generateBoundaryString();
};
