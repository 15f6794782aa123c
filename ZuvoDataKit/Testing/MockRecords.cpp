/*
 * Turns the mock records into JSON and back. Decoding is strict and all or nothing: a missing
 * required member or one of the wrong type gives an empty optional, never a half-filled record.
 * Optional members may be absent or null, but once present they must decode too. What the json()
 * methods write has the layout that the matching decode() expects, with the account nested inside
 * the core data record through its own pair of functions.
 */
#include "Testing/MockRecords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// Malformed or empty input gives none, and so does valid JSON whose top level is an array.
std::optional<QJsonObject> objectOf(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// A missing key reads as undefined, which is no string, so absence and a wrong type fail alike.
// The output is written only on success.
bool readString(const QJsonObject &object, const char *key, QString *out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return false;
    *out = value.toString();
    return true;
}

// Nothing is converted: 1 or "true" is refused where true is meant.
bool readBool(const QJsonObject &object, const char *key, bool *out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isBool())
        return false;
    *out = value.toBool();
    return true;
}

} // namespace

QJsonObject AccountMock::toJSONObject() const
{
    QJsonObject object{{QStringLiteral("webProtocol"), webProtocol},
                       {QStringLiteral("hostname"), hostname},
                       {QStringLiteral("username"), username},
                       {QStringLiteral("password"), password},
                       {QStringLiteral("accountType"), rawValue(accountType)}};
    // Left out when there is none, which fromJSONValue reads back as no file.
    if (userFile)
        object.insert(QStringLiteral("userFile"), userFile->toJSONObject());
    return object;
}

std::optional<AccountMock> AccountMock::fromJSONValue(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    AccountMock mock;
    QString type;
    // The chain stops at the first failure; the partly filled mock is then dropped.
    if (!readString(object, "webProtocol", &mock.webProtocol) || !readString(object, "hostname", &mock.hostname)
        || !readString(object, "username", &mock.username) || !readString(object, "password", &mock.password)
        || !readString(object, "accountType", &type))
        return std::nullopt;
    const auto accountType = accountTypeFromRawValue(type);
    if (!accountType)
        return std::nullopt;
    mock.accountType = *accountType;
    const QJsonValue userFile = object.value(QStringLiteral("userFile"));
    // Absent and null both mean no file. Anything else has to decode, so that a broken file entry
    // is not mistaken for none.
    if (!userFile.isUndefined() && !userFile.isNull()) {
        mock.userFile = File::fromJSONValue(userFile);
        if (!mock.userFile)
            return std::nullopt;
    }
    return mock;
}

std::optional<CoreDataMock> CoreDataMock::decode(const QByteArray &json)
{
    const auto object = objectOf(json);
    if (!object)
        return std::nullopt;
    CoreDataMock mock;
    // Both flags are required even though the struct has defaults for them.
    if (!readBool(*object, "shouldClearDatabase", &mock.shouldClearDatabase)
        || !readBool(*object, "shouldClearAccounts", &mock.shouldClearAccounts))
        return std::nullopt;
    const QJsonValue account = object->value(QStringLiteral("accountMock"));
    // The same rule as for the user file: absent or null is fine, a malformed account fails the
    // whole record.
    if (!account.isUndefined() && !account.isNull()) {
        mock.accountMock = AccountMock::fromJSONValue(account);
        if (!mock.accountMock)
            return std::nullopt;
    }
    return mock;
}

QByteArray CoreDataMock::json() const
{
    QJsonObject object{{QStringLiteral("shouldClearDatabase"), shouldClearDatabase},
                       {QStringLiteral("shouldClearAccounts"), shouldClearAccounts}};
    if (accountMock)
        object.insert(QStringLiteral("accountMock"), accountMock->toJSONObject());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<UserDefaultsMock> UserDefaultsMock::decode(const QByteArray &json)
{
    const auto object = objectOf(json);
    if (!object)
        return std::nullopt;
    const QJsonValue keyValues = object->value(QStringLiteral("keyValues"));
    if (!keyValues.isObject())
        return std::nullopt;
    UserDefaultsMock mock;
    const QJsonObject values = keyValues.toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        // One value that is not a bool rejects the whole map. An empty object is accepted and
        // gives an empty map.
        if (!it.value().isBool())
            return std::nullopt;
        mock.keyValues.insert(it.key(), it.value().toBool());
    }
    return mock;
}

QByteArray UserDefaultsMock::json() const
{
    QJsonObject values;
    for (auto it = keyValues.begin(); it != keyValues.end(); ++it)
        values.insert(it.key(), it.value());
    // "keyValues" is written even when the map is empty, because decode() refuses JSON without it.
    return QJsonDocument(QJsonObject{{QStringLiteral("keyValues"), values}}).toJson(QJsonDocument::Compact);
}
