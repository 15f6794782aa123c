/*
 * Maps the network errors to their JSON names and to the texts shown for them, and reads the names
 * back by comparing with what rawValue gives, so both directions share one spelling.
 */
#include "Testing/NetworkError.h"

QString rawValue(NetworkError error)
{
    switch (error) {
    case NetworkError::invalidData:
        return QStringLiteral("invalidData");
    case NetworkError::invalidResponse:
        return QStringLiteral("invalidResponse");
    case NetworkError::invalidRequest:
        return QStringLiteral("invalidRequest");
    case NetworkError::internalServerError:
        return QStringLiteral("internalServerError");
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

std::optional<NetworkError> networkErrorFromRawValue(const QString &text)
{
    // The match is exact, including case. A new enumerator has to be added to this list as well as
    // to both switches, or its name will not be recognised.
    for (NetworkError error : {NetworkError::invalidData, NetworkError::invalidResponse, NetworkError::invalidRequest,
                               NetworkError::internalServerError}) {
        if (text == rawValue(error))
            return error;
    }
    return std::nullopt;
}

QString description(NetworkError error)
{
    switch (error) {
    case NetworkError::invalidData:
        return QStringLiteral("Invalid data, please try again later.");
    case NetworkError::invalidResponse:
        return QStringLiteral("Invalid response, please try again later.");
    case NetworkError::invalidRequest:
        return QStringLiteral("Invalid request, please try again later.");
    case NetworkError::internalServerError:
        return QStringLiteral("Server internal error");
    }
    return {};
}
