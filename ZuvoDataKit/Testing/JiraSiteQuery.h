#pragma once

#include "Testing/JiraSiteState.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

// A JQL query of the site, read and resolved against its state: the subset the program
// sends and a user types. Clauses `field op value` with =, !=, IN, NOT IN, ~, !~, <, >, <=,
// >=, IS [NOT] EMPTY; AND, OR, NOT and parentheses; quoted and unquoted values with the
// grammar's escapes; the functions currentUser(), membersOf(), openSprints(),
// closedSprints(), futureSprints(), now() and startOf/endOf Day, Week, Month and Year
// with an optional offset; dates as "yyyy-MM-dd HH:mm", "yyyy/MM/dd" and so on or
// relative ("-14d", "2w 3d"); ORDER BY with several fields. Anything outside it is refused
// with the message a site gives, never read as something else.
class JiraSiteQuery
{
public:
    struct Environment
    {
        const JiraSiteState *state = nullptr;
        QString userKey; // whom currentUser() names
        QDateTime now;
        QTimeZone timeZone = QTimeZone::systemTimeZone(); // of dates written without a zone
        bool cloud = false; // "parent" names epics too on a cloud site
    };

    // Null with the site's message in errorMessage when the query cannot be read.
    static std::unique_ptr<JiraSiteQuery> compile(
        const QString &jql, const Environment &environment, QString *errorMessage);

    ~JiraSiteQuery();

    bool matches(const JiraSiteState::Issue &issue) const;
    // The matching issues of the state, in the query's order (by key, newest first,
    // without ORDER BY).
    QList<const JiraSiteState::Issue *> run() const;

    // Text folded for `~`: case folded, accents dropped.
    static QString folded(const QString &text);

    struct Node;
    struct SortKey;

private:
    JiraSiteQuery() = default;

    Environment m_environment;
    std::shared_ptr<const Node> m_root;
    QList<std::shared_ptr<const SortKey>> m_order;
};
