/*
 * Turns loosely typed JSON values into typed optionals, testing the kind of a value before
 * converting it, so that a mismatch comes back as nothing instead of as a default such as 0 or
 * false. The functions keep no data between calls and build on one another: the id reader goes
 * through the integer and decimal-text readers, and the date readers for a JSON value unwrap the
 * text and hand it to the overload that parses. Array readers are either strict, giving up at the
 * first element of another kind, or filtering, skipping it.
 */
#include "Model/JSONValue.h"

#include "Support/DateFormatter.h"

#include <QCborArray>
#include <QCborMap>

#include <cfloat>
#include <cmath>
#include <limits>

namespace JSONValue {

std::optional<qint64> decimalInteger(const QString &text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Catches an empty text and a lone sign, which would otherwise read as 0.
    if (i == text.size())
        return std::nullopt;
    // Accumulate as a negative number so that the most negative value fits too.
    qint64 value = 0;
    constexpr qint64 min = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tests before multiplying, since signed overflow is undefined. With value
        // -922337203685477580, digit 8 gives a bound of the same number and passes, reaching the
        // minimum exactly; digit 9 gives -922337203685477579 and is refused.
        if (value < (min + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 without a minus sign is
        // refused here rather than overflowing in the negation.
        if (value == min)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<qint64> int64(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() gives its default when the number is not whole or does not fit;
    // two different defaults tell that apart from a real 0 or 1.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

std::optional<qint64> id(const QJsonValue &value, IdForm form)
{
    switch (form) {
    case IdForm::Number:
        return int64(value);
    case IdForm::DecimalString:
        if (!value.isString())
            return std::nullopt;
        return decimalInteger(value.toString());
    case IdForm::NumberOrDecimalString:
        // A number that int64 refuses, such as 1.5, gets no second chance: the call below wants a
        // text and gives nothing.
        if (auto number = int64(value))
            return number;
        return id(value, IdForm::DecimalString);
    }
    return std::nullopt;
}

std::optional<float> float32(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The range is checked before narrowing because converting an out-of-range double to float is
    // undefined.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        return std::nullopt;
    return float(d);
}

std::optional<bool> boolOrNumber(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (d == 0)
            return false;
        if (d == 1)
            return true;
    }
    // Other numbers, such as 2 or 0.5, end here: they count as missing, not as true.
    return std::nullopt;
}

std::optional<bool> boolOnly(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    return std::nullopt;
}

QString string(const QJsonValue &value)
{
    if (!value.isString())
        return QString();
    QString text = value.toString();
    // Keeps an empty JSON text distinct from a missing one, which callers recognise by a null
    // QString.
    if (text.isNull())
        return QStringLiteral("");
    return text;
}

std::optional<QString> optionalString(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return string(value);
}

bool isNull(const QJsonValue &value)
{
    // The value of an absent key is undefined, not null, so it gives false here.
    return value.isNull();
}

bool contains(const QJsonObject &object, const QString &key)
{
    return object.contains(key);
}

std::optional<QJsonObject> object(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QList<QJsonObject>> arrayOfObjects(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue &element : array) {
        // Objects already collected are dropped too; objectsIn is the variant that keeps them.
        if (!element.isObject())
            return std::nullopt;
        objects.append(element.toObject());
    }
    return objects;
}

std::optional<QStringList> arrayOfStrings(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QStringList texts;
    texts.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isString())
            return std::nullopt;
        texts.append(string(element));
    }
    return texts;
}

QList<QJsonObject> objectsIn(const QJsonArray &array)
{
    QList<QJsonObject> objects;
    objects.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (element.isObject())
            objects.append(element.toObject());
    }
    return objects;
}

QList<QJsonObject> objectValues(const QJsonObject &object)
{
    QList<QJsonObject> objects;
    // The list follows the object's key order, not the order of the JSON source text.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isObject())
            objects.append(it.value().toObject());
    }
    return objects;
}

bool identical(const QJsonObject &a, const QJsonObject &b)
{
    // The maps share the objects' data; comparing them walks the elements without making
    // a value of each as QJsonObject::operator== does. Iterators of one map's data are
    // equal: two copies of one object need no walk.
    const QCborMap first = QCborMap::fromJsonObject(a), second = QCborMap::fromJsonObject(b);
    return first.constBegin() == second.constBegin() || first == second;
}

bool identical(const QJsonArray &a, const QJsonArray &b)
{
    const QCborArray first = QCborArray::fromJsonArray(a), second = QCborArray::fromJsonArray(b);
    return first.constBegin() == second.constBegin() || first == second;
}

std::optional<QDateTime> dateTime(const QString &text)
{
    const QDateTime instant = DateFormatter::jiraDateTime().dateFrom(text);
    // A failed parse arrives as an invalid QDateTime; turning it into nothing spares callers the
    // isValid check.
    if (!instant.isValid())
        return std::nullopt;
    return instant;
}

std::optional<QDateTime> dateTime(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    // The QString argument selects the text overload, so this does not recurse.
    return dateTime(value.toString());
}

std::optional<QDateTime> date(const QString &text)
{
    const QDateTime day = DateFormatter::jiraDate().dateFrom(text);
    if (!day.isValid())
        return std::nullopt;
    return day;
}

std::optional<QDateTime> date(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return date(value.toString());
}

} // namespace JSONValue
