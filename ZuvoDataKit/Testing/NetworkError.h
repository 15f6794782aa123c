#pragma once

#include <QString>

#include <optional>

// The errors a canned answer of the URL session test double may carry.
enum class NetworkError { invalidData, invalidResponse, invalidRequest, internalServerError };

QString rawValue(NetworkError error);
std::optional<NetworkError> networkErrorFromRawValue(const QString &text);
// "Invalid data, please try again later." and so on.
QString description(NetworkError error);
