/*
 * Gives each of the four built-in issue lists its title, stored query and icon, and finds an icon
 * from a query text alone. The lookup rebuilds the four texts and compares them with the given
 * one, so changing a query's spelling here also makes lists stored with the old spelling fall back
 * to the custom icon.
 */
#include "Modules/Sidebar/IssueListDefault.h"

#include "Support/DataKitStrings.h"
#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// One condition of a stored query: "field" op "value", each side in double quotes.
QString condition(const QString &field, const QString &op, const QString &value)
{
    // Both sides are put in as they are, without escaping: ·assignee·, == and Me give "·assignee·"
    // == "Me".
    return u'"' + field + u"\" "_s + op + u" \""_s + value + u'"';
}

} // namespace

const QList<IssueListDefault::Case> &IssueListDefault::allCases()
{
    static const QList<Case> cases { assignedToMe, isWatching, reportedByMe, recentlyCreated };
    return cases;
}

QString IssueListDefault::title(Case list)
{
    switch (list) {
    case assignedToMe:
        //% "Assigned to me"
        return DataKitStrings::localized(QT_TRID_NOOP("IssueList_Default_assignedToMe"), "Assigned to me");
    case isWatching:
        //% "Watching"
        return DataKitStrings::localized(QT_TRID_NOOP("IssueList_Default_isWatching"), "Watching");
    case reportedByMe:
        //% "Reported by me"
        return DataKitStrings::localized(QT_TRID_NOOP("IssueList_Default_reportedByMe"), "Reported by me");
    case recentlyCreated:
        //% "Recently created"
        return DataKitStrings::localized(
            QT_TRID_NOOP("IssueList_Default_recentlyCreated"), "Recently created");
    }
    // Reached only by a value outside the enum. With no default label, a compiler can warn when a
    // new case has no title.
    return {};
}

QString IssueListDefault::query(Case list)
{
    const QString equal = QStringLiteral("==");
    switch (list) {
    case assignedToMe:
        return condition(u"·assignee·"_s, equal, u"Me"_s);
    case isWatching:
        return condition(u"·watcher·"_s, equal, u"YES"_s);
    case reportedByMe:
        return condition(u"·reporter·"_s, equal, u"Me"_s);
    // Gives "·creator·" == "Me" AND "·createdFunction·" >= "Start of the Week" with one space
    // after it.
    case recentlyCreated:
        // The trailing space is part of the stored text: iconName(forQuery) compares whole texts.
        return condition(u"·creator·"_s, equal, u"Me"_s) + u" AND "_s
            + condition(u"·createdFunction·"_s, u">="_s, u"Start of the Week"_s) + u' ';
    }
    return {};
}

QString IssueListDefault::iconName(Case list)
{
    switch (list) {
    case assignedToMe:
        return QStringLiteral("assigned-to-me-filter-icon");
    case isWatching:
        return QStringLiteral("watched-issue-filter-icon");
    case reportedByMe:
        return QStringLiteral("reporter-is-me-filter-icon");
    case recentlyCreated:
        return QStringLiteral("recently-created-icon");
    }
    return customIconName;
}

QString IssueListDefault::iconName(const QString &query)
{
    // The four texts differ, so at most one can match; an empty query matches none.
    for (Case list : allCases()) {
        if (query == IssueListDefault::query(list))
            return iconName(list);
    }
    return customIconName;
}
