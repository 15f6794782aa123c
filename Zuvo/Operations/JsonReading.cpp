/*
 * Turns raw answer bytes and single JSON values into checked results, giving nothing where a plain
 * Qt conversion would quietly give a default such as 0 or an empty object.
 */
#include "Operations/JsonReading.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace JsonReading {

std::optional<QJsonObject> object(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<QJsonArray> array(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

bool isArrayOfObjects(const QJsonValue &value)
{
    if (!value.isArray())
        return false;
    const QJsonArray items = value.toArray();
    // An empty array passes, since it has no item that could fail the test.
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            return false;
    }
    return true;
}

std::optional<qint64> integer(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() gives its default when the number is not whole or does not fit.
    const qint64 first = value.toInteger(0);
    // Two different defaults tell a real 0 from a refusal: 0 gives 0 both times and is kept, while
    // 1.5 gives 0 and then 1 and is refused.
    if (first == 0 && value.toInteger(1) != 0)
        return std::nullopt;
    return first;
}

std::optional<qint64> decimalText(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    const QString text = value.toString();
    if (text.isEmpty())
        return std::nullopt;
    qsizetype start = (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+')) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    // Checked by hand because toLongLong() would also take blanks around the number, as in " 12".
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // Still needed after the digit check: 9223372036854775808 is all digits but one too large.
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace JsonReading
