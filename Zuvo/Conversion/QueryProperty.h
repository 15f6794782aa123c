#pragma once

#include "Persistence/EntityDescription.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <utility>

class ManagedObject;

// The clock, time zone and first weekday that date rewrites use. Conversions take one so
// that tests can pin "now"; the default is the system's.
struct QueryClock
{
    QDateTime now;
    QTimeZone timeZone;
    Qt::DayOfWeek firstDayOfWeek = Qt::Monday;

    static QueryClock system();
};

// One queryable field of the stored query language: its key ("·status·"), JQL field,
// store key path, editor row (typed value or list of values) and operators.
class QueryProperty
{
public:
    enum class Case {
        affectedVersion, affectedVersionName, assignee, assigneeUserPicker, assigneeName,
        attachments, comments, component, created, createdDate, createdFunction, creatorName,
        creator, description, dueDate, dueDateDate, dueDateFunction, environment, epicLink,
        epicLinkName, fixVersion, fixVersionName, issueKey, issueLink, issueLinkInward,
        issueLinkOutward, issueLinkType, issueLinkTypeInward, issueLinkTypeOutward, labels,
        lastViewed, lastViewedDate, lastViewedFunction, originalEstimate, parent, priority,
        projectKeyName, project, projectType, remainingEstimate, reporter, reporterUserPicker,
        reporterName, resolution, resolved, resolvedDate, resolvedFunction, sprintName,
        sprintIsSet, sprint, status, summary, timeSpent, type, typeName, updated, updatedDate,
        updatedFunction, voter, votes, watcher, watchers, workRatio,
    };
    static constexpr int caseCount = 63;

    enum class Operator { equalTo, notEqualTo, greaterThan, greaterThanOrEqualTo, lessThan,
                          lessThanOrEqualTo, contains };

    // The symbolic values offered by the value lists.
    enum class Constants { empty, yes, no, me, unassigned, startOfDay, startOfWeek,
                           startOfMonth, startOfYear };

    // An object of a list case (a version, user, epic, ...) with the name the editor shows.
    // Identity is the object; the name is read by whoever builds the list.
    struct ListItem
    {
        ManagedObject *object = nullptr;
        QString name; // null when the object has none
        bool operator==(const ListItem &other) const { return object == other.object; }
    };

    QueryProperty(Case c, QList<ListItem> items = {}) : m_case(c), m_items(std::move(items)) {}

    Case propertyCase() const { return m_case; }
    const QList<ListItem> &items() const { return m_items; }

    QString caseName() const;
    QString key() const;           // "·" + case name + "·"
    QString title() const;         // localized text of "QueryProperty_" + key
    QString jqlField() const;
    std::optional<QString> keyPath() const;
    bool hasTypedInput() const;
    std::optional<AttributeType> attributeType() const;
    QList<Operator> operators() const;
    std::optional<QStringList> values() const;
    bool isListCase() const;       // one of the eight cases that carry store objects
    bool hasValueList() const;     // the twenty value-list fields

    bool operator==(const QueryProperty &other) const;
    bool operator!=(const QueryProperty &other) const { return !(*this == other); }

    static QList<QueryProperty> allCases();
    static QList<QueryProperty> allCases(const QList<ListItem> &versions, const QList<ListItem> &users,
                                         const QList<ListItem> &epics, const QList<ListItem> &projects,
                                         const QList<ListItem> &sprints, const QList<ListItem> &issueTypes);
    static std::optional<QueryProperty> fromKey(const QString &key);

    // Operators.
    static int predicateOperatorType(Operator op); // the comparison type's raw value
    static QString symbol(Operator op);            // its text in a stored query
    static QList<Operator> allOperators();

    // Constants.
    static QList<Constants> allConstants();
    static QString rawValue(Constants c);
    static std::optional<Constants> constantFromRawValue(const QString &raw);
    static QList<std::pair<QString, QString>> jqlReplacements(Constants c);
    static QList<std::pair<QString, QString>> localPredicateReplacements(Constants c,
                                                                        const QueryClock &clock);
    // The date a start-of constant stands for; none for the other constants.
    static std::optional<QDateTime> startDate(Constants c, const QueryClock &clock);

    // A date as the store predicate writes it: CAST(<seconds since 2001-01-01 UTC>, "NSDate").
    static QString dateCast(const QDateTime &date);
    static QString referenceSeconds(double seconds);

private:
    Case m_case;
    QList<ListItem> m_items;
};

size_t qHash(const QueryProperty &property, size_t seed = 0);
