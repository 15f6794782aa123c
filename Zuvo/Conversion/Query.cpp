/*
 * Turns a stored query into JQL text for the server or into a predicate for the store. Both ways
 * split the text into tokens, run a series of passes that edit one token list in place, and join
 * the list again with the target's quoting. The passes depend on order: field keys are replaced
 * first, because the later passes find conditions by the JQL field or key path that replacement
 * wrote. A value that has been rewritten becomes a raw token, which keeps it out of quoting and
 * stops later passes from taking it for a user's literal.
 */
#include "Conversion/Query.h"

#include "Conversion/ConversionLog.h"
#include "Conversion/JiraTimeParser.h"
#include "Conversion/QueryTokenizer.h"
#include "Persistence/ManagedObject.h"

#include <QSet>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using Kind = QueryToken::Kind;
using Tokens = QList<QueryToken>;
using Case = QueryProperty::Case;
using Constants = QueryProperty::Constants;

// Looks strictly before i, so the token at i is never returned; -1 means that only spaces, or
// nothing, come before it.
qsizetype previousSignificant(const Tokens &tokens, qsizetype i)
{
    for (--i; i >= 0; --i) {
        if (tokens.at(i).kind != Kind::space)
            return i;
    }
    return -1;
}

// The mirror of previousSignificant: looks strictly after i and gives -1 at the end of the list.
// Callers chain these lookups and must test for -1 before using the result as an index.
qsizetype nextSignificant(const Tokens &tokens, qsizetype i)
{
    for (++i; i < tokens.size(); ++i) {
        if (tokens.at(i).kind != Kind::space)
            return i;
    }
    return -1;
}

// A literal stands where a field key goes: at the start, after "(" or after AND, OR, NOT.
// Anywhere else it is a value, whatever its text.
bool isKeyPosition(const Tokens &tokens, qsizetype i)
{
    const qsizetype p = previousSignificant(tokens, i);
    if (p < 0)
        return true;
    const QueryToken &t = tokens.at(p);
    if (t.kind == Kind::op)
        return t.text == u"("_s || t.text == u"!"_s;
    if (t.kind == Kind::word) {
        // The comparison uses upper case, so "and" joins conditions just as "AND" does. Any other
        // word before a literal, such as CONTAINS, is an operator and makes the literal a value.
        static const QSet<QString> joins = {u"AND"_s, u"OR"_s, u"NOT"_s, u"&&"_s, u"||"_s};
        return joins.contains(t.text.toUpper());
    }
    return false;
}

// Positions in a token list, not copies of tokens. Inserting or removing tokens before or inside
// the condition makes them stale, so passes either edit from the end or collect the condition
// anew.
struct Condition
{
    qsizetype lhs, op, rhs;
};

// "<lhs> <operator> <literal>" starting at lhs.
std::optional<Condition> conditionAt(const Tokens &tokens, qsizetype lhs)
{
    const qsizetype op = nextSignificant(tokens, lhs);
    // A word is accepted as well as an operator sign, because CONTAINS is a word. The text of the
    // operator is not checked here; callers compare it with the operators they handle.
    if (op < 0 || !(tokens.at(op).kind == Kind::op || tokens.at(op).kind == Kind::word))
        return std::nullopt;
    const qsizetype rhs = nextSignificant(tokens, op);
    // Only a literal counts as a value. This is what keeps passes apart: once a value has become
    // raw, as "Start of the Day" does when it turns into a CAST, the condition no longer matches
    // and is left alone.
    if (rhs < 0 || tokens.at(rhs).kind != Kind::literal)
        return std::nullopt;
    return Condition{lhs, op, rhs};
}

QStringList symbols(const QList<QueryProperty::Operator> &operators)
{
    QStringList list;
    for (QueryProperty::Operator op : operators)
        list.append(QueryProperty::symbol(op));
    return list;
}

// The operators that order or equate values. CONTAINS is not among them, so literalComparisons
// passes text searches by.
const QStringList &comparisonSymbols()
{
    static const QStringList six = {u"=="_s, u"!="_s, u">="_s, u"<="_s, u">"_s, u"<"_s};
    return six;
}

QList<QueryProperty> valueListFields()
{
    // The fields are built without database items. Fields that take their values from such items
    // therefore offer just a placeholder like "No users", which is no constant, so no value of
    // theirs gets rewritten.
    QList<QueryProperty> fields;
    for (const QueryProperty &p : QueryProperty::allCases()) {
        if (p.hasValueList())
            fields.append(p);
    }
    return fields;
}

// The constant a condition compares with, when its field offers it.
std::optional<Constants> offeredConstant(const QueryProperty &field, const Tokens &tokens, const Condition &c)
{
    // The field must allow the operator too. The voter field has "==" alone, so voter != "Me"
    // yields no constant and its value stays a literal.
    if (!symbols(field.operators()).contains(tokens.at(c.op).text))
        return std::nullopt;
    const QString &value = tokens.at(c.rhs).text;
    // Exact comparison: "Me" is the constant, "me" is ordinary text. A field without values gives
    // an empty list, which contains nothing.
    if (!field.values().value_or(QStringList()).contains(value))
        return std::nullopt;
    return QueryProperty::constantFromRawValue(value);
}

const QDateTime &referenceDate()
{
    // Must be the same origin that QueryProperty::dateCast counts from, or dates written by one
    // side would be read as different days by the other.
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

// A quoted duration, the whole literal, as the duration pattern reads it.
bool isDuration(const QString &content)
{
    // Without a usable pattern no value counts as a duration, and the callers then turn their
    // conditions into false ones.
    const auto &regex = JiraTimeParser::durationRegex();
    if (!regex)
        return false;
    // The pattern is matched against text in quotes, while the content arrives without them, so
    // they are put back. The match must start at 0 and cover the full length, which rejects a
    // duration followed by other text.
    const QString quoted = u"\""_s + content + u"\""_s;
    const QRegularExpressionMatch match = regex->match(quoted);
    return match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == quoted.size();
}

// Characters that JQL does not take raw inside a string: the C0 and C1 controls, DEL and
// the noncharacters U+FDD0 to U+FDEF, U+FFFE and U+FFFF.
bool isJqlControlCharacter(char16_t c)
{
    // Surrogates lie outside these ranges, so a character beyond U+FFFF, held as two code units,
    // passes through unchanged.
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFE || c == 0xFFFF;
}

// A double-quoted literal with \ " and line breaks and tabs escaped; for JQL, the other
// control characters too, as \uXXXX.
QString quotedLiteral(const QString &value, bool jql)
{
    QString out;
    out.reserve(value.size() + 2);
    out += u'"';
    for (QChar c : value) {
        // The backslash is escaped along with the quote; otherwise a value ending in a backslash
        // would escape the closing quote and run on into the rest of the query.
        switch (c.unicode()) {
        case u'\\': out += u"\\\\"_s; break;
        case u'"': out += u"\\\""_s; break;
        case u'\n': out += u"\\n"_s; break;
        case u'\r': out += u"\\r"_s; break;
        case u'\t': out += u"\\t"_s; break;
        default:
            if (jql && isJqlControlCharacter(c.unicode()))
                out += u"\\u"_s + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            else
                out += c;
        }
    }
    out += u'"';
    return out;
}

// A plain function around the static member, in the form that QueryTokenizer::join takes as its
// quoting argument.
QString jqlQuote(const QString &value)
{
    return Query::jqlQuoted(value);
}

QString predicateQuote(const QString &value)
{
    return Query::predicateQuoted(value);
}

QString conditionText(const Tokens &tokens, const Condition &c)
{
    // Both ends are included, hence the + 1: positions 4 to 8 are five tokens, spaces among them.
    return QueryTokenizer::join(tokens.mid(c.lhs, c.rhs - c.lhs + 1), predicateQuote);
}

// Replaces the tokens of a condition by one that is never true, and says why.
void makeFalse(Tokens &tokens, const Condition &c, const char *what)
{
    // Logged first, because the next step removes the tokens that the message is built from.
    qCWarning(lcConversion, "Unable to convert %s to %s; the condition is false",
              qUtf8Printable(conditionText(tokens, c)), what);
    // Keeps the slot at lhs and drops everything after it up to the value. With lhs 4 and rhs 8,
    // four tokens go and the fifth becomes the raw word. Positions after the condition shift, so
    // callers work from the last condition to the first.
    tokens.remove(c.lhs + 1, c.rhs - c.lhs);
    tokens[c.lhs] = {Kind::raw, u"FALSEPREDICATE"_s};
}

// --- JQL ---------------------------------------------------------------------------------

void replaceFieldKeysWithJQLFields(Tokens &tokens)
{
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        QueryToken &t = tokens[i];
        if (t.kind != Kind::literal || !isKeyPosition(tokens, i))
            continue;
        // A literal that is no known key stays as it is. The field becomes a raw token because
        // some JQL fields carry their own quotes, as "epic link" does, and must not be quoted a
        // second time.
        if (const auto property = QueryProperty::fromKey(t.text))
            t = {Kind::raw, property->jqlField()};
    }
}

void rewriteJQLValue(Constants constant, QueryToken &op, QueryToken &value)
{
    switch (constant) {
    case Constants::empty:
        // JQL tests for emptiness with IS, not with an equals sign, so the operator changes with
        // the value: attachments == "EMPTY" becomes attachments IS EMPTY. Other operators have no
        // such form and leave both tokens untouched.
        if (op.text == u"=="_s || op.text == u"!="_s) {
            op = {Kind::raw, op.text == u"=="_s ? u"IS"_s : u"IS NOT"_s};
            value = {Kind::raw, u"EMPTY"_s};
        }
        return;
    case Constants::no:
        // JQL has no "not watching" value, so the negation moves into the operator: watcher ==
        // "NO" becomes watcher != currentUser().
        if (op.text == u"=="_s) {
            op = {Kind::op, u"!="_s};
            value = {Kind::raw, u"currentUser()"_s};
        }
        return;
    // "YES" and "Me" both name the signed-in user here and the operator stays: watcher == "YES"
    // ends as watcher = currentUser() once jqlString has shortened the sign.
    case Constants::yes:
    case Constants::me:
        value = {Kind::raw, u"currentUser()"_s};
        return;
    case Constants::unassigned:
        value = {Kind::raw, u"EMPTY"_s};
        return;
    case Constants::startOfDay: value = {Kind::raw, u"startOfDay()"_s}; return;
    case Constants::startOfWeek: value = {Kind::raw, u"startOfWeek()"_s}; return;
    case Constants::startOfMonth: value = {Kind::raw, u"startOfMonth()"_s}; return;
    case Constants::startOfYear: value = {Kind::raw, u"startOfYear()"_s}; return;
    }
}

void rewriteJQLValues(Tokens &tokens)
{
    for (const QueryProperty &field : valueListFields()) {
        // Fields are found by JQL name, and several properties share one. A condition first
        // written with the created key is thus matched through createdFunction too, since both are
        // "created" by now.
        const QString jqlField = field.jqlField();
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const QueryToken &t = tokens.at(i);
            // Raw is what the key replacement wrote; word covers a field that the query already
            // named plainly.
            if (!((t.kind == Kind::raw || t.kind == Kind::word) && t.text == jqlField))
                continue;
            const auto c = conditionAt(tokens, i);
            if (!c)
                continue;
            if (const auto constant = offeredConstant(field, tokens, *c))
                rewriteJQLValue(*constant, tokens[c->op], tokens[c->rhs]);
        }
    }
}

// CAST(<seconds>, "NSDate") becomes the day it falls on in the given time zone.
void replaceDateCastsWithJQLDates(Tokens &tokens, const QTimeZone &timeZone)
{
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!tokens.at(i).is(Kind::word, u"CAST"_s))
            continue;
        const qsizetype open = nextSignificant(tokens, i);
        // Each step passes -1 on when the one before found nothing, so the single test of close
        // below covers a cast cut short at any point.
        const qsizetype number = open < 0 ? -1 : nextSignificant(tokens, open);
        const qsizetype comma = number < 0 ? -1 : nextSignificant(tokens, number);
        const qsizetype type = comma < 0 ? -1 : nextSignificant(tokens, comma);
        const qsizetype close = type < 0 ? -1 : nextSignificant(tokens, type);
        if (close < 0 || !tokens.at(open).is(Kind::op, u"("_s) || tokens.at(number).kind != Kind::word
            || !tokens.at(comma).is(Kind::op, u","_s) || !tokens.at(type).is(Kind::literal, u"NSDate"_s)
            || !tokens.at(close).is(Kind::op, u")"_s))
            continue;
        bool ok = false;
        const double seconds = tokens.at(number).text.toDouble(&ok);
        // Beyond some hundred thousand years a date means nothing; leave the cast.
        if (!ok || !std::isfinite(seconds) || std::fabs(seconds) > 8e12)
            continue;
        // Rounds to whole milliseconds. The limit above keeps the product near 8e15, far inside
        // the 64-bit range, so the conversion cannot overflow.
        const QDateTime date = referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
        if (!date.isValid())
            continue;
        // The cast from its name to the closing parenthesis shrinks to one raw token.
        // CAST(86400.0, "NSDate") is midnight UTC on 2 January 2001, so it gives 2001-01-02 in UTC
        // but 2001-01-01 in a zone five hours behind.
        tokens.remove(i + 1, close - i);
        tokens[i] = {Kind::raw, date.toTimeZone(timeZone).toString(u"yyyy-MM-dd"_s)};
    }
}

// --- store predicate ---------------------------------------------------------------------

void expandIssueLinkConditions(Tokens &tokens)
{
    // These two fields have no key path of their own; their inward and outward variants do. The
    // conditions are rewritten as field keys, which replaceFieldKeysWithKeyPaths then turns into
    // paths.
    const std::pair<Case, std::pair<Case, Case>> expansions[] = {
        {Case::issueLink, {Case::issueLinkInward, Case::issueLinkOutward}},
        {Case::issueLinkType, {Case::issueLinkTypeInward, Case::issueLinkTypeOutward}},
    };
    for (const auto &[field, variants] : expansions) {
        const QString key = QueryProperty(field).key();
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            if (!tokens.at(i).is(Kind::literal, key) || !isKeyPosition(tokens, i))
                continue;
            const auto c = conditionAt(tokens, i);
            if (!c || !(tokens.at(c->op).text == u"=="_s || tokens.at(c->op).text == u"!="_s))
                continue;
            // Operator and value with the spaces between them, copied before the original is
            // removed because both halves of the expansion need it.
            const Tokens rest = tokens.mid(c->lhs + 1, c->rhs - c->lhs);
            Tokens expanded;
            // The parentheses keep the two halves one unit, so that a NOT before the condition or
            // an OR beside it still applies to the whole.
            expanded.append({Kind::op, u"("_s});
            expanded.append({Kind::literal, QueryProperty(variants.first).key()});
            expanded.append(rest);
            expanded.append({Kind::space, u" "_s});
            expanded.append({Kind::word, u"AND"_s});
            expanded.append({Kind::space, u" "_s});
            expanded.append({Kind::literal, QueryProperty(variants.second).key()});
            expanded.append(rest);
            expanded.append({Kind::op, u")"_s});
            tokens.remove(c->lhs, c->rhs - c->lhs + 1);
            for (qsizetype k = 0; k < expanded.size(); ++k)
                tokens.insert(c->lhs + k, expanded.at(k));
            // Moves to the last inserted token, so that the loop goes on after the closing
            // parenthesis.
            i = c->lhs + expanded.size() - 1;
        }
    }
}

bool isToMany(Case c)
{
    // Key paths that lead through a collection and therefore need ANY before them. Attachments
    // stay out although they are many: their one constant is EMPTY, which rewriteLocalValue turns
    // into a count of the collection itself.
    switch (c) {
    case Case::affectedVersion:
    case Case::affectedVersionName:
    case Case::comments:
    case Case::component:
    case Case::fixVersion:
    case Case::fixVersionName:
    case Case::issueLinkInward:
    case Case::issueLinkOutward:
    case Case::issueLinkTypeInward:
    case Case::issueLinkTypeOutward:
    case Case::labels:
        return true;
    default:
        return false;
    }
}

void replaceFieldKeysWithKeyPaths(Tokens &tokens)
{
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).kind != Kind::literal || !isKeyPosition(tokens, i))
            continue;
        const auto property = QueryProperty::fromKey(tokens.at(i).text);
        // Unknown keys and fields without a key path remain literals.
        if (!property || !property->keyPath())
            continue;
        tokens[i] = {Kind::word, *property->keyPath()};
        if (isToMany(property->propertyCase())) {
            // Both inserts go to position i, so the one made last comes first: ANY, space, key
            // path. Adding 2 puts i back on the key path, so that it is not visited twice.
            tokens.insert(i, {Kind::space, u" "_s});
            tokens.insert(i, {Kind::word, u"ANY"_s});
            i += 2;
        }
    }
}

void rewriteLocalValue(const QueryProperty &field, Constants constant, QueryToken &lhs, QueryToken &op,
                       QueryToken &value, const QueryClock &clock)
{
    switch (constant) {
    case Constants::empty:
        // The comparison moves from the collection to its size while the operator stays:
        // attachments != "EMPTY" becomes attachments.@count != 0.
        if (op.text == u"=="_s || op.text == u"!="_s) {
            lhs = {Kind::word, lhs.text + u".@count"_s};
            value = {Kind::raw, u"0"_s};
        }
        return;
    case Constants::yes: value = {Kind::raw, u"true"_s}; return;
    case Constants::no: value = {Kind::raw, u"false"_s}; return;
    // The placeholder goes out unquoted. queryPredicate tokenizes the joined text again, finds it
    // as a word and supplies the user for it.
    case Constants::me:
        // "hasVoted" says whether the signed-in user voted: "voter is me" is that flag.
        value = {Kind::raw, field.propertyCase() == Case::voter ? u"true"_s : u"%@"_s};
        return;
    case Constants::unassigned: value = {Kind::raw, u"nil"_s}; return;
    // The four "Start of" constants remain. They are resolved to a fixed instant now, by the clock
    // given, so the predicate does not move on with time.
    default:
        value = {Kind::raw, QueryProperty::dateCast(QueryProperty::startDate(constant, clock).value_or(QDateTime()))};
        return;
    }
}

void rewriteLocalValues(Tokens &tokens, const QueryClock &clock)
{
    for (const QueryProperty &field : valueListFields()) {
        const auto keyPath = field.keyPath();
        if (!keyPath)
            continue;
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            // Matches the key path as a whole, so the path assignee.displayName is not taken for
            // assignee, and "Me" typed as a name stays a name.
            if (!tokens.at(i).is(Kind::word, *keyPath))
                continue;
            const auto c = conditionAt(tokens, i);
            if (!c)
                continue;
            if (const auto constant = offeredConstant(field, tokens, *c))
                rewriteLocalValue(field, *constant, tokens[c->lhs], tokens[c->op], tokens[c->rhs], clock);
        }
    }
}

// Conditions "<keyPath> <comparison> <literal>" on the given key paths.
QList<Condition> literalComparisons(const Tokens &tokens, const QStringList &keyPaths)
{
    QList<Condition> found;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).kind != Kind::word || !keyPaths.contains(tokens.at(i).text))
            continue;
        const auto c = conditionAt(tokens, i);
        // Positions come out in ascending order and conditions do not overlap, which the callers
        // rely on when they edit from the back. Values already turned raw, and CAST expressions in
        // the query, are not literals and are skipped.
        if (c && tokens.at(c->op).kind == Kind::op && comparisonSymbols().contains(tokens.at(c->op).text))
            found.append(*c);
    }
    return found;
}

void replaceDurationsWithSeconds(Tokens &tokens)
{
    const QStringList keyPaths = {u"originalEstimateSeconds"_s, u"remainingEstimateSeconds"_s,
                                  u"timeSpentSeconds"_s};
    const QList<Condition> conditions = literalComparisons(tokens, keyPaths);
    // Last first, so that the positions of the earlier ones stay valid.
    for (qsizetype k = conditions.size() - 1; k >= 0; --k) {
        const Condition &c = conditions.at(k);
        // A reference into the token list: it must not be read after makeFalse, which removes that
        // token.
        const QString &value = tokens.at(c.rhs).text;
        // An unreadable duration costs only its own condition; the rest of the query still
        // applies. A readable one is replaced by its number of seconds without quotes, so the
        // store compares numbers.
        if (!isDuration(value)) {
            makeFalse(tokens, c, "seconds");
            continue;
        }
        tokens[c.rhs] = {Kind::raw, QString::number(JiraTimeParser::seconds(value))};
    }
}

std::optional<QDateTime> dateFromRelativeDuration(const QString &duration, const QueryClock &clock)
{
    const qint64 seconds = JiraTimeParser::seconds(duration);
    const qint64 now = clock.now.toMSecsSinceEpoch();
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 2;
    // Rejects amounts so large that the multiplication by 1000 or the addition to now would
    // overflow 64 bits. Using half the range leaves room for the sum.
    if (seconds > (limit - std::abs(now)) / 1000)
        return std::nullopt;
    const qint64 delta = seconds * 1000;
    // The direction comes from a minus sign in the text, not from the parsed amount. With 86400
    // seconds, "-" gives the instant 86,400,000 ms before now, and no sign gives the same distance
    // after it.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(duration.contains(u'-') ? now - delta : now + delta,
                                                          QTimeZone::utc());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void replaceRelativeDatesWithCasts(Tokens &tokens, const QueryClock &clock)
{
    const QStringList keyPaths = {u"createdAt"_s, u"dueDate"_s, u"lastViewed"_s, u"resolutionDate"_s,
                                  u"updatedAt"_s};
    const QList<Condition> conditions = literalComparisons(tokens, keyPaths);
    for (qsizetype k = conditions.size() - 1; k >= 0; --k) {
        const Condition &c = conditions.at(k);
        const QString &value = tokens.at(c.rhs).text;
        // Needs rewriteLocalValues to have run: a "Start of the Week" that was still a literal
        // would fail as a duration here and make its condition false.
        const auto date = isDuration(value) ? dateFromRelativeDuration(value, clock) : std::nullopt;
        if (!date) {
            makeFalse(tokens, c, "CAST(time,NSDate)");
            continue;
        }
        tokens[c.rhs] = {Kind::raw, QueryProperty::dateCast(*date)};
    }
}

bool parenthesesBalance(const Tokens &tokens)
{
    // Parentheses inside quoted values belong to literal tokens and do not count. A negative depth
    // fails at once, so ")(" is refused although the numbers agree.
    int depth = 0;
    for (const QueryToken &t : tokens) {
        if (t.is(Kind::op, u"("_s))
            ++depth;
        else if (t.is(Kind::op, u")"_s) && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

QString Query::jqlQuoted(const QString &value)
{
    return quotedLiteral(value, true);
}

QString Query::predicateQuoted(const QString &value)
{
    return quotedLiteral(value, false);
}

QString Query::jqlString(const QTimeZone &timeZone) const
{
    Tokens tokens = QueryTokenizer::tokenize(query);
    replaceFieldKeysWithJQLFields(tokens);
    rewriteJQLValues(tokens);
    replaceDateCastsWithJQLDates(tokens, timeZone);
    // Comes last because the passes above compare operators with "==". It also frees a value
    // spelled currentUser() from its quotes, so that JQL reads a function call and not a text.
    for (QueryToken &t : tokens) {
        if (t.is(Kind::op, u"=="_s))
            t.text = u"="_s;
        else if (t.is(Kind::word, u"CONTAINS"_s))
            t.text = u"~"_s;
        else if (t.is(Kind::literal, u"currentUser()"_s))
            t = {Kind::raw, u"currentUser()"_s};
    }
    return QueryTokenizer::join(tokens, jqlQuote);
}

Result<QString, QueryConversionError> Query::localPredicateFormat(const QueryClock &clock) const
{
    if (query.trimmed().isEmpty())
        return QueryConversionError{u"The query is empty"_s};
    bool wellFormed = false;
    Tokens tokens = QueryTokenizer::tokenize(query, &wellFormed);
    if (!wellFormed)
        return QueryConversionError{u"The query has a quoted value that is not closed"_s};
    if (!parenthesesBalance(tokens))
        return QueryConversionError{u"The query's parentheses do not balance"_s};

    // Must precede the key path replacement, since it produces field keys that still have to be
    // replaced.
    expandIssueLinkConditions(tokens);
    replaceFieldKeysWithKeyPaths(tokens);
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!tokens.at(i).is(Kind::word, u"CONTAINS"_s))
            continue;
        // The [c] makes the store's text search ignore case.
        tokens[i].text = u"CONTAINS[c]"_s;
        // The site reads a text search's value in double quotes as a phrase, the quotes not
        // as characters: the store looks for the phrase.
        const qsizetype value = nextSignificant(tokens, i);
        if (value < 0 || tokens.at(value).kind != Kind::literal)
            continue;
        const QString &text = tokens.at(value).text;
        // More than two characters are required, so a value of just two quotes stays as it is. "a
        // b" with its quotes has five characters and leaves the middle three.
        if (text.size() > 2 && text.startsWith(u'"') && text.endsWith(u'"'))
            tokens[value].text = text.sliced(1, text.size() - 2);
    }
    // Constants go first: the two passes after it treat every literal left on their key paths as a
    // duration and make the condition false when it is not one.
    rewriteLocalValues(tokens, clock);
    replaceDurationsWithSeconds(tokens);
    replaceRelativeDatesWithCasts(tokens, clock);
    return QueryTokenizer::join(tokens, predicateQuote);
}

std::optional<QVariantList> queryPredicateArguments(const QString &format, ManagedObject *currentUser)
{
    qsizetype count = 0;
    // Counting tokens rather than searching the text leaves out a %@ that stands inside a quoted
    // value.
    for (const QueryToken &t : QueryTokenizer::tokenize(format)) {
        if (t.is(Kind::word, u"%@"_s))
            ++count;
    }
    if (count == 0)
        return std::nullopt;
    QVariantList arguments;
    for (qsizetype i = 0; i < count; ++i)
        arguments.append(QVariant::fromValue(currentUser));
    return arguments;
}

namespace {

// Without a current user nobody is "me": a condition that compares with the user is never
// true, and its negation always. The other conditions apply as they are.
QString withoutCurrentUser(const QString &format)
{
    Tokens tokens = QueryTokenizer::tokenize(format);
    // Runs backwards, so removing a condition does not move the ones still to be visited. In
    // assignee == %@ OR status.name == "Done", only the part before OR becomes FALSEPREDICATE.
    for (qsizetype i = tokens.size() - 1; i >= 0; --i) {
        if (!tokens.at(i).is(Kind::word, u"%@"_s))
            continue;
        const qsizetype op = previousSignificant(tokens, i);
        qsizetype lhs = op < 0 ? -1 : previousSignificant(tokens, op);
        if (lhs < 0)
            continue;
        const qsizetype any = previousSignificant(tokens, lhs);
        // ANY belongs to the condition and has to go with it, because it cannot stand before a
        // bare FALSEPREDICATE.
        if (any >= 0 && tokens.at(any).kind == Kind::word && tokens.at(any).text.toUpper() == u"ANY"_s)
            lhs = any;
        const bool negated = tokens.at(op).text == u"!="_s || tokens.at(op).text == u"<>"_s;
        tokens.remove(lhs + 1, i - lhs);
        tokens[lhs] = {Kind::raw, negated ? u"TRUEPREDICATE"_s : u"FALSEPREDICATE"_s};
        i = lhs;
    }
    return QueryTokenizer::join(tokens, predicateQuote);
}

} // namespace

Result<std::optional<Predicate>, QueryConversionError> queryPredicate(const QString &query, ManagedObject *currentUser,
                                                                     const QueryClock &clock)
{
    // Null and empty differ: a null text means no filter, while an empty one goes on and comes
    // back as an error.
    if (query.isNull())
        return std::optional<Predicate>();
    auto format = Query(query).localPredicateFormat(clock);
    if (!format)
        return format.error();
    // Must happen before the arguments are built, since their number is counted from the final
    // text.
    if (!currentUser)
        format = withoutCurrentUser(format.value());
    const auto predicate = Predicate::parse(format.value(),
                                            queryPredicateArguments(format.value(), currentUser).value_or(QVariantList()));
    if (!predicate) {
        qCWarning(lcConversion, "The query %s does not read as a predicate: %s", qUtf8Printable(format.value()),
                  qUtf8Printable(predicate.error().message));
        return QueryConversionError{predicate.error().message};
    }
    return std::optional<Predicate>(predicate.value());
}
