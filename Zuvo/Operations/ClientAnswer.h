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

    bool isSuccessStatus() const { return statusCode == 0 || (statusCode >= 200 && statusCode < 300); }

    // The client's completion block that delivers one ClientAnswer to handler.
    static JiraAPIClientProtocol::Completion block(std::function<void(ClientAnswer)> handler);
};
