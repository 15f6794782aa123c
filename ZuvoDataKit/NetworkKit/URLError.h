#pragma once

#include <QString>
#include <QUrl>

// A transport failure: the request got no HTTP answer at all. An HTTP error status is
// never one of these; it arrives as a response with its status and body.
class URLError
{
public:
    enum class Code {
        Unknown,
        Cancelled,
        BadURL,
        TimedOut,
        CannotConnectToHost,      // refused, unreachable or the connection dropped
        CannotFindHost,
        SecureConnectionFailed,   // TLS handshake or certificate failure
        ProxyError,
        TooManyRedirects,
        RedirectToInsecureOrigin, // a redirect from https to http
        CannotReadFile,
        DataLengthExceedsMaximum, // the answer was larger than the request allows
    };

    URLError() = default;
    URLError(Code code, QString localizedDescription, QUrl failingURL = {})
        : code(code), localizedDescription(std::move(localizedDescription)),
          failingURL(std::move(failingURL))
    {
    }

    Code code = Code::Unknown;
    QString localizedDescription;
    QUrl failingURL;
};
