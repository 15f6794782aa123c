#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The typing rules of every JSON reader of the entity classes, in one place. A value of
// another type than the one asked for counts as missing: numbers never become texts,
// texts never become numbers (except the decimal-string form of an "id").
namespace JSONValue {

// The three forms in which an "id" is accepted.
enum class IdForm {
    Number, // an integral number that fits in 64 bits
    DecimalString, // optional '+' or '-', then digits only; fits in 64 bits
    NumberOrDecimalString, // the number form first, then the string form
};

std::optional<qint64> id(const QJsonValue &value, IdForm form);
// A base-10 integer text as the DecimalString form reads it.
std::optional<qint64> decimalInteger(const QString &text);

// An integral number that fits in a qint64 (1.5, 1e19 and texts are missing).
std::optional<qint64> int64(const QJsonValue &value);
// A number that fits in a 32-bit float (finite, within range; precision may round).
std::optional<float> float32(const QJsonValue &value);
// A JSON boolean, or the numbers 0 and 1.
std::optional<bool> boolOrNumber(const QJsonValue &value);
// A JSON boolean only.
std::optional<bool> boolOnly(const QJsonValue &value);

// The text, or a null QString when the value is not a text. An empty JSON text gives
// an empty, non-null QString.
QString string(const QJsonValue &value);
std::optional<QString> optionalString(const QJsonValue &value);

bool isNull(const QJsonValue &value); // JSON null
bool contains(const QJsonObject &object, const QString &key); // present, null included

// A nested object, or none when the value is not an object.
std::optional<QJsonObject> object(const QJsonValue &value);
// An array whose elements are all objects; none for anything else (one element of
// another kind is enough). An empty array gives an empty list.
std::optional<QList<QJsonObject>> arrayOfObjects(const QJsonValue &value);
// An array whose elements are all texts; none otherwise.
std::optional<QStringList> arrayOfStrings(const QJsonValue &value);
// The objects among an array's elements, the others left out.
QList<QJsonObject> objectsIn(const QJsonArray &array);
// The objects among an object's values (its keys are not read), the others left out.
QList<QJsonObject> objectValues(const QJsonObject &object);

// Whether two objects (arrays) hold the same keys and values of the same types, nested
// ones alike: stricter than ==, which also takes 1 and 1.0 for one value, and much cheaper
// on the objects of a parsed answer, whose elements it compares in place. For the readers'
// "read from an equal object before" checks, which may miss an equal object but never
// take an unequal one for equal. Two that share their data are told at once.
bool identical(const QJsonObject &a, const QJsonObject &b);
bool identical(const QJsonArray &a, const QJsonArray &b);

// A time stamp "yyyy-MM-dd'T'HH:mm:ss.SSS" followed by a zone offset written "+0000",
// "+00:00" or "Z", read by the shared date-time formatter; the instant in UTC. Anything
// else gives none.
std::optional<QDateTime> dateTime(const QJsonValue &value);
std::optional<QDateTime> dateTime(const QString &text);
// A day "yyyy-MM-dd", as midnight UTC.
std::optional<QDateTime> date(const QJsonValue &value);
std::optional<QDateTime> date(const QString &text);

} // namespace JSONValue
