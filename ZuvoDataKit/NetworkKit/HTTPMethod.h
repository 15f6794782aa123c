#pragma once

#include <QByteArray>

// The method of a request; the request line carries it in upper case.
enum class HTTPMethod { post, put, get, deleteMethod, patch };

inline QByteArray httpMethodText(HTTPMethod method)
{
    switch (method) {
    case HTTPMethod::post:
        return QByteArrayLiteral("POST");
    case HTTPMethod::put:
        return QByteArrayLiteral("PUT");
    case HTTPMethod::get:
        return QByteArrayLiteral("GET");
    case HTTPMethod::deleteMethod:
        return QByteArrayLiteral("DELETE");
    case HTTPMethod::patch:
        return QByteArrayLiteral("PATCH");
    }
    return {};
}
