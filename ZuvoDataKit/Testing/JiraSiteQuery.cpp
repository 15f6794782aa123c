/*
 * Compiles a JQL text against a JiraSiteState and runs it over that state's issues. compile()
 * tokenizes the text, and Parser builds a tree of Node and a list of SortKey, turning names, dates
 * and saved filters into ids, lower-cased texts and bounds as it goes, so that evaluation only
 * compares. matches() walks the tree for one issue; run() collects the matching issues and sorts
 * them. Errors travel as QueryError exceptions inside compile() and leave it as a null result with
 * a message. Names and relative dates are resolved once, so a query keeps the ids and moments
 * found when it was compiled.
 */
#include "Testing/JiraSiteQuery.h"

#include "Testing/JiraSiteWrites.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <functional>
#include <variant>

using State = JiraSiteState;
using Issue = JiraSiteState::Issue;
using CustomKind = JiraSiteState::CustomField::Kind;

namespace {

// MARK: - Fields

enum class Field {
    // The singular watcher and voter stand for people, the plural watchers and votes for counts,
    // so `watcher = bob` and `watchers > 3` read the same keys in different ways. The custom
    // members stand for a whole kind of custom field; FieldRef::customId says which field is
    // meant.
    project, projectType, key, status, statusCategory, priority, type, resolution, component, fixVersion,
    affectedVersion, sprint, epicLink, parent, issueLink, assignee, reporter, creator, watcher, voter, labels,
    issueLinkType, flagged, customOption, customUser, customLabels, summary, description, environment, comment,
    text, customText, epicName, created, updated, resolved, due, lastViewed, customDate, votes, watchers,
    workRatio, originalEstimate, remainingEstimate, timeSpent, customNumber, filter, attachments, rank,
};

// How a field's values are compared.
enum class Shape { ids, texts, search, date, number, filter, attachments, orderOnly };

// The shape steers a clause through its whole life: checkOperator() picks the allowed operators by
// it, resolve() the way values are looked up, and evaluateClause() the comparison. A new Field
// needs its place here and in the reader for its shape (idsOf, textsOf, searchTextOf, dateOf or
// numberOf), or its clauses see an empty value.
Shape shapeOf(Field field)
{
    switch (field) {
    case Field::project: case Field::key: case Field::status: case Field::statusCategory: case Field::priority:
    case Field::type: case Field::resolution: case Field::component: case Field::fixVersion:
    case Field::affectedVersion: case Field::sprint: case Field::epicLink: case Field::parent:
    case Field::issueLink:
        return Shape::ids;
    case Field::projectType: case Field::assignee: case Field::reporter: case Field::creator: case Field::watcher:
    case Field::voter: case Field::labels: case Field::issueLinkType: case Field::flagged: case Field::customOption:
    case Field::customUser: case Field::customLabels:
        return Shape::texts;
    case Field::summary: case Field::description: case Field::environment: case Field::comment: case Field::text:
    case Field::customText: case Field::epicName:
        return Shape::search;
    case Field::created: case Field::updated: case Field::resolved: case Field::due: case Field::lastViewed:
    case Field::customDate:
        return Shape::date;
    case Field::votes: case Field::watchers: case Field::workRatio: case Field::originalEstimate:
    case Field::remainingEstimate: case Field::timeSpent: case Field::customNumber:
        return Shape::number;
    case Field::filter:
        return Shape::filter;
    case Field::attachments:
        return Shape::attachments;
    case Field::rank:
        return Shape::orderOnly;
    }
    // Each enumerator has a case above, so this only satisfies the compiler; a field added without
    // a case would be treated as texts.
    return Shape::texts;
}

// These fields hold user keys, so resolveTexts() looks their values up among the site's people
// instead of taking the text as written.
bool isUserField(Field field)
{
    return field == Field::assignee || field == Field::reporter || field == Field::creator
        || field == Field::watcher || field == Field::voter || field == Field::customUser;
}

struct FieldRef
{
    Field field = Field::summary;
    // Stays 0 for a field found in the table of built-in names. For a custom field it is the key
    // into Issue::customValues.
    qint64 customId = 0;
    QString name; // as the query wrote it, for messages
};

// Looks in three places in turn: the table of built-in names, the cf[...] form, then the names of
// the site's custom fields. A built-in name therefore hides a custom field of the same name, which
// stays reachable by its cf[...] id. Nothing is returned for an unknown name; the callers turn
// that into their own error.
std::optional<FieldRef> fieldNamed(const QString &written, const State &state)
{
    // The keys must be in lower case, since the lookup uses the lower-cased text. Several names
    // may lead to one field, as `issuekey`, `issue` and `id` all lead to Field::key.
    static const QHash<QString, Field> names = {
        { QStringLiteral("project"), Field::project }, { QStringLiteral("projecttype"), Field::projectType },
        { QStringLiteral("key"), Field::key }, { QStringLiteral("issuekey"), Field::key },
        { QStringLiteral("issue"), Field::key }, { QStringLiteral("id"), Field::key },
        { QStringLiteral("status"), Field::status }, { QStringLiteral("statuscategory"), Field::statusCategory },
        { QStringLiteral("priority"), Field::priority }, { QStringLiteral("type"), Field::type },
        { QStringLiteral("issuetype"), Field::type }, { QStringLiteral("resolution"), Field::resolution },
        { QStringLiteral("component"), Field::component }, { QStringLiteral("fixversion"), Field::fixVersion },
        { QStringLiteral("affectedversion"), Field::affectedVersion }, { QStringLiteral("sprint"), Field::sprint },
        { QStringLiteral("epic link"), Field::epicLink }, { QStringLiteral("epiclink"), Field::epicLink },
        { QStringLiteral("parent"), Field::parent }, { QStringLiteral("issuelink"), Field::issueLink },
        { QStringLiteral("assignee"), Field::assignee }, { QStringLiteral("reporter"), Field::reporter },
        { QStringLiteral("creator"), Field::creator }, { QStringLiteral("watcher"), Field::watcher },
        { QStringLiteral("voter"), Field::voter }, { QStringLiteral("labels"), Field::labels },
        { QStringLiteral("label"), Field::labels }, { QStringLiteral("issuelinktype"), Field::issueLinkType },
        { QStringLiteral("summary"), Field::summary }, { QStringLiteral("description"), Field::description },
        { QStringLiteral("environment"), Field::environment }, { QStringLiteral("comment"), Field::comment },
        { QStringLiteral("text"), Field::text }, { QStringLiteral("created"), Field::created },
        { QStringLiteral("createddate"), Field::created }, { QStringLiteral("updated"), Field::updated },
        { QStringLiteral("updateddate"), Field::updated }, { QStringLiteral("resolved"), Field::resolved },
        { QStringLiteral("resolutiondate"), Field::resolved }, { QStringLiteral("due"), Field::due },
        { QStringLiteral("duedate"), Field::due }, { QStringLiteral("lastviewed"), Field::lastViewed },
        { QStringLiteral("votes"), Field::votes }, { QStringLiteral("watchers"), Field::watchers },
        { QStringLiteral("workratio"), Field::workRatio }, { QStringLiteral("originalestimate"), Field::originalEstimate },
        { QStringLiteral("timeoriginalestimate"), Field::originalEstimate },
        { QStringLiteral("remainingestimate"), Field::remainingEstimate },
        { QStringLiteral("timeestimate"), Field::remainingEstimate }, { QStringLiteral("timespent"), Field::timeSpent },
        { QStringLiteral("filter"), Field::filter }, { QStringLiteral("request"), Field::filter },
        { QStringLiteral("savedfilter"), Field::filter }, { QStringLiteral("searchrequest"), Field::filter },
        { QStringLiteral("attachments"), Field::attachments }, { QStringLiteral("rank"), Field::rank },
    };
    // Trimming and lower-casing apply to the lookup only; FieldRef keeps the name as written, so
    // messages quote what the user typed.
    const QString lower = written.trimmed().toLower();
    if (const auto found = names.constFind(lower); found != names.cend())
        return FieldRef { *found, 0, written };

    // cf[10008] or the custom field's name.
    static const QRegularExpression customId(QStringLiteral("^cf\\[(\\d+)\\]$"));
    const State::CustomField *custom = nullptr;
    // `cf[10008]` captures 10008 and asks the state for that id. When the id is unknown, the names
    // are not tried and the field counts as missing.
    if (const auto match = customId.match(lower); match.hasMatch()) {
        custom = state.customField(match.captured(1).toLongLong());
    } else {
        for (const State::CustomField &field : state.customFields) {
            // The first custom field with the name wins, in the order of the state's list; a later
            // one with the same name needs its cf[...] id.
            if (field.name.compare(written.trimmed(), Qt::CaseInsensitive) == 0) {
                custom = &field;
                break;
            }
        }
    }
    if (!custom)
        return std::nullopt;
    const auto of = [&](Field field) { return FieldRef { field, custom->id, written }; };
    // Some kinds map to a built-in field because the issue keeps their value in a member of its
    // own: a custom field of kind sprint is read from sprintIds, one of kind flagged from
    // issue.flagged. The other kinds are read from customValues by customId. Epic colour shares
    // customText, and searchTextOf() tells it apart by looking at the kind again.
    switch (custom->kind) {
    case CustomKind::rank: return of(Field::rank);
    case CustomKind::sprint: return of(Field::sprint);
    case CustomKind::epicLink: return of(Field::epicLink);
    case CustomKind::epicName: return of(Field::epicName);
    case CustomKind::epicColor: return of(Field::customText);
    case CustomKind::flagged: return of(Field::flagged);
    case CustomKind::number: return of(Field::customNumber);
    case CustomKind::text: case CustomKind::textarea: case CustomKind::url: return of(Field::customText);
    case CustomKind::select: case CustomKind::multiSelect: case CustomKind::checkboxes: case CustomKind::cascadingSelect:
        return of(Field::customOption);
    case CustomKind::multiUser: return of(Field::customUser);
    case CustomKind::date: case CustomKind::dateTime: return of(Field::customDate);
    case CustomKind::user: return of(Field::customUser);
    case CustomKind::labels: return of(Field::customLabels);
    }
    return std::nullopt;
}

// MARK: - Text

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber();
}

// Splits at each character that is neither a letter nor a digit, so "fix-12, ok" gives "fix", "12"
// and "ok". Both the query and the issue's text go through here after folding, which is what makes
// their words comparable.
QStringList wordsOf(const QString &foldedText)
{
    QStringList words;
    qsizetype start = -1;
    // The loop runs one step past the last character. That extra step counts as outside a word and
    // so closes a word that reaches the end of the text.
    for (qsizetype i = 0; i <= foldedText.size(); ++i) {
        const bool inWord = i < foldedText.size() && isWordCharacter(foldedText[i]);
        if (inWord && start < 0)
            start = i;
        else if (!inWord && start >= 0) {
            words.append(foldedText.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

// A word of the text matches a term when it is the term, the term with a common ending
// ("sync" finds "syncs", "synced", "syncing"), or starts with a term that ends in "*".
bool wordMatches(const QString &word, const QString &term)
{
    // The star is dropped and the rest is a plain prefix: "syn*" finds "sync" and "syntax".
    if (term.endsWith(u'*'))
        return word.startsWith(QStringView(term).chopped(1));
    if (!word.startsWith(term))
        return false;
    // Only the part after the term is compared with the endings, and the empty ending is the exact
    // match. "run" does not find "running", whose rest is "ning", and "syncs" does not find
    // "sync", as the longer term is no prefix of the shorter word.
    const QStringView rest = QStringView(word).mid(term.size());
    static const QStringList endings = { QString(), QStringLiteral("s"), QStringLiteral("es"),
        QStringLiteral("ed"), QStringLiteral("ing"), QStringLiteral("er"), QStringLiteral("ers") };
    for (const QString &ending : endings) {
        if (rest == ending)
            return true;
    }
    return false;
}

// The query of a `~`: words that must all occur, and phrases in double quotes whose words
// must occur in a row.
struct TextSearch
{
    QList<QStringList> phrases; // a plain word is a phrase of one

    // Folds the value first, so accents and case in the query matter as little as those in the
    // issue's text, which evaluateClause() folds in the same way.
    static TextSearch of(const QString &value)
    {
        TextSearch search;
        const QString text = JiraSiteQuery::folded(value);
        qsizetype i = 0;
        while (i < text.size()) {
            if (text[i] == u'"') {
                // A quote without a partner takes the rest of the text as its phrase: mid() with a
                // length of -1 runs to the end. A phrase with no words in it, such as `""`, is
                // dropped.
                const qsizetype end = text.indexOf(u'"', i + 1);
                const QString phrase = text.mid(i + 1, end < 0 ? -1 : end - i - 1);
                if (const QStringList words = wordsOf(phrase); !words.isEmpty())
                    search.phrases.append(words);
                i = end < 0 ? text.size() : end + 1;
                continue;
            }
            qsizetype end = i;
            while (end < text.size() && !text[end].isSpace() && text[end] != u'"')
                ++end;
            const QString piece = text.mid(i, end - i);
            // wordsOf() strips the star with the other punctuation, so it is noticed here and put
            // back on the last word of the piece. Inside a quoted phrase it is not put back and
            // has no effect.
            const bool wildcard = piece.endsWith(u'*');
            QStringList words = wordsOf(piece);
            if (wildcard && !words.isEmpty())
                words.last().append(u'*');
            // A piece such as "foo-bar" becomes two separate terms. Both must occur in the text,
            // but they need not stand next to each other as the words of a quoted phrase must.
            for (const QString &word : std::as_const(words))
                search.phrases.append(QStringList { word });
            i = end + 1;
        }
        return search;
    }

    bool isEmpty() const { return phrases.isEmpty(); }

    // True when each phrase occurs somewhere, in no particular order among the phrases. With no
    // phrases it would be true for every text, which is why resolve() refuses an empty search.
    bool foundIn(const QStringList &words) const
    {
        for (const QStringList &phrase : phrases) {
            bool found = false;
            // Tries each start from which the whole phrase still fits. For words [a, b, c] and the
            // phrase "b c" the starts are 0 and 1, and 1 matches. A phrase longer than the text
            // has no start and is not found.
            for (qsizetype start = 0; !found && start + phrase.size() <= words.size(); ++start) {
                found = true;
                for (qsizetype k = 0; found && k < phrase.size(); ++k)
                    found = wordMatches(words[start + k], phrase[k]);
            }
            if (!found)
                return false;
        }
        return true;
    }
};

// MARK: - Tokens

struct Token
{
    // Keywords such as AND, IN and ORDER have no kind of their own: they are words, and the parser
    // decides by position what they mean. A quoted text has the kind string and is never taken for
    // a keyword.
    enum class Kind { word, string, open, close, comma, op, end };
    Kind kind = Kind::end;
    QString text;
    // Offset of the token's first character in the query, counted from 0, for use in messages.
    qsizetype position = 0;
};

// Thrown by the tokenizer and the parser to leave their nested calls at once.
// JiraSiteQuery::compile() catches it, so it does not reach the callers of the class.
class QueryError
{
public:
    explicit QueryError(QString message) : message(std::move(message)) { }
    QString message;
};

// Offsets count from 0 and messages from 1, so a fault at the very start reads "character 1".
QString positionText(qsizetype position)
{
    return QStringLiteral(" (line 1, character %1)").arg(position + 1);
}

// Turns the query into tokens with the quotes and escapes already resolved. The list ends with a
// token of kind end, which lets the parser look ahead without checking bounds. Throws QueryError
// for a lone `!`, an open quote or a bad escape in a quoted string.
QList<Token> tokenize(const QString &jql)
{
    QList<Token> tokens;
    // These characters end a bare word, so `a=b` needs no spaces. Minus signs, stars and square
    // brackets are not among them, which keeps `-14d`, `syn*` and `cf[10008]` whole.
    const auto isSpecial = [](QChar c) {
        return c == u'(' || c == u')' || c == u',' || c == u'=' || c == u'!' || c == u'<' || c == u'>'
            || c == u'~' || c == u'"' || c == u'\'';
    };
    qsizetype i = 0;
    while (i < jql.size()) {
        const QChar c = jql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token token;
        token.position = i;
        if (c == u'(' || c == u')' || c == u',') {
            token.kind = c == u'(' ? Token::Kind::open : c == u')' ? Token::Kind::close : Token::Kind::comma;
            token.text = c;
            ++i;
        } else if (c == u'=' || c == u'~' || c == u'<' || c == u'>' || c == u'!') {
            token.kind = Token::Kind::op;
            token.text = c;
            ++i;
            // Only `<`, `>` and `!` take a following `=`. `==` therefore becomes two tokens, and
            // the parser refuses the second one where it expects a value.
            if (i < jql.size() && jql[i] == u'=' && c != u'=' && c != u'~') {
                token.text += u'=';
                ++i;
            } else if (c == u'!' && i < jql.size() && jql[i] == u'~') {
                token.text += u'~';
                ++i;
            } else if (c == u'!') {
                throw QueryError(QStringLiteral("Error in the JQL Query: The character '!' is a reserved JQL "
                                                "character. You must enclose it in a string or use the escape '\\u0021' "
                                                "instead.")
                    + positionText(token.position));
            }
        } else if (c == u'"' || c == u'\'') {
            token.kind = Token::Kind::string;
            ++i;
            bool closed = false;
            while (i < jql.size()) {
                const QChar d = jql[i];
                // The string ends only at the quote character that opened it, so `"it's"` needs no
                // escape.
                if (d == c) {
                    closed = true;
                    ++i;
                    break;
                }
                if (d == u'\\') {
                    // A backslash as the last character leaves the string open, and the error for
                    // an unfinished string follows below.
                    if (i + 1 >= jql.size())
                        break;
                    const QChar e = jql[i + 1];
                    // Steps past the backslash and the escape letter before looking at the letter,
                    // so the backslash itself is at i - 2, the position the messages below report.
                    i += 2;
                    switch (e.unicode()) {
                    case '"': case '\'': case '\\': case ' ': token.text += e; break;
                    case 'n': token.text += u'\n'; break;
                    case 'r': token.text += u'\r'; break;
                    case 't': token.text += u'\t'; break;
                    case 'u': {
                        bool ok = false;
                        const ushort code = jql.mid(i, 4).toUShort(&ok, 16);
                        if (!ok || jql.mid(i, 4).size() < 4)
                            throw QueryError(QStringLiteral("Error in the JQL Query: Illegal Unicode escape "
                                                            "sequence '\\u%1'.").arg(jql.mid(i, 4))
                                + positionText(i - 2));
                        token.text += QChar(code);
                        i += 4;
                        break;
                    }
                    default:
                        throw QueryError(QStringLiteral("Error in the JQL Query: '\\%1' is an illegal JQL escape "
                                                        "sequence. The valid escape sequences are \\', \\\", \\t, "
                                                        "\\n, \\r, \\\\, '\\ ' and \\uXXXX.")
                                             .arg(e)
                            + positionText(i - 2));
                    }
                    continue;
                }
                token.text += d;
                ++i;
            }
            // The message quotes everything from the opening quote on, since the missing quote
            // could belong anywhere after it.
            if (!closed)
                throw QueryError(QStringLiteral("Error in the JQL Query: The quoted string '%1' has not been "
                                                "completed.")
                                     .arg(jql.mid(token.position))
                    + positionText(token.position));
        } else {
            token.kind = Token::Kind::word;
            while (i < jql.size() && !jql[i].isSpace() && !isSpecial(jql[i])) {
                if (jql[i] == u'\\' && i + 1 < jql.size()) {
                    const QChar e = jql[i + 1];
                    token.text += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e;
                    i += 2;
                    continue;
                }
                token.text += jql[i];
                ++i;
            }
        }
        tokens.append(token);
    }
    // The closing token has the default kind end and an empty text. Its position is the query's
    // length, so an error there points just past the last character.
    Token end;
    end.position = jql.size();
    tokens.append(end);
    return tokens;
}

// MARK: - Syntax

struct Value
{
    // `empty` covers EMPTY and NULL written without quotes; in quotes they are literals like other
    // texts.
    enum class Kind { literal, function, empty };
    Kind kind = Kind::literal;
    QString text; // the literal, or the function's name
    // The function's arguments as plain texts; whether one was quoted is not kept.
    QStringList arguments;
    bool quoted = false;
    qsizetype position = 0;
};

enum class Op { equal, notEqual, less, greater, lessOrEqual, greaterOrEqual, in, notIn, contains, notContains, isEmpty, isNotEmpty };

// The spelling for messages. It need not be what the user typed: `= EMPTY` has become isEmpty by
// the time it is printed, and reads "is".
QString opText(Op op)
{
    switch (op) {
    case Op::equal: return QStringLiteral("=");
    case Op::notEqual: return QStringLiteral("!=");
    case Op::less: return QStringLiteral("<");
    case Op::greater: return QStringLiteral(">");
    case Op::lessOrEqual: return QStringLiteral("<=");
    case Op::greaterOrEqual: return QStringLiteral(">=");
    case Op::in: return QStringLiteral("in");
    case Op::notIn: return QStringLiteral("not in");
    case Op::contains: return QStringLiteral("~");
    case Op::notContains: return QStringLiteral("!~");
    case Op::isEmpty: return QStringLiteral("is");
    case Op::isNotEmpty: return QStringLiteral("is not");
    }
    return {};
}

// Ignores case, and matches bare words only, so a value or field written as `"order"` in quotes
// does not end the condition.
bool isKeyword(const Token &token, const char *word)
{
    return token.kind == Token::Kind::word && token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

QString gotText(const Token &token)
{
    return token.kind == Token::Kind::end ? QStringLiteral("the end of the query")
                                          : u'\'' + token.text + u'\'';
}

} // namespace

// MARK: - The compiled query

struct JiraSiteQuery::Node
{
    // A default Node has the kind `all` and matches every issue, which is how an empty query and
    // an empty saved filter are represented. andNode and orNode have two or more children, notNode
    // exactly one, and a clause none.
    enum class Kind { all, andNode, orNode, notNode, clause };
    Kind kind = Kind::all;
    // The nodes are shared and const: once the parser has finished one, it can hang under several
    // parents, as resolveFilter() does when it joins filters, without being copied.
    QList<std::shared_ptr<const Node>> children;

    // A clause.
    FieldRef field;
    // Decides which of the members below have a meaning, together with the field's shape. For
    // isEmpty and isNotEmpty none of them is filled.
    Op op = Op::equal;
    // The accepted ids for a field of shape ids. An IN list adds to them value by value, and one
    // name may add several.
    QSet<qint64> ids;
    QSet<QString> texts; // folded
    bool withEmpty = false; // an IN list that holds EMPTY
    TextSearch search;
    // The bound of a comparison as a fixed moment. A query with `-1d` compiled this morning still
    // compares with the same moment when it runs tonight.
    std::optional<QDateTime> date;
    std::optional<double> number;
    qint64 ordinal = 0; // priority > X: the rank of X; key > X: X's number
    qint64 ordinalProject = 0;
    std::shared_ptr<const Node> subquery; // filter = X
};

struct JiraSiteQuery::SortKey
{
    FieldRef field;
    // Also moves issues without a value from the end to the front; see compareValues().
    bool descending = false;
};

namespace {

using Node = JiraSiteQuery::Node;
using Environment = JiraSiteQuery::Environment;

// MARK: - Values of an issue

qint64 keyNumber(const QString &key)
{
    // Uses the last dash, so "PROJ-123" gives 123 even if the part before it held a dash too. A
    // key without a dash, or with no number after it, gives 0.
    const qsizetype dash = key.lastIndexOf(u'-');
    return dash < 0 ? 0 : QStringView(key).mid(dash + 1).toLongLong();
}

qint64 priorityRank(const State &state, qint64 priorityId)
{
    // The first priority of the list is the highest.
    for (qsizetype i = 0; i < state.priorities.size(); ++i) {
        // Turns the place in the list into a rank that grows with importance: of five priorities
        // the first gets 5 and the last 1, so `priority > X` means "more important than X". An
        // unknown id gets 0, below the whole list.
        if (state.priorities[i].id == priorityId)
            return state.priorities.size() - i;
    }
    return 0;
}

using Ids = QVarLengthArray<qint64, 8>;

// Appends the ids the issue holds for the clause's field; nothing appended means the field is
// empty. An id of 0 stands for "not set" in priority, resolution, epic and parent, so it is left
// out. Project, key, status and type are added unchecked, and `is EMPTY` matches no issue on them.
void idsOf(const Environment &environment, const Node &clause, const Issue &issue, Ids &out)
{
    const State &state = *environment.state;
    switch (clause.field.field) {
    case Field::project: out.append(issue.projectId); break;
    case Field::key: out.append(issue.id); break;
    case Field::status: out.append(issue.statusId); break;
    case Field::statusCategory:
        // The category is reached through the status. If either is missing from the state, the
        // field counts as empty.
        if (const State::Status *status = state.status(issue.statusId)) {
            if (const State::StatusCategory *category = state.statusCategory(status->categoryKey))
                out.append(category->id);
        }
        break;
    case Field::priority: if (issue.priorityId) out.append(issue.priorityId); break;
    case Field::type: out.append(issue.typeId); break;
    case Field::resolution: if (issue.resolutionId) out.append(issue.resolutionId); break;
    case Field::component: out.append(issue.componentIds.constData(), issue.componentIds.size()); break;
    case Field::fixVersion: out.append(issue.fixVersionIds.constData(), issue.fixVersionIds.size()); break;
    case Field::affectedVersion:
        out.append(issue.affectedVersionIds.constData(), issue.affectedVersionIds.size());
        break;
    case Field::sprint: out.append(issue.sprintIds.constData(), issue.sprintIds.size()); break;
    case Field::epicLink: if (issue.epicId) out.append(issue.epicId); break;
    // On a cloud site an issue without a parent of its own answers with its epic, so `parent =
    // EPIC-1` finds the epic's issues there. On other sites the epic is reached through the epic
    // link only.
    case Field::parent:
        if (issue.parentId)
            out.append(issue.parentId);
        else if (environment.cloud && issue.epicId)
            out.append(issue.epicId);
        break;
    case Field::issueLink:
        // Takes the other end of each link, whichever end this issue is, so `issueLink = X-1`
        // finds the issues linked to X-1 in both directions.
        for (const State::Link *link : state.linksOf(issue.id))
            out.append(link->inwardIssueId == issue.id ? link->outwardIssueId : link->inwardIssueId);
        break;
    default: break;
    }
}

void appendUser(QStringList &out, const QString &key)
{
    // An empty key means that nobody is set. Leaving it out is what makes `assignee is EMPTY`
    // work.
    if (!key.isEmpty())
        out.append(key.toLower());
}

// The counterpart of idsOf() for fields compared as texts. All is lower-cased here because
// resolveTexts() lower-cases the query's side too. Accents are kept, unlike in a `~` search, so
// "café" and "cafe" are different labels.
void textsOf(const Environment &environment, const Node &clause, const Issue &issue, QStringList &out)
{
    const State &state = *environment.state;
    switch (clause.field.field) {
    case Field::projectType:
        if (const State::Project *project = state.project(issue.projectId))
            out.append(project->typeKey.toLower());
        break;
    case Field::assignee: appendUser(out, issue.assigneeKey); break;
    case Field::reporter: appendUser(out, issue.reporterKey); break;
    case Field::creator: appendUser(out, issue.creatorKey); break;
    case Field::watcher: for (const QString &key : issue.watcherKeys) appendUser(out, key); break;
    case Field::voter: for (const QString &key : issue.voterKeys) appendUser(out, key); break;
    case Field::labels: for (const QString &label : issue.labels) out.append(label.toLower()); break;
    case Field::issueLinkType:
        for (const State::Link *link : state.linksOf(issue.id)) {
            // Each link answers to two texts: the name of its type, and the phrase for one
            // direction, chosen by which end this issue is. A query can use either of them.
            if (const State::LinkType *type = state.linkType(link->typeId)) {
                out.append(type->name.toLower());
                out.append((link->inwardIssueId == issue.id ? type->outward : type->inward).toLower());
            }
        }
        break;
    // The flag is a plain bool on the issue; it is presented as the one option "impediment", so
    // `flagged = Impediment` works like a clause on an option field.
    case Field::flagged: if (issue.flagged) out.append(QStringLiteral("impediment")); break;
    case Field::customOption: {
        const QJsonValue value = issue.customValues.value(clause.field.customId);
        // A single choice is stored bare and several as an array. Wrapping the bare value lets one
        // loop serve both, and a missing value becomes one element with an empty text, which is
        // skipped below.
        const QJsonArray options = value.isArray() ? value.toArray() : QJsonArray { value };
        for (const QJsonValue &option : options) {
            // An option may be an object with a `value` or a plain string; both forms are read.
            const QString text = option.isObject() ? option.toObject().value(QStringLiteral("value")).toString()
                                                   : option.toString();
            if (!text.isEmpty())
                out.append(text.toLower());
            // A cascading list's second level answers too.
            const QString child = option.toObject().value(QStringLiteral("child")).toObject().value(QStringLiteral("value")).toString();
            if (!child.isEmpty())
                out.append(child.toLower());
        }
        break;
    }
    case Field::customUser: {
        const QJsonValue value = issue.customValues.value(clause.field.customId);
        for (const QJsonValue &key : value.isArray() ? value.toArray() : QJsonArray { value })
            appendUser(out, key.toString());
        break;
    }
    case Field::customLabels:
        // toArray() gives an empty array for a value that is missing or is not an array, so the
        // field then counts as empty.
        for (const QJsonValue &label : issue.customValues.value(clause.field.customId).toArray())
            out.append(label.toString().toLower());
        break;
    default: break;
    }
}

// The text that a `~` clause searches. Joining with a line break keeps the last word of one part
// and the first of the next apart, since the break is no word character. A quoted phrase can still
// run across the seam: a summary ending in "login" before a description starting with "fails"
// matches "login fails".
QString searchTextOf(const Environment &environment, const Node &clause, const Issue &issue)
{
    switch (clause.field.field) {
    case Field::summary: return issue.summary;
    case Field::description: return issue.description;
    case Field::environment: return issue.environment;
    case Field::epicName: return issue.epicName;
    case Field::comment: {
        QStringList bodies;
        for (const State::Comment &comment : issue.comments)
            bodies.append(comment.body);
        return bodies.join(u'\n');
    }
    case Field::text: {
        QStringList parts { issue.summary, issue.description, issue.environment };
        for (const State::Comment &comment : issue.comments)
            parts.append(comment.body);
        return parts.join(u'\n');
    }
    case Field::customText: {
        const State::CustomField *field = environment.state->customField(clause.field.customId);
        if (field && field->kind == CustomKind::epicColor)
            return issue.epicColor;
        // toString() gives an empty text for a missing value, and so for an issue that never had
        // the field set.
        return issue.customValues.value(clause.field.customId).toString();
    }
    default: return {};
    }
}

QDateTime startOfDate(const QDate &date, const QTimeZone &zone)
{
    // An invalid date stays invalid here, and dateOf() then reports that the issue has no value.
    return date.isValid() ? QDateTime(date, QTime(0, 0), zone) : QDateTime();
}

// Reads the moment that the clause's field holds, or nothing when the issue has none. A due date
// has no time of day and counts as midnight at its start in the environment's time zone, the same
// reading absoluteDate() gives a plain date in the query.
std::optional<QDateTime> dateOf(const Environment &environment, const Node &clause, const Issue &issue)
{
    QDateTime value;
    switch (clause.field.field) {
    case Field::created: value = issue.created; break;
    case Field::updated: value = issue.updated; break;
    case Field::resolved: value = issue.resolutionDate; break;
    case Field::due: value = startOfDate(issue.dueDate, environment.timeZone); break;
    case Field::lastViewed: value = issue.lastViewed; break;
    case Field::customDate: {
        const QString text = issue.customValues.value(clause.field.customId).toString();
        value = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!value.isValid())
            value = startOfDate(QDate::fromString(text, Qt::ISODate), environment.timeZone);
        break;
    }
    default: break;
    }
    return value.isValid() ? std::optional<QDateTime>(value) : std::nullopt;
}

// Reads a count, a duration in seconds or a custom number. Votes and watchers have a value on each
// issue, 0 included, so `votes = 0` finds issues and `votes is EMPTY` finds none. The other fields
// may have no value, and then match no comparison.
std::optional<double> numberOf(const Node &clause, const Issue &issue)
{
    switch (clause.field.field) {
    case Field::votes: return double(issue.voterKeys.size());
    case Field::watchers: return double(issue.watcherKeys.size());
    case Field::workRatio:
        // Without an estimate above zero there is no ratio, and the check also prevents a division
        // by zero below.
        if (!issue.originalEstimateSeconds || *issue.originalEstimateSeconds <= 0)
            return std::nullopt;
        // The ratio is in percent: 5400 seconds spent on an estimate of 3600 give 5400 * 100 /
        // 3600 = 150.
        return double(issue.timeSpentSeconds() * 100 / *issue.originalEstimateSeconds);
    case Field::originalEstimate:
        return issue.originalEstimateSeconds ? std::optional<double>(double(*issue.originalEstimateSeconds))
                                             : std::nullopt;
    case Field::remainingEstimate:
        return issue.remainingEstimateSeconds ? std::optional<double>(double(*issue.remainingEstimateSeconds))
                                              : std::nullopt;
    case Field::timeSpent: {
        const qint64 spent = issue.timeSpentSeconds();
        // No time spent counts as an empty field, not as 0. `timespent is EMPTY` finds such
        // issues, while `timespent < 1h` passes them over.
        return spent ? std::optional<double>(double(spent)) : std::nullopt;
    }
    case Field::customNumber: {
        const QJsonValue value = issue.customValues.value(clause.field.customId);
        return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

template<class T>
bool ordered(Op op, const T &value, const T &bound)
{
    // The issue's value is on the left and the query's bound on the right, as in the query.
    // Operators that are no comparison give false.
    switch (op) {
    case Op::equal: return value == bound;
    case Op::notEqual: return value != bound;
    case Op::less: return value < bound;
    case Op::greater: return value > bound;
    case Op::lessOrEqual: return value <= bound;
    case Op::greaterOrEqual: return value >= bound;
    default: return false;
    }
}

// Declared ahead because the two functions call each other: evaluate() hands a clause to
// evaluateClause(), which returns to evaluate() for the tree of a saved filter.
bool evaluate(const Environment &environment, const Node &node, const Issue &issue);

// Decides one clause for one issue by the shape of its field. It relies on checkOperator() having
// refused unsuitable operators at compile time, so each branch deals only with those its shape
// allows.
bool evaluateClause(const Environment &environment, const Node &clause, const Issue &issue)
{
    const Shape shape = shapeOf(clause.field.field);
    const Op op = clause.op;
    switch (shape) {
    case Shape::ids: {
        Ids values;
        idsOf(environment, clause, issue, values);
        if (op == Op::isEmpty)
            return values.isEmpty();
        if (op == Op::isNotEmpty)
            return !values.isEmpty();
        if (op == Op::less || op == Op::greater || op == Op::lessOrEqual || op == Op::greaterOrEqual) {
            // `priority > Medium`, with Medium third of five, has the ordinal 3 and matches the
            // ranks 4 and 5. An issue without a priority matches neither `<` nor `>`.
            if (clause.field.field == Field::priority)
                return !values.isEmpty() && ordered(op, priorityRank(*environment.state, values.first()), clause.ordinal);
            // Keys compare by number within one project.
            return issue.projectId == clause.ordinalProject && ordered(op, keyNumber(issue.key), clause.ordinal);
        }
        // One common id is enough. An issue in the components UI and API matches `component = UI`,
        // and for the same reason does not match `component != UI`.
        bool any = false;
        for (qint64 value : values)
            any = any || clause.ids.contains(value);
        // An EMPTY inside an IN list lets issues without a value in as well: `component in (UI,
        // EMPTY)` finds those in UI and those in no component.
        if (op == Op::equal || op == Op::in)
            return any || (clause.withEmpty && values.isEmpty());
        // != and NOT IN: an empty field is never "not equal".
        return !any && !values.isEmpty() && !(clause.withEmpty && values.isEmpty());
    }
    case Shape::texts: {
        QStringList values;
        textsOf(environment, clause, issue, values);
        if (op == Op::isEmpty)
            return values.isEmpty();
        if (op == Op::isNotEmpty)
            return !values.isEmpty();
        bool any = false;
        for (const QString &value : std::as_const(values))
            any = any || clause.texts.contains(value);
        if (op == Op::equal || op == Op::in)
            return any || (clause.withEmpty && values.isEmpty());
        // As with ids, an issue without a value is not "different": `labels != old` leaves out
        // issues that have no labels. `NOT labels = old` includes them.
        return !any && !values.isEmpty();
    }
    case Shape::search: {
        const QString text = searchTextOf(environment, clause, issue);
        if (op == Op::isEmpty)
            return text.trimmed().isEmpty();
        if (op == Op::isNotEmpty)
            return !text.trimmed().isEmpty();
        // Folds and splits the issue's text on each call, as the issue keeps only the raw text. An
        // empty text has no words, so `~` fails on it and `!~` succeeds, unlike `!=` on the fields
        // above.
        const bool found = clause.search.foundIn(wordsOf(JiraSiteQuery::folded(text)));
        return op == Op::contains ? found : !found;
    }
    case Shape::date: {
        const auto value = dateOf(environment, clause, issue);
        if (op == Op::isEmpty)
            return !value;
        if (op == Op::isNotEmpty)
            return value.has_value();
        if (!value)
            return op == Op::equal || op == Op::in ? clause.withEmpty : false;
        // Compares exact moments, not days. `created = "2024-05-01"` matches only midnight sharp,
        // `created <= "2024-05-01"` leaves out the rest of that day, and `created > "2024-05-01"`
        // includes it.
        return ordered(op, *value, *clause.date);
    }
    case Shape::number: {
        const auto value = numberOf(clause, issue);
        if (op == Op::isEmpty)
            return !value;
        if (op == Op::isNotEmpty)
            return value.has_value();
        // Without a value no comparison holds, `!=` included.
        return value && ordered(op, *value, *clause.number);
    }
    case Shape::filter: {
        // The saved filter's own condition is evaluated on the same issue, as if it stood in
        // parentheses in the query.
        const bool matched = clause.subquery && evaluate(environment, *clause.subquery, issue);
        return op == Op::notEqual || op == Op::notIn ? !matched : matched;
    }
    case Shape::attachments:
        // Only the two emptiness operators reach this point, so whatever is not isEmpty is
        // isNotEmpty.
        return op == Op::isEmpty ? issue.attachments.isEmpty() : !issue.attachments.isEmpty();
    case Shape::orderOnly:
        // Rank exists for ORDER BY; checkOperator() refuses each operator on it, so no compiled
        // clause gets here.
        return false;
    }
    return false;
}

// Walks the tree from the top and stops at the first child that settles an AND or an OR. It
// changes nothing, so one tree can serve a whole run.
bool evaluate(const Environment &environment, const Node &node, const Issue &issue)
{
    switch (node.kind) {
    case Node::Kind::all:
        return true;
    case Node::Kind::andNode:
        for (const auto &child : node.children) {
            if (!evaluate(environment, *child, issue))
                return false;
        }
        return true;
    case Node::Kind::orNode:
        for (const auto &child : node.children) {
            if (evaluate(environment, *child, issue))
                return true;
        }
        return false;
    case Node::Kind::notNode:
        // Inverts the finished result, empty fields included. `NOT assignee = bob` therefore finds
        // unassigned issues, which `assignee != bob` does not.
        return !evaluate(environment, *node.children.first(), issue);
    case Node::Kind::clause:
        return evaluateClause(environment, node, issue);
    }
    return false;
}

// MARK: - Dates

QDateTime plusPeriod(QDateTime date, qint64 amount, QChar unit)
{
    // The case of the letter counts: `M` is a month and `m` a minute. Years and months are
    // calendar steps, for which Qt takes the last day of the month when the day does not exist:
    // one month after 31 January is the end of February.
    switch (unit.unicode()) {
    case 'y': return date.addYears(int(amount));
    case 'M': return date.addMonths(int(amount));
    case 'w': return date.addDays(amount * 7);
    case 'd': return date.addDays(amount);
    case 'h': return date.addSecs(amount * 3600);
    case 'm': return date.addSecs(amount * 60);
    default: return {};
    }
}

// "-14d", "2w 3d", "+1M": a period from now; nothing when the text is none.
std::optional<QDateTime> relativeDate(const QString &text, const QDateTime &now)
{
    // The whole text must consist of periods, with one optional sign in front. A bare number has
    // no unit and does not match, and neither does "2024-05-01", so trying this form before the
    // absolute one hides no date.
    static const QRegularExpression whole(QStringLiteral("^\\s*([+-])?\\s*((\\d+\\s*[yMwdhm]\\s*)+)$"));
    static const QRegularExpression part(QStringLiteral("(\\d+)\\s*([yMwdhm])"));
    const auto match = whole.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The sign in front applies to each part: "-1w 2d" goes back nine days, not five. Without a
    // sign the period lies in the future.
    const int sign = match.captured(1) == u"-" ? -1 : 1;
    QDateTime date = now;
    auto parts = part.globalMatch(match.captured(2));
    while (parts.hasNext()) {
        const auto piece = parts.next();
        // The parts are applied in the order written, each to the result of the one before. "-1M
        // 2d" from 31 March 2024 goes to 29 February and then to 27 February.
        date = plusPeriod(date, sign * piece.captured(1).toLongLong(), piece.captured(2).front());
    }
    return date;
}

// Tries the formats with a time before those without; fromString() needs the whole text to fit a
// format, so a date with a time fails the short ones. Nothing is returned when no format fits, and
// resolveDate() reports the error.
std::optional<QDateTime> absoluteDate(const QString &text, const QTimeZone &zone)
{
    for (const char *format : { "yyyy-MM-dd HH:mm", "yyyy/MM/dd HH:mm", "yyyy-M-d H:mm", "yyyy/M/d H:mm" }) {
        const QDateTime date = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        // The parsed value is in the machine's local time. Its date and time are taken as they
        // read and placed in the given zone.
        if (date.isValid())
            return QDateTime(date.date(), date.time(), zone);
    }
    for (const char *format : { "yyyy-MM-dd", "yyyy/MM/dd", "yyyy-M-d", "yyyy/M/d" }) {
        const QDate date = QDate::fromString(text.trimmed(), QLatin1String(format));
        if (date.isValid())
            return QDateTime(date, QTime(0, 0), zone);
    }
    return std::nullopt;
}

// startOfWeek("-1w"), endOfDay(), now(): the date a date function names.
std::optional<QDateTime> dateFunction(const QString &name, const QStringList &arguments, const Environment &environment)
{
    const QString lower = name.toLower();
    // Converted first, because "today" depends on the zone: 23:30 UTC on 1 May is already 2 May
    // two hours further east.
    const QDateTime now = environment.now.toTimeZone(environment.timeZone);
    if (lower == u"now" || lower == u"currentlogin" || lower == u"lastlogin")
        return now;
    static const QRegularExpression boundary(QStringLiteral("^(startof|endof)(day|week|month|year)$"));
    const auto match = boundary.match(lower);
    if (!match.hasMatch())
        return std::nullopt;
    const bool start = match.captured(1) == u"startof";
    const QString unit = match.captured(2);
    const QDate today = now.date();
    // For the unit day both ends stay at today; the other units move them below.
    QDate first = today;
    QDate last = today;
    if (unit == u"week") {
        // The week begins on Monday, as the site's locale has it.
        first = today.addDays(1 - today.dayOfWeek());
        last = first.addDays(6);
    } else if (unit == u"month") {
        first = QDate(today.year(), today.month(), 1);
        // The day before the first of the next month, which gets the length of each month right:
        // for February 2024 it is 1 March less one day, the 29th.
        last = first.addMonths(1).addDays(-1);
    } else if (unit == u"year") {
        first = QDate(today.year(), 1, 1);
        last = QDate(today.year(), 12, 31);
    }
    // An end is the last millisecond of its day, so `<= endOfDay()` takes in the whole day and `>
    // endOfDay()` begins with the next.
    QDateTime date = start ? QDateTime(first, QTime(0, 0), environment.timeZone)
                           : QDateTime(last, QTime(23, 59, 59, 999), environment.timeZone);
    if (!arguments.isEmpty()) {
        // An offset such as "-1", "+2d" or "-1w": without a unit, in the function's own unit.
        QString offset = arguments.first().trimmed();
        // startOfWeek("-1") becomes "-1w" and startOfMonth("1") becomes "1M". An argument that
        // already ends in a unit is left alone, so startOfMonth("+2d") is the third of the month.
        if (!offset.isEmpty() && offset.back().isDigit())
            offset += unit == u"day" ? u'd' : unit == u"week" ? u'w' : unit == u"month" ? u'M' : u'y';
        // The offset counts from the boundary, not from now. A text that is no period makes the
        // whole function fail, and the caller then reports the call as unknown.
        const auto moved = relativeDate(offset, date);
        if (!moved)
            return std::nullopt;
        date = *moved;
    }
    return date;
}

// MARK: - Parser

class Parser
{
public:
    // Tokenizing happens in the initializer list, so the constructor itself may throw QueryError.
    // The environment is kept by reference and must outlive the parser. The depth is 0 for the
    // user's query and grows by one for each saved filter inside another.
    Parser(const QString &jql, const Environment &environment, int depth)
        : m_tokens(tokenize(jql)), m_environment(environment), m_depth(depth)
    {
    }

    // Parses the condition and stops at ORDER BY or at the end, which is where parseOrderBy() must
    // begin. An absent condition gives the default node that matches every issue, so `ORDER BY
    // created` alone is a valid query.
    std::shared_ptr<const Node> parseWhere()
    {
        if (atEnd() || startsOrderBy())
            return std::make_shared<Node>();
        auto root = parseOr();
        // parseOr() returns when it meets something it cannot use. A leftover such as the `b` in
        // `a = 1 b = 2` must raise an error here, or the rest of the query would be dropped
        // silently.
        if (!atEnd() && !startsOrderBy())
            throw QueryError(QStringLiteral("Error in the JQL Query: Expecting either 'OR' or 'AND' but got %1.")
                                 .arg(gotText(peek()))
                + positionText(peek().position));
        return root;
    }

    // Must be called after parseWhere(), which leaves the position at ORDER BY or at the end. An
    // empty list means that the query named no order; run() then supplies one.
    QList<std::shared_ptr<const JiraSiteQuery::SortKey>> parseOrderBy()
    {
        QList<std::shared_ptr<const JiraSiteQuery::SortKey>> keys;
        if (atEnd())
            return keys;
        // Both words are taken unseen: parseWhere() returns without an error only at the end or in
        // front of exactly these two.
        next(); // ORDER
        next(); // BY
        for (;;) {
            const Token field = next();
            if (field.kind != Token::Kind::word && field.kind != Token::Kind::string)
                throw QueryError(QStringLiteral("Error in the JQL Query: Expecting a field name but got %1.")
                                     .arg(gotText(field))
                    + positionText(field.position));
            const auto ref = fieldNamed(field.text, *m_environment.state);
            // An unknown field and one that cannot be sorted by give the same message.
            if (!ref || !isSortable(ref->field))
                throw QueryError(QStringLiteral("Not able to sort using field '%1'.").arg(field.text));
            auto key = std::make_shared<JiraSiteQuery::SortKey>();
            key->field = *ref;
            // Ascending is the default, so ASC is only skipped.
            if (isKeyword(peek(), "asc")) {
                next();
            } else if (isKeyword(peek(), "desc")) {
                next();
                key->descending = true;
            }
            keys.append(key);
            if (peek().kind != Token::Kind::comma)
                break;
            next();
        }
        if (!atEnd())
            throw QueryError(QStringLiteral("Error in the JQL Query: Expecting ',' but got %1.").arg(gotText(peek()))
                + positionText(peek().position));
        return keys;
    }

private:
    // Refuses fields by which issues have no usable order. The counts watchers and votes remain
    // sortable, although the people behind them, watcher and voter, are not.
    static bool isSortable(Field field)
    {
        const Shape shape = shapeOf(field);
        return field != Field::filter && field != Field::attachments && field != Field::text
            && field != Field::comment && field != Field::issueLink && field != Field::issueLinkType
            && field != Field::watcher && field != Field::voter && shape != Shape::filter;
    }

    // Looking past the end gives the end token again, since the index is held at the last one.
    // This lets startsOrderBy() look at the second token without asking whether there is one.
    const Token &peek(qsizetype ahead = 0) const
    {
        return m_tokens[std::min(m_index + ahead, m_tokens.size() - 1)];
    }
    // Stays on the end token once it is reached. Repeated calls keep returning it, so code that
    // wants more input runs into its own error message instead of leaving the list.
    Token next()
    {
        const Token token = peek();
        if (m_index < m_tokens.size() - 1)
            ++m_index;
        return token;
    }
    bool atEnd() const { return peek().kind == Token::Kind::end; }
    // Both words are needed; `order` on its own is no start of a sort and is refused as a field
    // name by parseClause().
    bool startsOrderBy() const { return isKeyword(peek(), "order") && isKeyword(peek(1), "by"); }

    // The loosest level. Its operands come from parseAnd(), so AND binds tighter: `a OR b AND c`
    // becomes or(a, and(b, c)). A single operand is returned as it is, without a node around it.
    std::shared_ptr<const Node> parseOr()
    {
        auto first = parseAnd();
        if (!isKeyword(peek(), "or"))
            return first;
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::orNode;
        node->children.append(first);
        while (isKeyword(peek(), "or")) {
            next();
            node->children.append(parseAnd());
        }
        return node;
    }

    // Works like parseOr() one level down, with operands from parseNot(). A chain `a AND b AND c`
    // becomes one node with three children, which evaluate() checks from left to right.
    std::shared_ptr<const Node> parseAnd()
    {
        auto first = parseNot();
        if (!isKeyword(peek(), "and"))
            return first;
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::andNode;
        node->children.append(first);
        while (isKeyword(peek(), "and")) {
            next();
            node->children.append(parseNot());
        }
        return node;
    }

    // The tightest level: NOT applies to the next clause or parenthesis only, so `NOT a AND b` is
    // and(not(a), b). Calling itself for the operand allows `NOT NOT a`.
    std::shared_ptr<const Node> parseNot()
    {
        if (isKeyword(peek(), "not")) {
            next();
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::notNode;
            node->children.append(parseNot());
            return node;
        }
        if (peek().kind == Token::Kind::open) {
            next();
            // Starts again at the loosest level, so a whole condition with OR may stand inside.
            // parseOr() stops at the closing parenthesis because that is no keyword it knows.
            auto inner = parseOr();
            if (peek().kind != Token::Kind::close)
                throw QueryError(QStringLiteral("Error in the JQL Query: Expecting ')' but got %1.").arg(gotText(peek()))
                    + positionText(peek().position));
            next();
            return inner;
        }
        return parseClause();
    }

    // Reads one value: a quoted text, EMPTY or NULL, a bare word, or a function call. It does not
    // check the value against the field; resolve() does that once the operator is known.
    Value parseValue()
    {
        const Token token = next();
        Value value;
        value.position = token.position;
        // Returned before the checks for keywords and functions, so `"empty"` and `"now"` in
        // quotes are plain texts.
        if (token.kind == Token::Kind::string) {
            value.text = token.text;
            value.quoted = true;
            return value;
        }
        if (token.kind != Token::Kind::word)
            throw QueryError(QStringLiteral("Error in the JQL Query: Expecting either a value, list or function but "
                                            "got %1.")
                                 .arg(gotText(token))
                + positionText(token.position));
        if (isKeyword(token, "empty") || isKeyword(token, "null")) {
            value.kind = Value::Kind::empty;
            return value;
        }
        value.text = token.text;
        // A word followed by an opening parenthesis is a function, with or without a space between
        // them, as the tokens carry no spaces.
        if (peek().kind == Token::Kind::open) {
            next();
            value.kind = Value::Kind::function;
            // The end token is neither a word nor a string, so a call that is never closed throws
            // instead of looping forever. The comma between two arguments is skipped if present,
            // but not demanded.
            while (peek().kind != Token::Kind::close) {
                const Token argument = next();
                if (argument.kind != Token::Kind::word && argument.kind != Token::Kind::string)
                    throw QueryError(QStringLiteral("Error in the JQL Query: Expecting ')' but got %1.")
                                         .arg(gotText(argument))
                        + positionText(argument.position));
                value.arguments.append(argument.text);
                if (peek().kind == Token::Kind::comma)
                    next();
            }
            next();
        }
        return value;
    }

    // Parses a field, an operator and its values, then calls resolve(), so a clause that comes
    // back is ready for evaluation. Problems with names and values are therefore reported from
    // left to right along with those of syntax.
    std::shared_ptr<const Node> parseClause()
    {
        const Token fieldToken = next();
        // Keeps a doubled or dangling AND or OR from being looked up as a field, which would give
        // a misleading message about a missing field.
        if ((fieldToken.kind != Token::Kind::word && fieldToken.kind != Token::Kind::string)
            || isKeyword(fieldToken, "and") || isKeyword(fieldToken, "or") || isKeyword(fieldToken, "order"))
            throw QueryError(QStringLiteral("Error in the JQL Query: Expecting a field name but got %1.")
                                 .arg(gotText(fieldToken))
                + positionText(fieldToken.position));
        const auto field = fieldNamed(fieldToken.text, *m_environment.state);
        if (!field)
            throw QueryError(QStringLiteral("Field '%1' does not exist or you do not have permission to view it.")
                                 .arg(fieldToken.text));

        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::clause;
        node->field = *field;
        const Token opToken = next();
        QList<Value> values;
        if (opToken.kind == Token::Kind::op) {
            static const QHash<QString, Op> ops = { { QStringLiteral("="), Op::equal },
                { QStringLiteral("!="), Op::notEqual }, { QStringLiteral("<"), Op::less },
                { QStringLiteral(">"), Op::greater }, { QStringLiteral("<="), Op::lessOrEqual },
                { QStringLiteral(">="), Op::greaterOrEqual }, { QStringLiteral("~"), Op::contains },
                { QStringLiteral("!~"), Op::notContains } };
            // The tokenizer produces just these eight operator texts, so the lookup does not miss.
            node->op = ops.value(opToken.text);
            const Value value = parseValue();
            if (value.kind == Value::Kind::empty) {
                // `= EMPTY` and `!= EMPTY` become the same operators as `is EMPTY` and `is not
                // EMPTY`. No order or search is defined against EMPTY, so the rest is refused.
                if (node->op != Op::equal && node->op != Op::notEqual)
                    throw QueryError(QStringLiteral("The operator '%1' does not support the value 'EMPTY'.")
                                         .arg(opToken.text));
                node->op = node->op == Op::equal ? Op::isEmpty : Op::isNotEmpty;
            } else {
                values.append(value);
            }
        } else if (isKeyword(opToken, "in") || (isKeyword(opToken, "not") && isKeyword(peek(), "in"))) {
            if (isKeyword(opToken, "not"))
                next();
            // Only IN or NOT can have led here, so a token that is not IN means NOT IN; its second
            // word was skipped just above.
            node->op = isKeyword(opToken, "in") ? Op::in : Op::notIn;
            if (peek().kind == Token::Kind::open) {
                next();
                for (;;) {
                    // At least one value is required: for `in ()` parseValue() meets the closing
                    // parenthesis and throws.
                    values.append(parseValue());
                    const Token separator = next();
                    if (separator.kind == Token::Kind::close)
                        break;
                    if (separator.kind != Token::Kind::comma)
                        throw QueryError(QStringLiteral("Error in the JQL Query: Expecting ')' but got %1.")
                                             .arg(gotText(separator))
                            + positionText(separator.position));
                }
            } else {
                const Value value = parseValue();
                // Without parentheses only a function may follow, as in `assignee in
                // membersOf("devs")`, since it stands for a whole list itself.
                if (value.kind != Value::Kind::function)
                    throw QueryError(QStringLiteral("Error in the JQL Query: Expecting '(' but got %1.")
                                         .arg(u'\'' + value.text + u'\'')
                        + positionText(value.position));
                values.append(value);
            }
        } else if (isKeyword(opToken, "is")) {
            node->op = Op::isEmpty;
            if (isKeyword(peek(), "not")) {
                next();
                node->op = Op::isNotEmpty;
            }
            const Token empty = next();
            if (!isKeyword(empty, "empty") && !isKeyword(empty, "null"))
                throw QueryError(QStringLiteral("Error in the JQL Query: Expecting 'EMPTY' or 'NULL' but got %1.")
                                     .arg(gotText(empty))
                    + positionText(empty.position));
        } else if (isKeyword(opToken, "was") || isKeyword(opToken, "changed")) {
            // These operators ask about an issue's past. They get a message of their own so that
            // the user does not take it for a spelling mistake.
            throw QueryError(QStringLiteral("The operator '%1' is not supported by this site.").arg(opToken.text.toLower()));
        } else {
            throw QueryError(QStringLiteral("Error in the JQL Query: Expecting operator but got %1. Valid operators "
                                            "are '=', '!=', '~', '!~', '<', '>', '<=', '>=', 'in', 'not in', 'is' "
                                            "and 'is not'.")
                                 .arg(gotText(opToken))
                + positionText(opToken.position));
        }
        // Comes last because it needs the field and the operator in place; it fills the rest of
        // the node.
        resolve(*node, values);
        return node;
    }

    [[noreturn]] void unsupported(const Node &node) const
    {
        throw QueryError(QStringLiteral("The operator '%1' is not supported by the '%2' field.")
                             .arg(opText(node.op), node.field.name));
    }

    // Marked as not returning, so callers can use a pointer right after the check that led here
    // without an else branch.
    [[noreturn]] void unknownValue(const Value &value, const Node &node) const
    {
        throw QueryError(
            QStringLiteral("The value '%1' does not exist for the field '%2'.").arg(value.text, node.field.name));
    }

    // The gatekeeper for evaluateClause(), which assumes that the operator suits the shape. An
    // operator allowed here needs a matching branch there.
    void checkOperator(const Node &node, Shape shape) const
    {
        const Op op = node.op;
        const bool emptiness = op == Op::isEmpty || op == Op::isNotEmpty;
        const bool equality = op == Op::equal || op == Op::notEqual || op == Op::in || op == Op::notIn;
        const bool order = op == Op::less || op == Op::greater || op == Op::lessOrEqual || op == Op::greaterOrEqual;
        const bool search = op == Op::contains || op == Op::notContains;
        bool allowed = false;
        switch (shape) {
        case Shape::ids:
            // Among the fields with ids only keys and priorities have an order. For these two the
            // resolver fills the ordinal that `<` and `>` compare.
            allowed = emptiness || equality
                || (order && (node.field.field == Field::key || node.field.field == Field::priority));
            break;
        case Shape::texts: allowed = emptiness || equality; break;
        case Shape::search: allowed = emptiness || search; break;
        case Shape::date:
        case Shape::number: allowed = emptiness || equality || order; break;
        case Shape::filter: allowed = equality; break;
        case Shape::attachments: allowed = emptiness; break;
        case Shape::orderOnly: allowed = false; break;
        }
        if (!allowed)
            unsupported(node);
    }

    // MARK: Resolving values

    void resolve(Node &node, const QList<Value> &values)
    {
        const Shape shape = shapeOf(node.field.field);
        // Runs before the early return below, so that an emptiness test on a field that has none,
        // such as `filter is EMPTY`, is refused as well.
        checkOperator(node, shape);
        if (node.op == Op::isEmpty || node.op == Op::isNotEmpty)
            return;
        for (const Value &value : values) {
            if (value.kind == Value::Kind::empty) {
                // EMPTY in a list adds no id or text; it only sets the flag that evaluateClause()
                // consults for issues without a value.
                node.withEmpty = true;
                continue;
            }
            switch (shape) {
            case Shape::ids: resolveIds(node, value); break;
            case Shape::texts: resolveTexts(node, value); break;
            case Shape::search:
                // Assigned rather than added to, which is enough: only `~` and `!~` get this far
                // for such a field, and they take one value.
                node.search = TextSearch::of(value.text);
                // A value of punctuation alone, such as "--", leaves no words. Without this check
                // TextSearch::foundIn() would accept every issue.
                if (node.search.isEmpty())
                    throw QueryError(QStringLiteral("The field '%1' does not support searching for an empty string.")
                                         .arg(node.field.name));
                break;
            case Shape::date: resolveDate(node, value); break;
            case Shape::number: resolveNumber(node, value); break;
            case Shape::filter: resolveFilter(node, value); break;
            default: break;
            }
        }
    }

    // Called after the functions known for a field have been tried, or at once where there are
    // none. A call that is still left is reported as unknown.
    void requireLiteral(const Value &value) const
    {
        if (value.kind == Value::Kind::function)
            throw QueryError(QStringLiteral("Unable to find JQL function '%1(%2)'.")
                                 .arg(value.text, value.arguments.join(QStringLiteral(", "))));
    }

    // Turns one value into ids, by number or by name without regard to case. The ids are added to
    // those of earlier values in the list, so IN needs no handling of its own. An unknown name is
    // an error, so that a misspelling does not look like an empty result.
    void resolveIds(Node &node, const Value &value)
    {
        const State &state = *m_environment.state;
        const Field field = node.field.field;
        if (value.kind == Value::Kind::function) {
            const QString name = value.text.toLower();
            if (field == Field::sprint
                && (name == u"opensprints" || name == u"closedsprints" || name == u"futuresprints")) {
                const QString wanted = name == u"opensprints" ? QStringLiteral("active")
                    : name == u"closedsprints"                ? QStringLiteral("closed")
                                                              : QStringLiteral("future");
                // Adds the sprints that have the wanted state now, at compile time. If there is
                // none the set stays empty: `=` and `in` then match no issue, which is no error.
                for (const State::Sprint &sprint : state.sprints) {
                    if (sprint.state == wanted)
                        node.ids.insert(sprint.id);
                }
                return;
            }
            requireLiteral(value);
        }
        const QString text = value.text.trimmed();
        bool isNumber = false;
        // Succeeds only if the whole text is a number, so a name such as "12 monkeys" is compared
        // as a name alone.
        const qint64 number = text.toLongLong(&isNumber);
        // Adds each element that fits, not just the first: two sprints called "Sprint 1" both
        // count. A numeric text is compared with the names too, so an element named "7" is found
        // as well as one with the id 7.
        const auto byName = [&](const auto &list) {
            bool found = false;
            for (const auto &element : list) {
                if ((isNumber && element.id == number) || element.name.compare(text, Qt::CaseInsensitive) == 0) {
                    node.ids.insert(element.id);
                    found = true;
                }
            }
            if (!found)
                unknownValue(value, node);
        };
        switch (field) {
        case Field::project: {
            const State::Project *project = state.projectNamed(text);
            if (!project)
                unknownValue(value, node);
            node.ids.insert(project->id);
            return;
        }
        case Field::status: byName(state.statuses); return;
        case Field::priority: {
            byName(state.priorities);
            for (const State::Priority &priority : state.priorities) {
                // Remembers the rank for `<` and `>`; the equality operators use the ids alone.
                if (node.ids.contains(priority.id))
                    node.ordinal = priorityRank(state, priority.id);
            }
            return;
        }
        case Field::type: byName(state.issueTypes); return;
        case Field::resolution:
            // "Unresolved" is no entry of the list but the absence of one. With no id and
            // withEmpty set, `resolution = Unresolved` matches issues without a resolution, and
            // `resolution != Unresolved` those that have one.
            if (text.compare(u"unresolved", Qt::CaseInsensitive) == 0) {
                node.withEmpty = true;
                return;
            }
            byName(state.resolutions);
            return;
        case Field::statusCategory: {
            bool found = false;
            for (const State::StatusCategory &category : state.statusCategories) {
                // Categories can also be named by their key, which byName() does not look at,
                // hence the separate loop.
                if ((isNumber && category.id == number) || category.key.compare(text, Qt::CaseInsensitive) == 0
                    || category.name.compare(text, Qt::CaseInsensitive) == 0) {
                    node.ids.insert(category.id);
                    found = true;
                }
            }
            if (!found)
                unknownValue(value, node);
            return;
        }
        case Field::sprint: byName(state.sprints); return;
        case Field::component:
        case Field::fixVersion:
        case Field::affectedVersion: {
            bool found = false;
            // Components and versions belong to projects, so all projects are searched.
            // `fixVersion = 1.0` accepts the version of that name in each project that has one;
            // add a project clause to narrow it.
            for (const State::Project &project : state.projects) {
                const auto match = [&](qint64 id, const QString &name) {
                    if ((isNumber && id == number) || name.compare(text, Qt::CaseInsensitive) == 0) {
                        node.ids.insert(id);
                        found = true;
                    }
                };
                if (field == Field::component) {
                    for (const State::Component &component : project.components)
                        match(component.id, component.name);
                } else {
                    for (const State::Version &version : project.versions)
                        match(version.id, version.name);
                }
            }
            if (!found)
                unknownValue(value, node);
            return;
        }
        case Field::key:
        case Field::parent:
        case Field::epicLink:
        case Field::issueLink: {
            if (isNumber) {
                // An id is taken without asking whether such an issue exists, so `id = 999` with
                // an unknown id finds nothing, while an unknown key is an error.
                node.ids.insert(number);
                return;
            }
            const Issue *issue = state.issue(text);
            if (!issue)
                throw QueryError(QStringLiteral("An issue with key '%1' does not exist for field '%2'.")
                                     .arg(text, node.field.name));
            node.ids.insert(issue->id);
            // For `key > PROJ-5` evaluateClause() needs both parts: the number 5 and the project,
            // since only keys of the same project are compared.
            node.ordinal = keyNumber(issue->key);
            node.ordinalProject = issue->projectId;
            return;
        }
        default:
            return;
        }
    }

    // Fills the texts that textsOf() is compared with, in lower case like those. For user fields
    // they are the keys of people, which the query may name in several ways; for other fields they
    // are the value as written.
    void resolveTexts(Node &node, const Value &value)
    {
        const State &state = *m_environment.state;
        if (isUserField(node.field.field)) {
            if (value.kind == Value::Kind::function) {
                const QString name = value.text.toLower();
                if (name == u"currentuser") {
                    // The user is the one in the environment at compile time. With an empty key,
                    // `assignee = currentUser()` matches nothing, because textsOf() never yields
                    // an empty user.
                    node.texts.insert(m_environment.userKey.toLower());
                    return;
                }
                if (name == u"membersof") {
                    const QString group = value.arguments.value(0);
                    for (const State::Person &person : state.people) {
                        // Membership is looked up now and stored as a list of keys. A group
                        // without members adds none, so `in` matches nothing for it.
                        if (person.groups.contains(group, Qt::CaseInsensitive))
                            node.texts.insert(person.key.toLower());
                    }
                    return;
                }
                requireLiteral(value);
            }
            const State::Person *person = state.personNamed(value.text);
            if (!person) {
                for (const State::Person &candidate : state.people) {
                    // The display name is tried only when personNamed() finds nobody. If several
                    // people share it, the last one in the list is taken.
                    if (candidate.displayName.compare(value.text, Qt::CaseInsensitive) == 0)
                        person = &candidate;
                }
            }
            if (!person)
                unknownValue(value, node);
            node.texts.insert(person->key.toLower());
            return;
        }
        requireLiteral(value);
        // Not checked against known labels or options: a misspelled label gives an empty result
        // instead of an error.
        node.texts.insert(value.text.toLower());
    }

    void resolveDate(Node &node, const Value &value)
    {
        std::optional<QDateTime> date;
        if (value.kind == Value::Kind::function) {
            // Nothing comes back for an unknown function or a bad offset; requireLiteral() then
            // throws with the call as it was written.
            date = dateFunction(value.text, value.arguments, m_environment);
            if (!date)
                requireLiteral(value);
        } else {
            // The period is tried first and the calendar formats after it. No text fits both, so
            // the order does not change the result.
            date = relativeDate(value.text, m_environment.now);
            if (!date)
                date = absoluteDate(value.text, m_environment.timeZone);
        }
        if (!date)
            throw QueryError(QStringLiteral("Date value '%1' for field '%2' is invalid. Valid formats include: "
                                            "'yyyy/MM/dd HH:mm', 'yyyy-MM-dd HH:mm', 'yyyy/MM/dd', 'yyyy-MM-dd', or "
                                            "a period format e.g. '-5d', '4w 2d'.")
                                 .arg(value.text, node.field.name));
        // A date has a single bound, so a listed one is refused here; checkOperator() lets both
        // operators through with the other equalities.
        if (node.op == Op::in || node.op == Op::notIn)
            throw QueryError(QStringLiteral("The operator '%1' is not supported by the '%2' field.")
                                 .arg(opText(node.op), node.field.name));
        node.date = date;
    }

    void resolveNumber(Node &node, const Value &value)
    {
        requireLiteral(value);
        const Field field = node.field.field;
        std::optional<double> number;
        // Durations are converted to seconds, the unit in which numberOf() returns these three
        // fields; the other numbers are read as plain decimals.
        if (field == Field::originalEstimate || field == Field::remainingEstimate || field == Field::timeSpent) {
            if (const auto seconds = JiraSiteWrites::durationSeconds(value.text))
                number = double(*seconds);
        } else {
            bool ok = false;
            const double parsed = value.text.toDouble(&ok);
            if (ok)
                number = parsed;
        }
        if (!number)
            throw QueryError(QStringLiteral("The value '%1' is not a valid number for the field '%2'.")
                                 .arg(value.text, node.field.name));
        if (node.op == Op::in || node.op == Op::notIn)
            unsupported(node);
        node.number = number;
    }

    // Finds the saved filter by id or name and compiles its condition into this node, so that
    // evaluation needs no further lookup. Later changes to the saved filter do not affect a query
    // that is already compiled.
    void resolveFilter(Node &node, const Value &value)
    {
        requireLiteral(value);
        const State &state = *m_environment.state;
        bool isNumber = false;
        const qint64 id = value.text.toLongLong(&isNumber);
        const State::Filter *filter = nullptr;
        for (const State::Filter &candidate : state.filters) {
            // There is no early exit, so the last filter that fits is used when several do.
            if ((isNumber && candidate.id == id) || candidate.name.compare(value.text, Qt::CaseInsensitive) == 0)
                filter = &candidate;
        }
        if (!filter)
            throw QueryError(QStringLiteral("A filter with name or id '%1' does not exist.").arg(value.text));
        // Stops filters that contain each other in a circle, which would otherwise recurse without
        // end. The test is on depth alone: parsers for filters run at the depths 1 to 9, and a
        // filter named inside the ninth is refused, circular or not.
        if (m_depth > 8)
            throw QueryError(QStringLiteral("The filter '%1' refers to itself.").arg(filter->name));
        // The filter sees the same environment, so currentUser() in it means whoever runs the
        // outer query. An error in its text ends the outer query too, with a position counted in
        // the filter's own text. Only its condition is read; an ORDER BY saved with it has no
        // effect here.
        Parser inner(filter->jql, m_environment, m_depth + 1);
        auto where = inner.parseWhere();
        // For `filter in (A, B, C)` the conditions are joined by OR, one more per value: or(or(A,
        // B), C). NOT IN uses the same tree, and evaluateClause() inverts the result.
        if (node.subquery) {
            auto either = std::make_shared<Node>();
            either->kind = Node::Kind::orNode;
            either->children = { node.subquery, where };
            node.subquery = either;
        } else {
            node.subquery = where;
        }
    }

    // Never empty, as the tokenizer closes it with an end token; peek() depends on that.
    QList<Token> m_tokens;
    qsizetype m_index = 0;
    // Shared with the parsers of nested filters, and read only.
    const Environment &m_environment;
    int m_depth;
};

// MARK: - Ordering

struct SortValue
{
    // True as long as the issue has no value for the key. Otherwise either number or text is
    // filled, and compareValues() recognises a number by the empty text.
    bool null = true;
    double number = 0;
    QString text;
};

// Reduces one sort key of one issue to a number or a text, so that comparing needs no knowledge of
// the field. The order may differ from what a clause compares: people sort by display name rather
// than key, and statuses by their place in the site's list.
SortValue sortValue(const Environment &environment, const JiraSiteQuery::SortKey &key, const Issue &issue)
{
    const State &state = *environment.state;
    SortValue value;
    const auto setText = [&](const QString &text) {
        // An empty text leaves the value null, so issues without one are kept together at one end.
        if (!text.isEmpty()) {
            value.null = false;
            value.text = text;
        }
    };
    const auto setNumber = [&](double number) {
        value.null = false;
        value.number = number;
    };
    const auto setDate = [&](const QDateTime &date) {
        if (date.isValid())
            setNumber(double(date.toMSecsSinceEpoch()));
    };
    const auto personName = [&](const QString &personKey) {
        const State::Person *person = state.person(personKey);
        // A key that belongs to nobody in the state sorts like an unset field.
        return person ? person->displayName.toLower() : QString();
    };
    // The readers for clauses take a Node but look only at its field, so a node with nothing else
    // set lets them serve the sort as well.
    Node clause;
    clause.field = key.field;
    switch (key.field.field) {
    case Field::rank: setText(issue.rank); break;
    case Field::key: {
        const State::Project *project = state.project(issue.projectId);
        // The number is padded with zeros to twelve digits so that comparing texts gives numeric
        // order. "PROJ-9" becomes "PROJ-000000000009" and comes before "PROJ-000000000010";
        // unpadded, "PROJ-10" would come first.
        setText((project ? project->key : QString()) + QStringLiteral("-%1").arg(keyNumber(issue.key), 12, 10, QLatin1Char('0')));
        break;
    }
    case Field::project: {
        const State::Project *project = state.project(issue.projectId);
        setText(project ? project->name.toLower() : QString());
        break;
    }
    // The rank grows with importance, so DESC puts the highest priority on top.
    case Field::priority: if (issue.priorityId) setNumber(double(priorityRank(state, issue.priorityId))); break;
    case Field::status:
        // Uses the place in the state's list, so statuses follow the site's own sequence and not
        // the alphabet.
        for (qsizetype i = 0; i < state.statuses.size(); ++i) {
            if (state.statuses[i].id == issue.statusId)
                setNumber(double(i));
        }
        break;
    case Field::type:
        for (qsizetype i = 0; i < state.issueTypes.size(); ++i) {
            if (state.issueTypes[i].id == issue.typeId)
                setNumber(double(i));
        }
        break;
    case Field::assignee: setText(personName(issue.assigneeKey)); break;
    case Field::reporter: setText(personName(issue.reporterKey)); break;
    case Field::creator: setText(personName(issue.creatorKey)); break;
    case Field::summary: setText(issue.summary.toLower()); break;
    case Field::sprint:
        // An issue may have been in several sprints; only the one the state calls current counts.
        // A sequence of 0 means that none is set, and the id takes its place.
        if (const State::Sprint *sprint = state.currentSprint(issue))
            setNumber(double(sprint->sequence ? sprint->sequence : sprint->id));
        break;
    case Field::epicLink: {
        const Issue *epic = state.issue(issue.epicId);
        // Sorts by the rank of the epic, which keeps the issues of one epic together and puts the
        // epics in their ranked order.
        if (epic)
            setText(epic->rank);
        break;
    }
    case Field::resolution:
        if (const State::Resolution *resolution = state.resolution(issue.resolutionId))
            setText(resolution->name.toLower());
        break;
    default: {
        const Shape shape = shapeOf(key.field.field);
        if (shape == Shape::date) {
            if (const auto date = dateOf(environment, clause, issue))
                setDate(*date);
        } else if (shape == Shape::number) {
            if (const auto number = numberOf(clause, issue))
                setNumber(*number);
        } else if (shape == Shape::search) {
            setText(JiraSiteQuery::folded(searchTextOf(environment, clause, issue)));
        } else if (shape == Shape::texts) {
            QStringList texts;
            textsOf(environment, clause, issue, texts);
            // Sorted before joining, so that the labels {b, a} and {a, b} give the same "a,b"
            // whatever order they are stored in.
            texts.sort();
            setText(texts.join(u','));
        }
        break;
    }
    }
    return value;
}

// Ascending puts empty values last, descending first, as the site does.
int compareValues(const SortValue &a, const SortValue &b)
{
    // Returns 1 when only the first value is missing, which puts it last. run() negates the result
    // for a descending key, and that alone moves missing values to the front.
    if (a.null || b.null)
        return a.null == b.null ? 0 : (a.null ? 1 : -1);
    // A filled text is never empty, so two empty ones mean that both values are numbers. Both
    // sides come from the same sort key and so have the same form.
    if (a.text.isEmpty() && b.text.isEmpty())
        return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    return a.text.compare(b.text);
}

} // namespace

// MARK: - Public

JiraSiteQuery::~JiraSiteQuery() = default;

// The only way to get a query. On failure it returns null and fills errorMessage if one was given;
// on success errorMessage is left untouched. The environment is copied into the query, but the
// state behind it is read again by matches() and run() and must still exist then.
std::unique_ptr<JiraSiteQuery> JiraSiteQuery::compile(
    const QString &jql, const Environment &environment, QString *errorMessage)
{
    std::unique_ptr<JiraSiteQuery> query(new JiraSiteQuery);
    // Must precede the parser, which holds a reference to this member and reads it from its first
    // lookup on.
    query->m_environment = environment;
    try {
        Parser parser(jql, query->m_environment, 0);
        // The order of the two calls matters: both move through the same token list, and the sort
        // begins where the condition ended.
        query->m_root = parser.parseWhere();
        query->m_order = parser.parseOrderBy();
    } catch (const QueryError &error) {
        if (errorMessage)
            *errorMessage = error.message;
        return nullptr;
    }
    return query;
}

bool JiraSiteQuery::matches(const JiraSiteState::Issue &issue) const
{
    return evaluate(m_environment, *m_root, issue);
}

// Returns pointers to the state's own issues, not copies, so they are good only as long as those
// issues stay where they are.
QList<const JiraSiteState::Issue *> JiraSiteQuery::run() const
{
    QList<const Issue *> result;
    for (const Issue &issue : m_environment.state->issues()) {
        if (matches(issue))
            result.append(&issue);
    }
    QList<std::shared_ptr<const SortKey>> order = m_order;
    // Without an ORDER BY the highest keys come first: PROJ-10 before PROJ-9, and between projects
    // the later project key.
    if (order.isEmpty()) {
        auto byKey = std::make_shared<SortKey>();
        byKey->field.field = Field::key;
        byKey->descending = true;
        order.append(byKey);
    }
    // Each issue's values are read once, then compared.
    struct Row
    {
        const Issue *issue;
        QList<SortValue> values;
    };
    QList<Row> rows;
    rows.reserve(result.size());
    for (const Issue *issue : std::as_const(result)) {
        Row row { issue, {} };
        for (const auto &key : std::as_const(order))
            row.values.append(sortValue(m_environment, *key, *issue));
        rows.append(std::move(row));
    }
    // Goes through the keys until one tells the two issues apart. If none does, neither is less,
    // and the stable sort keeps them in the state's order, so repeated runs give the same list.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        for (qsizetype i = 0; i < order.size(); ++i) {
            int compared = compareValues(a.values[i], b.values[i]);
            if (order[i]->descending)
                compared = -compared;
            if (compared != 0)
                return compared < 0;
        }
        return false;
    });
    result.clear();
    for (const Row &row : std::as_const(rows))
        result.append(row.issue);
    return result;
}

// The common form for text searches. Compatibility decomposition splits "é" into "e" and an accent
// and a ligature such as "ﬁ" into its letters; dropping the accents and folding case then turns
// "Café" into "cafe". Query and issue text must both pass through here, or their words will not
// meet.
QString JiraSiteQuery::folded(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // Accents stand as separate nonspacing marks after the decomposition, so this check
        // removes them and keeps the base letters.
        if (c.category() != QChar::Mark_NonSpacing)
            result.append(c);
    }
    return result.toCaseFolded();
}
