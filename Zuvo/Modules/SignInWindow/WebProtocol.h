#pragma once

#include <QString>

#include <optional>

// The scheme the user picks in front of a site address.
enum class WebProtocol { HTTP, HTTPS };

inline QString rawValue(WebProtocol webProtocol)
{
    return webProtocol == WebProtocol::HTTP ? QStringLiteral("http://") : QStringLiteral("https://");
}

// Exactly "http://" or "https://"; any other text (capitals, no slashes, empty) gives none.
inline std::optional<WebProtocol> webProtocolFromRawValue(const QString &text)
{
    if (text == u"http://")
        return WebProtocol::HTTP;
    if (text == u"https://")
        return WebProtocol::HTTPS;
    return std::nullopt;
}
