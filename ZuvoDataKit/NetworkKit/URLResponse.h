#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <optional>

// What a session says about an answer, without its body.
class URLResponse
{
public:
    URLResponse() = default;
    // An HTTP answer with its status code.
    URLResponse(QUrl url, int statusCode, QList<QPair<QByteArray, QByteArray>> headerFields = {})
        : url(std::move(url)), statusCode(statusCode), headerFields(std::move(headerFields))
    {
    }

    QUrl url;
    // False for an answer of another protocol (a file, say); it then has no status code.
    bool isHTTP = true;
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headerFields;

    std::optional<QByteArray> value(const QByteArray &field) const
    {
        for (const auto &header : headerFields) {
            if (header.first.compare(field, Qt::CaseInsensitive) == 0)
                return header.second;
        }
        return std::nullopt;
    }
};
