#pragma once

#include "Conversion/QueryProperty.h"
#include "Persistence/Predicate.h"
#include "Support/Result.h"

#include <QString>
#include <QTimeZone>
#include <QVariantList>

#include <optional>

class ManagedObject;

// Why a stored query could not become a store predicate.
struct QueryConversionError
{
    QString message;
};

// A stored query text: predicate format text whose left-hand sides are field keys such as
// "·status·". It converts to JQL for the server and to predicate format text for the store.
//
// Both conversions read the text as tokens, so that every rewrite acts on the query's
// syntax and never inside a value the user typed; values go out through one quoting
// function per target.
class Query
{
public:
    Query() = default;
    explicit Query(QString text) : query(std::move(text)) {}

    QString query;

    // JQL of the query; dates are written as days in the given time zone. Never fails.
    QString jqlString(const QTimeZone &timeZone = QTimeZone::systemTimeZone()) const;

    // Predicate format text for the Issue entity; every %@ stands for the current user.
    // Empty or malformed text gives an error.
    Result<QString, QueryConversionError> localPredicateFormat(const QueryClock &clock = QueryClock::system()) const;

    // A value as a JQL string literal: in double quotes, with \ " and line breaks and tabs
    // escaped, and every other control character written as \uXXXX.
    static QString jqlQuoted(const QString &value);
    // A value as a predicate format string literal.
    static QString predicateQuoted(const QString &value);
};

// One current-user argument per %@ of the format's syntax; none when there is none.
std::optional<QVariantList> queryPredicateArguments(const QString &format, ManagedObject *currentUser);

// The store predicate of a stored query with the current user filled in: none when there
// is no query (a null text); an error when the query does not convert or does not parse,
// so that callers can show everything unfiltered or nothing, as suits them. Without a
// current user a condition on the user is false ("!=" true), and the others still apply.
Result<std::optional<Predicate>, QueryConversionError> queryPredicate(const QString &query, ManagedObject *currentUser,
                                                                     const QueryClock &clock = QueryClock::system());
