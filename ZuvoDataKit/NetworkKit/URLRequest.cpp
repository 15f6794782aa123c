/*
 * Edits and reads a request's header list, in which a name has at most one entry whatever its
 * case, since both adding methods append only after finding no match.
 */
#include "NetworkKit/URLRequest.h"

URLRequest::URLRequest(QUrl url, CachePolicy cachePolicy, double timeoutInterval)
    : url(std::move(url)), cachePolicy(cachePolicy), timeoutInterval(timeoutInterval)
{
}

void URLRequest::setValue(const QByteArray &value, const QByteArray &field)
{
    for (auto &header : m_headers) {
        if (header.first.compare(field, Qt::CaseInsensitive) == 0) {
            // Only the value changes, so the header keeps its place and the spelling its name was
            // first set with.
            header.second = value;
            return;
        }
    }
    m_headers.append({field, value});
}

void URLRequest::addValue(const QByteArray &value, const QByteArray &field)
{
    for (auto &header : m_headers) {
        if (header.first.compare(field, Qt::CaseInsensitive) == 0) {
            // With "a" already set, adding "b" gives "a,b".
            header.second += ',' + value;
            return;
        }
    }
    m_headers.append({field, value});
}

void URLRequest::removeValue(const QByteArray &field)
{
    m_headers.removeIf([&](const QPair<QByteArray, QByteArray> &header) {
        return header.first.compare(field, Qt::CaseInsensitive) == 0;
    });
}

std::optional<QByteArray> URLRequest::value(const QByteArray &field) const
{
    for (const auto &header : m_headers) {
        if (header.first.compare(field, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return std::nullopt;
}
