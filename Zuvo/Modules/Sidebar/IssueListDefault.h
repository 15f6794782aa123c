#pragma once

#include <QList>
#include <QString>

// The four issue lists every Lists group starts with, and the icon of any issue list,
// which follows from its stored query alone.
class IssueListDefault
{
public:
    enum Case { assignedToMe, isWatching, reportedByMe, recentlyCreated };

    // In this order.
    static const QList<Case> &allCases();

    // The localized title; the list's name is set from it once, when it is made.
    static QString title(Case list);
    // The stored query text, in the form of Query: field names between middle dots.
    static QString query(Case list);
    static QString iconName(Case list);

    // The icon of an issue list: the default list's icon when the text equals that list's
    // query exactly (whole text, case-sensitive), otherwise "custom-filter-icon".
    static QString iconName(const QString &query);
    static inline const QString customIconName = QStringLiteral("custom-filter-icon");
};
