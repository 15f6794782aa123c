#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The pieces of JQL that the synchronisation writes. Every value that comes from the
// store or the server is checked or quoted here, so no stored text can change what a
// query asks for.
class JqlText
{
public:
    // A JQL string literal: double quotes around the text, with '\' and '"' escaped, line
    // breaks and tabs written as escapes and other control characters as \uXXXX (the query
    // conversion's own quoting).
    static QString quoted(const QString &value);

    // Whether a text has the form of an issue key: a project key (a letter, then letters,
    // digits or underscores), a hyphen and a number, in any case ("ABC-12", "abc_2-7").
    static bool isIssueKey(const QString &text);

    // Saved filter ids are decimal numbers; anything else is refused.
    static bool isValidFilterId(const QString &filterId);

    // "id IN (1, 2, 3)"
    static QString idList(const QList<qint64> &ids);

    // A since-date for "updated > '...'": "yyyy-MM-dd HH:mm" in the system's time zone,
    // Gregorian calendar and ASCII digits whatever the user's locale. The seconds are
    // dropped, which moves the date back to the start of its minute, never forward.
    // Nothing for a value that is not finite or not a date of the years 1 to 9999.
    static std::optional<QString> sinceDate(double secondsSinceReferenceDate);

    // The JQL of an issue list's stored query (field names between middle dots).
    static QString fromStoredQuery(const QString &storedQuery);

    // Seconds since 2001-01-01 00:00:00 UTC, the store's date reference.
    static double referenceSeconds(const QDateTime &dateTime);
    // An invalid date for a value that is not finite or too large for a date.
    static QDateTime fromReferenceSeconds(double seconds);
};
