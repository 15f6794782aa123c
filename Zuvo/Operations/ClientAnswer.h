#pragma once

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>

#include <functional>
#include <optional>

// What the REST client hands an operation: the body, the HTTP status (0 when there was
// no HTTP response) and the error, in one value.
struct ClientAnswer
{
    std::optional<QByteArray> data;
    int statusCode = 0;
    std::optional<ZuvoDataKitError> error;

    // The error of an answer to a write request: a status other than 2xx, or
    // "errorMessages" or "errors" in the body. An empty body is success.
    std::optional<ZuvoDataKitError> writeError() const;

    // The failure of a write whose answer's body is not read: the error, or "empty" when
    // nothing came back at all. A body, or a 2xx without one ("204 No Content"), is success.
    std::optional<ZuvoDataKitError> bodilessWriteFailure() const;

    bool isSuccessStatus() const { return statusCode == 0 || (statusCode >= 200 && statusCode < 300); }

    // The client's completion block that delivers one ClientAnswer to handler.
    static JiraAPIClientProtocol::Completion block(std::function<void(ClientAnswer)> handler);
};
