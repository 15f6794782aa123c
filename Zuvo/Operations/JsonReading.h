#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Strict readers for the answers the operations take apart: a top level that must be an
// object (or array), ids that must be whole numbers that fit, texts that must hold a
// decimal number.
namespace JsonReading {

std::optional<QJsonObject> object(const QByteArray &body);
std::optional<QJsonArray> array(const QByteArray &body);

bool isArrayOfObjects(const QJsonValue &value);

// A JSON number that is a whole number and fits a signed 64-bit integer.
std::optional<qint64> integer(const QJsonValue &value);

// A text that is all of an optional sign and decimal digits, fitting 64 bits.
std::optional<qint64> decimalText(const QJsonValue &value);

} // namespace JsonReading
