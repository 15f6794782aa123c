#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// What a request sends besides its path: either a JSON body (compact text of one object)
// or URL query items, never both. Query items keep the order in which the catalogue names
// them.
class RequestParameters
{
public:
    using QueryItems = QList<QPair<QString, std::optional<QString>>>;

    static RequestParameters body(QByteArray json)
    {
        RequestParameters parameters;
        parameters.m_isBody = true;
        parameters.m_body = std::move(json);
        return parameters;
    }
    static RequestParameters query(QueryItems items = {})
    {
        RequestParameters parameters;
        parameters.m_query = std::move(items);
        return parameters;
    }

    bool isBody() const { return m_isBody; }
    bool isQuery() const { return !m_isBody; }
    // The body's bytes; none for query parameters.
    const std::optional<QByteArray> &bodyData() const { return m_body; }
    const QueryItems &queryItems() const { return m_query; }

    bool operator==(const RequestParameters &) const = default;

private:
    RequestParameters() = default;

    bool m_isBody = false;
    std::optional<QByteArray> m_body;
    QueryItems m_query;
};
