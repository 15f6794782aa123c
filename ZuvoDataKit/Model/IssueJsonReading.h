#pragma once

// Paths of keys into an issue object ("fields" → "watches" → "watchCount") and the
// typing rules of JSONValue under the short names the issue readers use. Every key but
// the last must lead to an object; a value of another type counts as absent.

#include "Model/JSONValue.h"
#include "Model/JsonKey.h"
#include "Support/ZuvoDataKitError.h"

#include <functional>
#include <initializer_list>

namespace IssueJson {

inline QJsonValue valueAt(const QJsonObject &object, std::initializer_list<QLatin1String> path)
{
    QJsonValue current(object);
    for (QLatin1String key : path) {
        if (!current.isObject())
            return QJsonValue(QJsonValue::Undefined);
        current = current.toObject().value(key);
    }
    return current;
}

// The same path in keys of one kind of object each (JsonKey).
using KeyPath = std::initializer_list<std::reference_wrapper<const JsonKey>>;

inline QJsonValue valueAt(const QJsonObject &object, KeyPath path)
{
    QJsonValue current(object);
    for (const JsonKey &key : path) {
        if (!current.isObject())
            return QJsonValue(QJsonValue::Undefined);
        current = key.in(current.toObject());
    }
    return current;
}

inline std::optional<QJsonArray> array(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

inline std::optional<QJsonObject> objectAt(const QJsonObject &object, std::initializer_list<QLatin1String> path)
{
    return JSONValue::object(valueAt(object, path));
}

inline std::optional<QJsonObject> objectAt(const QJsonObject &object, KeyPath path)
{
    return JSONValue::object(valueAt(object, path));
}

inline std::optional<QJsonArray> arrayAt(const QJsonObject &object, std::initializer_list<QLatin1String> path)
{
    return array(valueAt(object, path));
}

inline std::optional<QJsonArray> arrayAt(const QJsonObject &object, KeyPath path)
{
    return array(valueAt(object, path));
}

inline QString text(const QJsonValue &value) { return JSONValue::string(value); }

inline QString textAt(const QJsonObject &object, std::initializer_list<QLatin1String> path)
{
    return text(valueAt(object, path));
}

inline std::optional<qint64> integer(const QJsonValue &value) { return JSONValue::int64(value); }

inline qint64 integerAt(const QJsonObject &object, std::initializer_list<QLatin1String> path)
{
    return integer(valueAt(object, path)).value_or(0);
}

inline std::optional<qint64> decimalId(const QJsonValue &value)
{
    return JSONValue::id(value, JSONValue::IdForm::DecimalString);
}

inline std::optional<qint64> numberOrDecimalId(const QJsonValue &value)
{
    return JSONValue::id(value, JSONValue::IdForm::NumberOrDecimalString);
}

// A flag from a JSON boolean only.
inline bool flag(const QJsonValue &value) { return JSONValue::boolOnly(value).value_or(false); }

inline bool flagAt(const QJsonObject &object, std::initializer_list<QLatin1String> path)
{
    return flag(valueAt(object, path));
}

inline bool flagAt(const QJsonObject &object, KeyPath path)
{
    return flag(valueAt(object, path));
}

// A flag from a JSON boolean or the numbers 0 and 1.
inline bool flagOrNumber(const QJsonValue &value) { return JSONValue::boolOrNumber(value).value_or(false); }

// The objects of an array, the other elements left out.
inline QList<QJsonObject> objects(const QJsonArray &array) { return JSONValue::objectsIn(array); }

// A refused object, as opposed to a store error, which stops an import.
inline bool isParsing(const ZuvoDataKitError &error) { return error.kind() == ZuvoDataKitError::Kind::Parsing; }

} // namespace IssueJson
