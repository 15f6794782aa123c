#pragma once

#include "Accounts/AccountType.h"
#include "Testing/File.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// The three further test doubles, kept as plain records with their JSON form. Nothing in
// the application reads them yet; CoreDataMock and UserDefaultsMock carry a tag so that
// ProcessInfo::decode can read them from the environment variable of that name.

// An account to sign in with.
struct AccountMock
{
    std::optional<File> userFile;
    QString webProtocol;
    QString hostname;
    QString username;
    QString password;
    AccountType accountType = AccountType::cloud;

    QJsonObject toJSONObject() const;
    // Fails on a missing member, a member of another type, or an account type other than
    // "SERVER" and "CLOUD".
    static std::optional<AccountMock> fromJSONValue(const QJsonValue &value);

    bool operator==(const AccountMock &) const = default;
};

struct CoreDataMock
{
    bool shouldClearDatabase = false;
    bool shouldClearAccounts = false;
    std::optional<AccountMock> accountMock;

    static QString tag() { return QStringLiteral("CoreDataMock"); }
    static std::optional<CoreDataMock> decode(const QByteArray &json);
    QByteArray json() const;

    bool operator==(const CoreDataMock &) const = default;
};

struct UserDefaultsMock
{
    QMap<QString, bool> keyValues;

    static QString tag() { return QStringLiteral("UserDefaultsMock"); }
    static std::optional<UserDefaultsMock> decode(const QByteArray &json);
    QByteArray json() const;

    bool operator==(const UserDefaultsMock &) const = default;
};
