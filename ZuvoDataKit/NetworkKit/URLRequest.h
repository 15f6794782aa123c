#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

#include <optional>

// A request as the session seam sees it: plain data, so that tests can record and compare
// it. Header names compare without regard to case, as HTTP wants; the order in which they
// were first set is kept.
class URLRequest
{
public:
    // The protocol's own caching rules; the only policy the client uses.
    enum class CachePolicy { UseProtocolCachePolicy = 0 };

    static constexpr double defaultTimeoutInterval = 60.0;

    URLRequest() = default;
    explicit URLRequest(QUrl url, CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy,
                        double timeoutInterval = defaultTimeoutInterval);

    QUrl url;
    QByteArray httpMethod = QByteArrayLiteral("GET");
    std::optional<QByteArray> httpBody;
    CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy;
    double timeoutInterval = defaultTimeoutInterval; // seconds without progress
    // Seconds for the whole transfer, redirects included, however steadily it progresses;
    // none: no such limit.
    std::optional<double> totalTimeoutInterval;
    // The most bytes an answer's body may have: one that says it has more, or brings more,
    // is abandoned at once; none: no such limit.
    std::optional<qint64> maximumResponseSize;

    // Sets a header, replacing every earlier value of it.
    void setValue(const QByteArray &value, const QByteArray &field);
    // Adds a value to a header; an existing value is kept and the new one joined with ",".
    void addValue(const QByteArray &value, const QByteArray &field);
    void removeValue(const QByteArray &field);
    // The header's value; none when it is not set.
    std::optional<QByteArray> value(const QByteArray &field) const;
    const QList<QPair<QByteArray, QByteArray>> &allHTTPHeaderFields() const { return m_headers; }

private:
    QList<QPair<QByteArray, QByteArray>> m_headers;
};
