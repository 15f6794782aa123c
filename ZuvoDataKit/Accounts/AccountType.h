#pragma once

#include <QString>

#include <optional>

// The kind of Jira site an account belongs to; stored as its raw text in Account.type.
enum class AccountType { server, cloud };

// How requests of an account are authenticated; stored as its raw text in
// Account.authenticationType.
enum class AuthenticationType { cookie, basic, OAuth2 };

inline QString rawValue(AccountType type)
{
    return type == AccountType::server ? QStringLiteral("SERVER") : QStringLiteral("CLOUD");
}

inline QString rawValue(AuthenticationType type)
{
    switch (type) {
    case AuthenticationType::cookie:
        return QStringLiteral("COOKIE");
    case AuthenticationType::basic:
        return QStringLiteral("BASIC");
    case AuthenticationType::OAuth2:
        return QStringLiteral("OAUTH2.0");
    }
    return {};
}

// Exact, case-sensitive: any other text (also the empty or null text) gives no case.
inline std::optional<AccountType> accountTypeFromRawValue(const QString &text)
{
    if (text == u"SERVER")
        return AccountType::server;
    if (text == u"CLOUD")
        return AccountType::cloud;
    return std::nullopt;
}

inline std::optional<AuthenticationType> authenticationTypeFromRawValue(const QString &text)
{
    if (text == u"COOKIE")
        return AuthenticationType::cookie;
    if (text == u"BASIC")
        return AuthenticationType::basic;
    if (text == u"OAUTH2.0")
        return AuthenticationType::OAuth2;
    return std::nullopt;
}
