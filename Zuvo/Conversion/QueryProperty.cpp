/*
 * Describes every field a query can use through one constant table, and gives the texts, operators
 * and values that editing and converting a query need. Each property is a case plus, for some
 * cases, items supplied by the caller; nearly everything else is read from the case's row, so the
 * order of rows must follow the order of the enumerators. Fixed choices such as "Me" or "Start of
 * the Week" are a second small set, stored in queries by their raw text and translated here into
 * JQL or predicate text. Dates among them depend on a clock passed in by the caller.
 */
#include "Conversion/QueryProperty.h"

#include "Support/DataKitStrings.h"

#include <QHash>
#include <QLocale>

#include <array>

using namespace Qt::StringLiterals;

namespace {

using Case = QueryProperty::Case;
using Op = QueryProperty::Operator;
using Constants = QueryProperty::Constants;

// How the right-hand side is entered: chosen from a list, or typed as one of the other three. It
// says nothing of the stored type: "created" is text although its key path holds a date.
enum class Rhs { text, date, integer, list };
// Names for the operator sets that operators() spells out: equal and not equal, all six
// comparisons, text search alone, or equality alone.
enum class Ops { pair, six, contains, equal };

// Text members point to string literals, which live as long as the program, so rows can be copied
// and kept freely.
struct Row
{
    const char16_t *name;
    // Written into JQL as it stands, so a name with a space brings its own quotes.
    const char16_t *jqlField;
    const char16_t *keyPath; // nullptr: none
    Rhs rhs;
    Ops ops;
    unsigned constants; // plain cases with a value list: a set of Constants, in their order
};

// Gives each constant its own bit, so that a row can hold a set in one number. This works while
// the enumerator's value is below the number of bits in unsigned.
constexpr unsigned bit(Constants c)
{
    return 1u << static_cast<unsigned>(c);
}
// Shared by the five "Function" rows, the date fields whose value is picked and not typed.
constexpr unsigned startOf = bit(Constants::startOfDay) | bit(Constants::startOfWeek)
    | bit(Constants::startOfMonth) | bit(Constants::startOfYear);
constexpr unsigned meUnassigned = bit(Constants::me) | bit(Constants::unassigned);
constexpr unsigned none = 0;

const std::array<Row, QueryProperty::caseCount> &table()
{
    // Row n belongs to the enumerator with value n, and nothing checks that the names agree, so a
    // new case needs its row at the same place. Too many rows do not compile, but a missing one
    // leaves a zeroed row with null names at the end. Different rows may share a JQL field and key
    // path, as created, createdDate and createdFunction do; only the name is unique, which fromKey
    // depends on.
    static const std::array<Row, QueryProperty::caseCount> rows = {{
        {u"affectedVersion", u"affectedVersion", u"affectedVersions.name", Rhs::list, Ops::six, none},
        {u"affectedVersionName", u"affectedVersion", u"affectedVersions.name", Rhs::text, Ops::six, none},
        {u"assignee", u"assignee", u"assignee", Rhs::list, Ops::pair, meUnassigned},
        {u"assigneeUserPicker", u"assignee", u"assignee.displayName", Rhs::list, Ops::pair, none},
        {u"assigneeName", u"assignee", u"assignee.displayName", Rhs::text, Ops::pair, none},
        {u"attachments", u"attachments", u"attachments", Rhs::list, Ops::pair, bit(Constants::empty)},
        {u"comments", u"comment", u"comments.body", Rhs::text, Ops::contains, none},
        {u"component", u"component", u"components.name", Rhs::text, Ops::pair, none},
        {u"created", u"created", u"createdAt", Rhs::text, Ops::six, none},
        {u"createdDate", u"created", u"createdAt", Rhs::date, Ops::six, none},
        {u"createdFunction", u"created", u"createdAt", Rhs::list, Ops::six, startOf},
        {u"creatorName", u"creator", u"creator.displayName", Rhs::text, Ops::pair, none},
        {u"creator", u"creator", u"creator", Rhs::list, Ops::pair, bit(Constants::me)},
        {u"description", u"description", u"explanation", Rhs::text, Ops::contains, none},
        {u"dueDate", u"dueDate", u"dueDate", Rhs::text, Ops::six, none},
        {u"dueDateDate", u"dueDate", u"dueDate", Rhs::date, Ops::six, none},
        {u"dueDateFunction", u"dueDate", u"dueDate", Rhs::list, Ops::six, startOf},
        {u"environment", u"environment", u"environment", Rhs::text, Ops::contains, none},
        {u"epicLink", u"\"epic link\"", u"epic.name", Rhs::list, Ops::pair, none},
        {u"epicLinkName", u"\"epic link\"", u"epic.name", Rhs::text, Ops::pair, none},
        {u"fixVersion", u"fixVersion", u"fixVersions.name", Rhs::list, Ops::six, none},
        {u"fixVersionName", u"fixVersion", u"fixVersions.name", Rhs::text, Ops::six, none},
        {u"issueKey", u"issueKey", u"key", Rhs::text, Ops::six, none},
        {u"issueLink", u"issueLink", nullptr, Rhs::text, Ops::pair, none},
        {u"issueLinkInward", u"issueLink", u"issueLinksInward.source.key", Rhs::text, Ops::pair, none},
        {u"issueLinkOutward", u"issueLink", u"issueLinksOutward.destination.key", Rhs::text, Ops::pair, none},
        {u"issueLinkType", u"issueLinkType", nullptr, Rhs::text, Ops::pair, none},
        {u"issueLinkTypeInward", u"issueLinkType", u"issueLinksInward.type.name", Rhs::text, Ops::pair, none},
        {u"issueLinkTypeOutward", u"issueLinkType", u"issueLinksOutward.type.name", Rhs::text, Ops::pair, none},
        {u"labels", u"labels", u"labels.name", Rhs::text, Ops::pair, none},
        {u"lastViewed", u"lastViewed", u"lastViewed", Rhs::text, Ops::six, none},
        {u"lastViewedDate", u"lastViewed", u"lastViewed", Rhs::date, Ops::six, none},
        {u"lastViewedFunction", u"lastViewed", u"lastViewed", Rhs::list, Ops::six, startOf},
        {u"originalEstimate", u"originalEstimate", u"originalEstimateSeconds", Rhs::text, Ops::six, none},
        {u"parent", u"parent", u"parent.key", Rhs::text, Ops::pair, none},
        {u"priority", u"priority", u"priority.name", Rhs::text, Ops::six, none},
        {u"projectKeyName", u"project", u"project.key", Rhs::text, Ops::pair, none},
        {u"project", u"project", u"project.name", Rhs::list, Ops::pair, none},
        {u"projectType", u"projectType", u"project.projectTypeKey", Rhs::text, Ops::pair, none},
        {u"remainingEstimate", u"remainingEstimate", u"remainingEstimateSeconds", Rhs::text, Ops::six, none},
        {u"reporter", u"reporter", u"reporter", Rhs::list, Ops::pair, meUnassigned},
        {u"reporterUserPicker", u"reporter", u"reporter.displayName", Rhs::list, Ops::pair, none},
        {u"reporterName", u"reporter", u"reporter.displayName", Rhs::text, Ops::pair, none},
        {u"resolution", u"resolution", u"resolution.name", Rhs::text, Ops::six, none},
        {u"resolved", u"resolutionDate", u"resolutionDate", Rhs::text, Ops::six, none},
        {u"resolvedDate", u"resolutionDate", u"resolutionDate", Rhs::date, Ops::six, none},
        {u"resolvedFunction", u"resolutionDate", u"resolutionDate", Rhs::list, Ops::six, startOf},
        {u"sprintName", u"sprint", u"sprint.name", Rhs::text, Ops::pair, none},
        {u"sprintIsSet", u"sprint", u"sprint", Rhs::list, Ops::pair, bit(Constants::unassigned)},
        {u"sprint", u"sprint", u"sprint.name", Rhs::list, Ops::pair, none},
        {u"status", u"status", u"status.name", Rhs::text, Ops::pair, none},
        {u"summary", u"summary", u"summary", Rhs::text, Ops::contains, none},
        {u"timeSpent", u"timeSpent", u"timeSpentSeconds", Rhs::text, Ops::six, none},
        {u"type", u"issueType", u"issueType.name", Rhs::list, Ops::pair, none},
        {u"typeName", u"issueType", u"issueType.name", Rhs::text, Ops::pair, none},
        {u"updated", u"updated", u"updatedAt", Rhs::text, Ops::six, none},
        {u"updatedDate", u"updated", u"updatedAt", Rhs::date, Ops::six, none},
        {u"updatedFunction", u"updated", u"updatedAt", Rhs::list, Ops::six, startOf},
        {u"voter", u"voter", u"hasVoted", Rhs::list, Ops::equal, bit(Constants::me)},
        {u"votes", u"votes", u"voteCount", Rhs::integer, Ops::six, none},
        {u"watcher", u"watcher", u"isWatching", Rhs::list, Ops::equal, bit(Constants::yes) | bit(Constants::no)},
        {u"watchers", u"watchers", u"watchCount", Rhs::integer, Ops::six, none},
        {u"workRatio", u"workRatio", u"workRatio", Rhs::integer, Ops::six, none},
    }};
    return rows;
}

const Row &rowOf(Case c)
{
    // Not range-checked: the value must be below caseCount.
    return table()[static_cast<size_t>(c)];
}

// The placeholder shown when a list case has nothing to offer.
QString placeholder(Case c)
{
    switch (c) {
    case Case::assigneeUserPicker:
    case Case::reporterUserPicker:
        //% "No users"
        return DataKitStrings::localized(QT_TRID_NOOP("QueryProperty_no_users"), "No users");
    case Case::epicLink:
        //% "No epics"
        return DataKitStrings::localized(QT_TRID_NOOP("QueryProperty_no_epics"), "No epics");
    case Case::project:
        //% "No projects"
        return DataKitStrings::localized(QT_TRID_NOOP("QueryProperty_no_projects"), "No projects");
    case Case::sprint:
        //% "No sprints"
        return DataKitStrings::localized(QT_TRID_NOOP("QueryProperty_no_sprints"), "No sprints");
    case Case::type:
        //% "No issue types"
        return DataKitStrings::localized(QT_TRID_NOOP("QueryProperty_no_issue_type"), "No issue types");
    // Within its use in values(), this leaves the two version cases.
    default:
        //% "No versions"
        return DataKitStrings::localized(QT_TRID_NOOP("QueryProperty_no_versions"), "No versions");
    }
}

// 2001-01-01 00:00:00 UTC, the origin of the seconds a stored date is written in.
const QDateTime &referenceDate()
{
    // Built on first use and kept. Being in UTC, it makes the seconds independent of the local
    // time zone.
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

} // namespace

QueryClock QueryClock::system()
{
    // Qt numbers weekdays from 1 for Monday to 7 for Sunday both here and in QDate::dayOfWeek, so
    // startDate can subtract one from the other.
    return {QDateTime::currentDateTime(), QTimeZone::systemTimeZone(), QLocale().firstDayOfWeek()};
}

QString QueryProperty::caseName() const
{
    return QString::fromUtf16(rowOf(m_case).name);
}

QString QueryProperty::key() const
{
    // The dots set a field key apart from ordinary text: status in quotes without them is not
    // found by fromKey. Stored queries contain this form, so changing a case name or the dots
    // makes them unreadable.
    return u"·"_s + caseName() + u"·"_s;
}

QString QueryProperty::title() const
{
    // Titles are looked up by id. While no catalogue holds the id, the case name stands in,
    // written as words ("issueLinkTypeOutward" reads "Issue link type outward"), so that a
    // raw id never reaches the screen.
    const QByteArray id = (u"QueryProperty_"_s + key()).toUtf8();
    // qtTrId returns the id itself when it finds no translation, which is why the result is
    // compared with the id and not just tested for being empty.
    const QString translated = qtTrId(id.constData());
    if (!translated.isEmpty() && translated != QString::fromUtf8(id))
        return translated;
    const QString name = caseName();
    QString words;
    // Each capital after the first letter starts a new word, so "workRatio" becomes "Work ratio".
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (i == 0)
            words += c.toUpper();
        else if (c.isUpper())
            words += u' ' + c.toLower();
        else
            words += c;
    }
    return words;
}

QString QueryProperty::jqlField() const
{
    return QString::fromUtf16(rowOf(m_case).jqlField);
}

std::optional<QString> QueryProperty::keyPath() const
{
    const char16_t *path = rowOf(m_case).keyPath;
    // True for issueLink and issueLinkType, which cover two directions and have no single path.
    // Callers have to handle the missing value.
    if (!path)
        return std::nullopt;
    return QString::fromUtf16(path);
}

bool QueryProperty::hasTypedInput() const
{
    return rowOf(m_case).rhs != Rhs::list;
}

std::optional<AttributeType> QueryProperty::attributeType() const
{
    // The type of what the user types, not of the stored attribute: originalEstimate gives String,
    // since a duration is entered as text, although its key path holds seconds. List fields take
    // no typed input and give none.
    switch (rowOf(m_case).rhs) {
    case Rhs::text:
        return AttributeType::String;
    case Rhs::date:
        return AttributeType::Date;
    case Rhs::integer:
        return AttributeType::Int64;
    case Rhs::list:
        break;
    }
    return std::nullopt;
}

QList<QueryProperty::Operator> QueryProperty::operators() const
{
    // The order is the order in which the operators are offered. Query conversion also uses this
    // list to decide whether a constant may be rewritten under the operator found.
    switch (rowOf(m_case).ops) {
    case Ops::pair:
        return {Op::equalTo, Op::notEqualTo};
    case Ops::six:
        return {Op::equalTo, Op::notEqualTo, Op::greaterThan, Op::greaterThanOrEqualTo,
                Op::lessThan, Op::lessThanOrEqualTo};
    case Ops::contains:
        return {Op::contains};
    case Ops::equal:
        return {Op::equalTo};
    }
    return {};
}

bool QueryProperty::isListCase() const
{
    // The eight cases whose values come from items the caller passes in. They are narrower than
    // hasValueList, which also covers fields with fixed constants such as assignee or watcher. A
    // case added here needs a list row too, and a text in placeholder().
    switch (m_case) {
    case Case::affectedVersion:
    case Case::fixVersion:
    case Case::assigneeUserPicker:
    case Case::reporterUserPicker:
    case Case::epicLink:
    case Case::project:
    case Case::sprint:
    case Case::type:
        return true;
    default:
        return false;
    }
}

bool QueryProperty::hasValueList() const
{
    return rowOf(m_case).rhs == Rhs::list;
}

std::optional<QStringList> QueryProperty::values() const
{
    if (isListCase()) {
        QStringList names;
        for (const ListItem &item : m_items) {
            // Items with a null name are left out; an empty name that is not null is kept.
            if (!item.name.isNull())
                names.append(item.name);
        }
        // The list is never empty, so a caller cannot tell "no items" from its length: it then
        // holds one entry, the placeholder text.
        if (names.isEmpty())
            names.append(placeholder(m_case));
        return names;
    }
    const Row &row = rowOf(m_case);
    // A typed field has no list at all, which differs from an empty one.
    if (row.rhs != Rhs::list)
        return std::nullopt;
    QStringList raw;
    // Walks the constants in their fixed order, not in the order the bits were combined, so
    // assignee gives "Me" and then "Unassigned".
    for (Constants c : allConstants()) {
        if (row.constants & bit(c))
            raw.append(rawValue(c));
    }
    return raw;
}

bool QueryProperty::operator==(const QueryProperty &other) const
{
    // Items count only for the cases that use them; for all others the case alone decides.
    return m_case == other.m_case && (!isListCase() || m_items == other.m_items);
}

size_t qHash(const QueryProperty &property, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, static_cast<int>(property.propertyCase()));
    // Follows the same division as operator==, since equal properties must have equal hashes.
    // Mixing items in for other cases could give two equal properties different values.
    if (property.isListCase()) {
        seed = combine(seed, property.items().size());
        // Uses the address of the object and not the name, so a changed name leaves the hash as it
        // was. The address is not followed.
        for (const QueryProperty::ListItem &item : property.items())
            seed = combine(seed, reinterpret_cast<quintptr>(item.object));
    }
    return seed;
}

QList<QueryProperty> QueryProperty::allCases()
{
    // In enumerator order and without items, so the cases that depend on items answer values()
    // with their placeholder.
    QList<QueryProperty> all;
    all.reserve(caseCount);
    for (int i = 0; i < caseCount; ++i)
        all.append(QueryProperty(static_cast<Case>(i)));
    return all;
}

QList<QueryProperty> QueryProperty::allCases(const QList<ListItem> &versions, const QList<ListItem> &users,
                                             const QList<ListItem> &epics, const QList<ListItem> &projects,
                                             const QList<ListItem> &sprints, const QList<ListItem> &issueTypes)
{
    QList<QueryProperty> all;
    all.reserve(caseCount);
    for (int i = 0; i < caseCount; ++i) {
        const auto c = static_cast<Case>(i);
        // Hands each list to the cases it serves: versions and users go to two cases each, the
        // others to one.
        switch (c) {
        case Case::affectedVersion:
        case Case::fixVersion:
            all.append(QueryProperty(c, versions));
            break;
        case Case::assigneeUserPicker:
        case Case::reporterUserPicker:
            all.append(QueryProperty(c, users));
            break;
        case Case::epicLink:
            all.append(QueryProperty(c, epics));
            break;
        // Skipped here and added with the next case, so the result runs projectKeyName,
        // projectType, project. The total is still caseCount.
        case Case::project:
            break; // placed after projectType below
        case Case::projectType:
            all.append(QueryProperty(c));
            all.append(QueryProperty(Case::project, projects));
            break;
        case Case::sprint:
            all.append(QueryProperty(c, sprints));
            break;
        case Case::type:
            all.append(QueryProperty(c, issueTypes));
            break;
        default:
            all.append(QueryProperty(c));
        }
    }
    return all;
}

std::optional<QueryProperty> QueryProperty::fromKey(const QString &key)
{
    // Filled once, on the first call, and then only read. Adding a case needs no change here, as
    // the keys are made from the table.
    static const QHash<QString, int> byKey = [] {
        QHash<QString, int> map;
        for (int i = 0; i < caseCount; ++i)
            map.insert(QueryProperty(static_cast<Case>(i)).key(), i);
        return map;
    }();
    const auto it = byKey.constFind(key);
    if (it == byKey.constEnd())
        return std::nullopt;
    // The property comes back without items, even for a list case; a caller that needs the real
    // values has to supply them itself.
    return QueryProperty(static_cast<Case>(it.value()));
}

int QueryProperty::predicateOperatorType(Operator op)
{
    // The numbers do not follow the order in which the operators are listed elsewhere, so they
    // cannot be replaced by the enumerator's own value. A value outside the enumeration falls back
    // to the number for equality.
    switch (op) {
    case Op::equalTo: return 4;
    case Op::notEqualTo: return 5;
    case Op::greaterThan: return 2;
    case Op::greaterThanOrEqualTo: return 3;
    case Op::lessThan: return 0;
    case Op::lessThanOrEqualTo: return 1;
    case Op::contains: return 99;
    }
    return 4;
}

QString QueryProperty::symbol(Operator op)
{
    // Query conversion compares these texts with the operators it reads, character by character,
    // so "==" matches and "=" does not.
    switch (op) {
    case Op::equalTo: return u"=="_s;
    case Op::notEqualTo: return u"!="_s;
    case Op::greaterThan: return u">"_s;
    case Op::greaterThanOrEqualTo: return u">="_s;
    case Op::lessThan: return u"<"_s;
    case Op::lessThanOrEqualTo: return u"<="_s;
    case Op::contains: return u"CONTAINS"_s;
    }
    return {};
}

QList<QueryProperty::Operator> QueryProperty::allOperators()
{
    return {Op::equalTo, Op::notEqualTo, Op::greaterThan, Op::greaterThanOrEqualTo,
            Op::lessThan, Op::lessThanOrEqualTo, Op::contains};
}

QList<QueryProperty::Constants> QueryProperty::allConstants()
{
    // Fixes the order in which values() lists a field's constants. A constant missing here would
    // be neither offered nor recognised when read back.
    return {Constants::empty, Constants::yes, Constants::no, Constants::me, Constants::unassigned,
            Constants::startOfDay, Constants::startOfWeek, Constants::startOfMonth,
            Constants::startOfYear};
}

QString QueryProperty::rawValue(Constants c)
{
    // These texts are part of stored queries and are compared exactly, so they are not translated;
    // rewording one would turn it into ordinary text in the queries already stored.
    switch (c) {
    case Constants::empty: return u"EMPTY"_s;
    case Constants::yes: return u"YES"_s;
    case Constants::no: return u"NO"_s;
    case Constants::me: return u"Me"_s;
    case Constants::unassigned: return u"Unassigned"_s;
    case Constants::startOfDay: return u"Start of the Day"_s;
    case Constants::startOfWeek: return u"Start of the Week"_s;
    case Constants::startOfMonth: return u"Start of the Month"_s;
    case Constants::startOfYear: return u"Start of the Year"_s;
    }
    return {};
}

std::optional<QueryProperty::Constants> QueryProperty::constantFromRawValue(const QString &raw)
{
    // Case and spacing count: "YES" is found, "Yes" is not.
    for (Constants c : allConstants()) {
        if (rawValue(c) == raw)
            return c;
    }
    return std::nullopt;
}

QList<std::pair<QString, QString>> QueryProperty::jqlReplacements(Constants c)
{
    // Pairs of the text to find and the text to put in its place. The quotes belong to the
    // searched text, so that a bare word is not hit. Where the operator changes as well, it is
    // part of the pair: == "NO" turns into != currentUser(), which would be impossible by
    // replacing the value alone.
    switch (c) {
    case Constants::empty:
        return {{u"== \"EMPTY\""_s, u"IS EMPTY"_s}, {u"!= \"EMPTY\""_s, u"IS NOT EMPTY"_s}};
    case Constants::yes: return {{u"\"YES\""_s, u"currentUser()"_s}};
    case Constants::no: return {{u"== \"NO\""_s, u"!= currentUser()"_s}};
    case Constants::me: return {{u"\"Me\""_s, u"currentUser()"_s}};
    case Constants::unassigned: return {{u"\"Unassigned\""_s, u"EMPTY"_s}};
    case Constants::startOfDay: return {{u"\"Start of the Day\""_s, u"startOfDay()"_s}};
    case Constants::startOfWeek: return {{u"\"Start of the Week\""_s, u"startOfWeek()"_s}};
    case Constants::startOfMonth: return {{u"\"Start of the Month\""_s, u"startOfMonth()"_s}};
    case Constants::startOfYear: return {{u"\"Start of the Year\""_s, u"startOfYear()"_s}};
    }
    return {};
}

std::optional<QDateTime> QueryProperty::startDate(Constants c, const QueryClock &clock)
{
    // The day depends on the zone: 23:30 UTC is already the next day one hour further east. All
    // four results start from this date.
    const QDate today = clock.now.toTimeZone(clock.timeZone).date();
    QDate day;
    switch (c) {
    case Constants::startOfDay:
        day = today;
        break;
    case Constants::startOfWeek:
        // Counts the days since the week began. On a Wednesday (3) with Monday first (1), (3 - 1 +
        // 7) % 7 is 2, so it goes back two days. With Sunday first (7), (3 - 7 + 7) % 7 is 3.
        // Without the + 7 the second case would be -4 and lead to a day in the future.
        day = today.addDays(-((today.dayOfWeek() - clock.firstDayOfWeek + 7) % 7));
        break;
    case Constants::startOfMonth:
        day = QDate(today.year(), today.month(), 1);
        break;
    case Constants::startOfYear:
        day = QDate(today.year(), 1, 1);
        break;
    // The other constants are no dates and give no value, unlike a failed calculation, which gives
    // an invalid date.
    default:
        return std::nullopt;
    }
    if (!day.isValid())
        return QDateTime();
    // Asks for the first moment of the day and does not assume 00:00, which some zones skip when
    // their clocks change.
    return day.startOfDay(clock.timeZone);
}

QString QueryProperty::referenceSeconds(double seconds)
{
    // The 'f' format avoids an exponent however large the number is, and the shortest form adds no
    // needless digits. A whole number gets ".0", so 86400 is written 86400.0 and reads as a
    // floating-point value.
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += u".0"_s;
    return text;
}

QString QueryProperty::dateCast(const QDateTime &date)
{
    // Dividing by 1000.0 keeps the milliseconds: 1500 ms give 1.5. Dates before the origin come
    // out negative, so the day before it is -86400.0. An invalid date is written as 0.0 and so
    // reads as the origin itself.
    const double seconds = date.isValid()
        ? static_cast<double>(referenceDate().msecsTo(date)) / 1000.0
        : 0.0;
    // The conversion to JQL looks for exactly this sequence of name, number and type in a stored
    // query, so the two have to change together.
    return u"CAST("_s + referenceSeconds(seconds) + u", \"NSDate\")"_s;
}

QList<std::pair<QString, QString>> QueryProperty::localPredicateReplacements(Constants c,
                                                                            const QueryClock &clock)
{
    switch (c) {
    case Constants::empty:
        // The searched text starts with the space before the operator, so that .@count lands
        // directly on the key path: attachments == "EMPTY" becomes attachments.@count == 0.
        return {{u" == \"EMPTY\""_s, u".@count == 0"_s}, {u" != \"EMPTY\""_s, u".@count != 0"_s}};
    case Constants::yes: return {{u"\"YES\""_s, u"true"_s}};
    case Constants::no: return {{u"\"NO\""_s, u"false"_s}};
    // The field is not known here, so the placeholder is given for every use of "Me";
    // rewriteLocalValue, which knows the field, writes true for voter instead.
    case Constants::me: return {{u"\"Me\""_s, u"%@"_s}};
    case Constants::unassigned: return {{u"\"Unassigned\""_s, u"nil"_s}};
    default:
        break;
    }
    // What is left are the "Start of" constants. Their instant is worked out at the time of the
    // call, so the pair must be built anew when the day changes.
    return {{u"\""_s + rawValue(c) + u"\""_s, dateCast(startDate(c, clock).value_or(QDateTime()))}};
}
