/*
 * Turns predicate text and its arguments into a tree. parse() first tries readSimpleComparison(),
 * which works straight on the characters; when that gives null, tokenize() splits the text and
 * parseOr(), parseAnd(), parseNot() and parseComparison() read the tokens by recursive descent,
 * the loosest operator first. They share the token position m_pos and the argument counter
 * m_nextArg, so arguments go to their marks in the order of the text. The first failure is kept in
 * m_error, and a null or false result travels up to parse(), which builds the error. m_slots notes
 * which argument filled which node.
 */
#include "Persistence/PredicateParser.h"

#include "Persistence/KeyPathValue.h"
#include "Persistence/SqlSchema.h"

#include <QDateTime>

#include <cmath>

using namespace PredicateTree;

namespace {

// Words that cannot start a key path component.
const QLatin1String reservedWords[] = {
    QLatin1String("AND"),      QLatin1String("OR"),         QLatin1String("NOT"),     QLatin1String("IN"),
    QLatin1String("ANY"),      QLatin1String("SOME"),       QLatin1String("ALL"),     QLatin1String("NONE"),
    QLatin1String("CONTAINS"), QLatin1String("BEGINSWITH"), QLatin1String("ENDSWITH"), QLatin1String("LIKE"),
    QLatin1String("MATCHES"),  QLatin1String("BETWEEN"),    QLatin1String("TRUE"),    QLatin1String("FALSE"),
    QLatin1String("YES"),      QLatin1String("NO"),         QLatin1String("NIL"),     QLatin1String("NULL"),
    QLatin1String("TRUEPREDICATE"), QLatin1String("FALSEPREDICATE"), QLatin1String("CAST"), QLatin1String("SUBQUERY"),
    QLatin1String("FUNCTION"),
};

// The comparison operators, the longer texts first (the tokens read the longest).
const struct
{
    QLatin1String text;
    Operator op;
} comparisonOperators[] = {
    {QLatin1String("=="), Operator::Equal},        {QLatin1String("=<"), Operator::LessEqual},
    {QLatin1String("=>"), Operator::GreaterEqual}, {QLatin1String("!="), Operator::NotEqual},
    {QLatin1String("<>"), Operator::NotEqual},     {QLatin1String("<="), Operator::LessEqual},
    {QLatin1String(">="), Operator::GreaterEqual}, {QLatin1String("="), Operator::Equal},
    {QLatin1String("<"), Operator::Less},          {QLatin1String(">"), Operator::Greater},
};

// Case folding keeps the length of a text, so only a word of the keyword's length is compared.
bool isWord(QStringView text, QLatin1String word)
{
    return text.size() == word.size() && text.compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

// The match ignores case, so a key named "in" or "Any" is reserved as well and has to be written
// "#in" or "#Any" in the text.
bool PredicateParser::isReservedWord(QStringView word)
{
    for (const QLatin1String r : reservedWords) {
        if (isWord(word, r))
            return true;
    }
    return false;
}

namespace {

// "@" is let in for "@count" and "#" for escaped keys, both at the start of a name only:
// isIdentifierPart() leaves them out, so "a#b" splits into the two tokens "a" and "#b".
bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('@')
        || c == QLatin1Char('#');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Bounds the recursion so that a deeply nested text gives an error instead of using up the stack.
// parseOr() and parseNot() each count one level, so a pair of parentheses costs two and a NOT
// costs one: 99 nested pairs reach depth 200 and still read, the 100th makes parseOr() count 201
// and fails.
const int maxDepth = 200;

} // namespace

PredicateParser::PredicateParser(const QString &format, const QVariantList &args)
    : m_format(format), m_args(args)
{
}

// Keeps the first message only, as that is the one nearest the cause; failures reported later on
// the way up do not replace it. The result is false in all cases, so that callers can write
// "return fail(...)".
bool PredicateParser::fail(qsizetype position, const QString &message)
{
    if (m_error.isEmpty())
        m_error = message + QStringLiteral(" at offset ") + QString::number(position);
    return false;
}

PersistenceResult<Predicate> PredicateParser::parse()
{
    // A null here is no error yet: the text may be of another form, or be wrong in a way that the
    // token path will put into words.
    if (NodePtr comparison = readSimpleComparison())
        return Predicate(comparison);
    NodePtr root;
    if (tokenize()) {
        if (peek().type == Token::End) {
            fail(0, QStringLiteral("empty predicate"));
        } else {
            root = parseOr();
            // parseOr() stops at the first token it cannot use, so a sound beginning is not
            // enough: in "a == 1 b" it returns a tree and leaves "b", which has to fail the whole
            // text.
            if (root && peek().type != Token::End) {
                fail(peek().position, QStringLiteral("unexpected \"") + peek().text + QLatin1Char('"'));
                root.reset();
            }
        }
    }
    if (!root || !m_error.isEmpty()) {
        return PersistenceError::make(PersistenceError::Code::InvalidPredicate,
                                      QStringLiteral("cannot read predicate \"") + m_format
                                          + QStringLiteral("\": ") + m_error);
    }
    return Predicate(root);
}

// A text of one comparison of a key path of ASCII names with one %@ argument ("id IN %@",
// "key == %@", "summary CONTAINS[cd] %@"), the most common kind, read in one pass into the
// tree the grammar below gives for it; null for any other text (and for one that does not
// read), which goes through the tokens.
NodePtr PredicateParser::readSimpleComparison()
{
    // Only what the tokens would read the same way is read here: ASCII names, blanks, tabs
    // and line ends between the parts; anything else is left to them.
    const QStringView s(m_format);
    const qsizetype n = s.size();
    qsizetype i = 0;
    // Gives 0 past the end, which is no letter, blank or sign looked for below, so the scanning
    // loops stop at the end of the text without a bounds check of their own.
    auto at = [&](qsizetype k) { return k < n ? s[k].unicode() : char16_t(0); };
    auto isLetter = [](char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto isNamePart = [&](char16_t c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$'; };
    auto skipSpaces = [&] {
        while (at(i) == ' ' || at(i) == '\t' || at(i) == '\n')
            ++i;
    };
    auto readName = [&] {
        const qsizetype start = i;
        while (isNamePart(at(i)))
            ++i;
        return s.sliced(start, i - start);
    };

    // The key path: names joined by dots, none reserved, "self" only first (and dropped).
    skipSpaces();
    QStringList keyPath;
    // "self.name" leaves the one name "name", and "self" alone leaves an empty list, which stands
    // for the object itself. "name.self" gives null, and the token path then reports it.
    for (bool first = true;; first = false) {
        // A "#key" or "@count" ends the quick reading here, since escapes and counts are handled
        // by parseKeyPath() alone.
        if (!(isLetter(at(i)) || at(i) == '_' || at(i) == '$'))
            return {};
        const QStringView name = readName();
        // This is also what sends texts starting with ANY, NOT or TRUEPREDICATE to the grammar.
        if (isReservedWord(name))
            return {};
        if (name.compare(QLatin1String("self"), Qt::CaseInsensitive) == 0) {
            if (!first)
                return {};
        } else {
            keyPath.append(name.toString());
        }
        if (at(i) != '.')
            break;
        ++i;
    }

    // The operator: a word after a blank (a letter right after the key path would be part
    // of its last name), or the tokens' operators, the longer ones first.
    skipSpaces();
    Operator op = Operator::Equal;
    if (isLetter(at(i))) {
        const QStringView word = readName();
        if (isWord(word, QLatin1String("IN")))
            op = Operator::In;
        else if (isWord(word, QLatin1String("CONTAINS")))
            op = Operator::Contains;
        else if (isWord(word, QLatin1String("BEGINSWITH")))
            op = Operator::BeginsWith;
        else if (isWord(word, QLatin1String("ENDSWITH")))
            op = Operator::EndsWith;
        else
            return {};
    } else {
        bool found = false;
        for (const auto &o : comparisonOperators) {
            // This is a prefix test, so the order of the table matters: with "<" ahead of "<=",
            // the text "a <= %@" would match "<" and then stop at the "=".
            if (s.sliced(i).startsWith(o.text)) {
                op = o.op;
                i += o.text.size();
                found = true;
                break;
            }
        }
        if (!found)
            return {};
    }

    // Options: "[" c and d "]".
    skipSpaces();
    int options = 0;
    if (at(i) == '[') {
        ++i;
        skipSpaces();
        const qsizetype start = i;
        // Repeated letters do no harm, as they set the same bit again: "[cd]" and "[cdc]" both
        // give 1 | 2 = 3.
        for (; at(i) == 'c' || at(i) == 'd'; ++i)
            options |= at(i) == 'c' ? CaseInsensitive : DiacriticInsensitive;
        // Refuses "[]" and a run with a foreign letter such as "[cx]", so that the token path can
        // name the wrong option.
        if (i == start || isNamePart(at(i)))
            return {};
        skipSpaces();
        if (at(i) != ']')
            return {};
        ++i;
        skipSpaces();
    }

    // The value: %@ and the end, an argument that fits the operator.
    if (at(i) != '%' || at(i + 1) != '@')
        return {};
    i += 2;
    skipSpaces();
    // Anything after the argument, such as "AND b == 1", makes this more than one comparison. No
    // member of the parser has changed up to here or in the check below, so returning null lets
    // the token path start afresh.
    if (i != n || m_args.isEmpty())
        return {};
    QVariant value;
    // IN and a list must come together: the two sides differ when IN has a single value or another
    // operator has a list. Such a text is read again through the tokens, which find the same fault
    // and report it with its offset.
    if (valueArgument(QStringLiteral("%@"), m_args[0], value) != ArgumentCheck::Sound
        || (op == Operator::In) != (kindOf(value) == ValueKind::List))
        return {};
    auto node = std::make_shared<Node>();
    node->kind = Kind::Comparison;
    node->keyPath = std::move(keyPath);
    node->op = op;
    node->options = options;
    node->value = std::move(value);
    // Leaves the same record that parseComparison() would: argument 0 went straight into this
    // node's value through a %@. The slot points at the node without owning it; the returned tree
    // keeps it alive.
    Slot slot;
    slot.node = node.get();
    slot.valueArgument = 0;
    slot.specifier = QStringLiteral("%@");
    m_slots.append(slot);
    // Keeps the count of used arguments right although takeArgument() was not called.
    m_nextArg = 1;
    return node;
}

// ---------------------------------------------------------------------------------------
// Tokens

bool PredicateParser::tokenize()
{
    const QString &s = m_format;
    // Most tokens are a few characters long: the list grown once for most texts.
    m_tokens.reserve(s.size() / 3 + 2);
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token token;
        token.position = i;
        // Looks ahead from the current character and gives a null QChar past the end, so that the
        // tests for a number need no bounds checks.
        auto next = [&](qsizetype k) { return i + k < s.size() ? s[i + k] : QChar(); };
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            if (!readString(i, token))
                return false;
        } else if (c.isDigit() || (c == QLatin1Char('.') && next(1).isDigit())
                   || ((c == QLatin1Char('-') || c == QLatin1Char('+'))
                       && (next(1).isDigit() || (next(1) == QLatin1Char('.') && next(2).isDigit())))) {
            // A sign belongs to the number when a digit, or a dot and a digit, follows: "-5",
            // "+.5". The grammar has no arithmetic, so "a -5" is a key path followed by the number
            // -5, and a lone "-" is refused below.
            if (!readNumber(i, token))
                return false;
        } else if (isIdentifierStart(c)) {
            token.type = Token::Identifier;
            qsizetype start = i++;
            while (i < s.size() && isIdentifierPart(s[i]))
                ++i;
            token.text = s.mid(start, i - start);
            // A lone "@" or "#" names nothing and is refused here; "_" and "$" alone are whole
            // names, since they may also stand inside one.
            if (token.text.size() == 1 && !isIdentifierPart(c))
                return fail(start, QStringLiteral("unexpected \"") + c + QLatin1Char('"'));
        } else if (c == QLatin1Char('%')) {
            static const char *const specifiers[] = {"lld", "lli", "llu", "ld", "li", "lu", "lf",
                                                     "@", "K", "d", "i", "u", "f", "g", "e"};
            token.type = Token::Argument;
            for (const char *spec : specifiers) {
                const QLatin1String sp(spec);
                // When "%" is the last character the view is empty rather than out of range; no
                // specifier fits and the error below is given.
                if (QStringView(s).sliced(i + 1).startsWith(sp)) {
                    token.text = QLatin1Char('%') + sp;
                    break;
                }
            }
            if (token.text.isEmpty())
                return fail(i, QStringLiteral("unknown format specifier"));
            i += token.text.size();
        } else {
            // The two-character texts come first because the first match wins: with "<" ahead,
            // "<=" would fall apart into "<" and "=".
            static const char *const operators[] = {"==", "=<", "=>", "!=", "<>", "<=", ">=", "&&",
                                                    "||", "=", "<", ">", "!"};
            for (const char *op : operators) {
                const QLatin1String o(op);
                if (QStringView(s).sliced(i).startsWith(o)) {
                    token.type = Token::Operator;
                    token.text = o;
                    break;
                }
            }
            // A new token has the type End, so End at this point means that no operator matched.
            if (token.type == Token::End) {
                if (QStringLiteral("(){},[].").contains(c)) {
                    token.type = Token::Punct;
                    token.text = c;
                } else {
                    return fail(i, QStringLiteral("unexpected \"") + c + QLatin1Char('"'));
                }
            }
            i += token.text.size();
        }
        m_tokens.append(token);
    }
    // The closing End token is what peek() and take() rest on: the list is not empty even for a
    // blank text, and the grammar can look past the last real token.
    Token end;
    end.position = s.size();
    m_tokens.append(end);
    return true;
}

// Starts on the opening quote and, on success, leaves i just behind the closing one. The other
// kind of quote is plain text inside: 'say "hi"' needs no escapes.
bool PredicateParser::readString(qsizetype &i, Token &token)
{
    const QString &s = m_format;
    const QChar quote = s[i];
    const qsizetype start = i++;
    QString text;
    text.reserve(16); // "" is an empty text, never nil
    while (true) {
        if (i >= s.size())
            return fail(start, QStringLiteral("unterminated string"));
        const QChar c = s[i++];
        if (c == quote)
            break;
        if (c != QLatin1Char('\\')) {
            text.append(c);
            continue;
        }
        if (i >= s.size())
            return fail(start, QStringLiteral("unterminated string"));
        const QChar e = s[i++];
        switch (e.unicode()) {
        case '"': case '\'': case '\\':
            text.append(e);
            break;
        case 'n':
            text.append(QLatin1Char('\n'));
            break;
        case 'r':
            text.append(QLatin1Char('\r'));
            break;
        case 't':
            text.append(QLatin1Char('\t'));
            break;
        case 'u': {
            bool ok = false;
            const uint code = s.mid(i, 4).toUInt(&ok, 16);
            if (!ok || s.mid(i, 4).size() != 4)
                return fail(i - 2, QStringLiteral("bad \\u escape"));
            text.append(QChar(char16_t(code)));
            i += 4;
            break;
        }
        default:
            // i stands two past the backslash by now, so i - 2 puts the error on the backslash
            // itself.
            return fail(i - 2, QStringLiteral("unknown escape \\") + e);
        }
    }
    token.type = Token::String;
    token.text = text;
    return true;
}

// Gives a qint64 for plain digits and a double once there is a dot or an exponent: "3" and "3.0"
// differ in type but compare as equal numbers.
bool PredicateParser::readNumber(qsizetype &i, Token &token)
{
    const QString &s = m_format;
    const qsizetype start = i;
    if (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))
        ++i;
    bool real = false;
    while (i < s.size() && s[i].isDigit())
        ++i;
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        real = true;
        ++i;
        while (i < s.size() && s[i].isDigit())
            ++i;
    }
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        // Looks ahead with j and moves i only when the exponent has a digit. In "1e+" i stays on
        // the "e", which the check for a following name character then refuses.
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('-') || s[j] == QLatin1Char('+')))
            ++j;
        if (j < s.size() && s[j].isDigit()) {
            real = true;
            i = j;
            while (i < s.size() && s[i].isDigit())
                ++i;
        }
    }
    // Without this "12abc" would split into the number 12 and the name "abc" and give a less
    // helpful error later.
    if (i < s.size() && isIdentifierPart(s[i]))
        return fail(start, QStringLiteral("bad number"));
    const QString text = s.mid(start, i - start);
    bool ok = false;
    token.type = Token::Number;
    token.text = text;
    if (!real) {
        const qint64 n = text.toLongLong(&ok);
        // Digits too many for 64 bits fall through to a double: 9223372036854775808, one past the
        // maximum, is read as about 9.22e18.
        if (ok) {
            token.value = n;
            return true;
        }
    }
    const double d = text.toDouble(&ok);
    // A number too large for a double, such as 1e999, is refused rather than kept as infinity.
    if (!ok || !std::isfinite(d))
        return fail(start, QStringLiteral("bad number"));
    token.value = d;
    return true;
}

// Looking past the end gives the End token again. The reference stays good while the grammar runs,
// because the token list does not change after tokenize().
const PredicateParser::Token &PredicateParser::peek(int ahead) const
{
    return m_tokens[qMin(m_pos + ahead, int(m_tokens.size()) - 1)];
}

// Moves on by one token but stays on End, so a caller may take at the end of the text, find the
// wrong type and report that position.
const PredicateParser::Token &PredicateParser::take()
{
    const Token &t = peek();
    if (m_pos < m_tokens.size() - 1)
        ++m_pos;
    return t;
}

// An escaped name keeps its "#" in the token's text, so "#and" is not taken for the keyword AND.
bool PredicateParser::isKeyword(const Token &token, const char *keyword) const
{
    return token.type == Token::Identifier && isWord(token.text, QLatin1String(keyword));
}

bool PredicateParser::isPunct(const Token &token, const char *punct) const
{
    return token.type == Token::Punct && token.text == QLatin1String(punct);
}

// ---------------------------------------------------------------------------------------
// Grammar

namespace {

// A single child is returned as it is, which upholds the rule that AND and OR nodes have at least
// two.
NodePtr makeJunction(Kind kind, QList<NodePtr> children)
{
    if (children.size() == 1)
        return children.first();
    auto node = std::make_shared<Node>();
    node->kind = kind;
    node->children = std::move(children);
    return node;
}

// Counts one level for as long as the calling function runs. The destructor takes it back on each
// way out, the failing ones included, so the counter is at its old value for the next parse.
struct DepthGuard
{
    int &depth;
    explicit DepthGuard(int &d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};

// One count for each thread, so parsers running at the same time on different threads do not add
// up.
thread_local int parseDepth = 0;

} // namespace

// Reads a whole text or the inside of a pair of parentheses. OR binds loosest: "a == 1 OR b == 2
// AND c == 3" becomes Or(a, And(b, c)).
NodePtr PredicateParser::parseOr()
{
    DepthGuard guard(parseDepth);
    if (parseDepth > maxDepth) {
        fail(peek().position, QStringLiteral("nested too deeply"));
        return {};
    }
    return parseJunction(Kind::Or, "OR", QLatin1String("||"), &PredicateParser::parseAnd);
}

// Needs no depth check of its own, as it runs between parseOr() and parseNot(), which both count.
NodePtr PredicateParser::parseAnd()
{
    return parseJunction(Kind::And, "AND", QLatin1String("&&"), &PredicateParser::parseNot);
}

// Reads parts for as long as the joining word or symbol follows, and gathers them in one flat
// node: "a == 1 OR b == 2 OR c == 3" gives one Or with three children. A part in parentheses keeps
// its own node even if it is of the same kind.
NodePtr PredicateParser::parseJunction(Kind kind, const char *keyword, QLatin1String symbol,
                                       NodePtr (PredicateParser::*parsePart)())
{
    auto joins = [&](const Token &t) {
        return isKeyword(t, keyword) || (t.type == Token::Operator && t.text == symbol);
    };
    // Most texts have one part: it needs no list.
    NodePtr first = (this->*parsePart)();
    if (!first || !joins(peek()))
        return first;
    QList<NodePtr> children{first};
    while (joins(peek())) {
        take();
        NodePtr child = (this->*parsePart)();
        // A joining word with nothing sound after it fails the whole junction; the parts read so
        // far are dropped, as the error is already noted.
        if (!child)
            return {};
        children.append(child);
    }
    return makeJunction(kind, children);
}

// Reads one operand of AND: a negation, a group, a constant predicate or a comparison. NOT binds
// tighter than AND, so "NOT a == 1 AND b == 2" becomes And(Not(a), b).
NodePtr PredicateParser::parseNot()
{
    DepthGuard guard(parseDepth);
    if (parseDepth > maxDepth) {
        fail(peek().position, QStringLiteral("nested too deeply"));
        return {};
    }
    const Token &t = peek();
    if (isKeyword(t, "NOT") || (t.type == Token::Operator && t.text == QLatin1String("!"))) {
        take();
        // Calling itself rather than parseComparison() lets "NOT NOT a == 1" and "NOT (...)"
        // through.
        NodePtr child = parseNot();
        if (!child)
            return {};
        auto node = std::make_shared<Node>();
        node->kind = Kind::Not;
        node->children.append(child);
        return node;
    }
    if (isPunct(t, "(")) {
        take();
        NodePtr inner = parseOr();
        if (!inner)
            return {};
        if (!isPunct(peek(), ")")) {
            fail(peek().position, QStringLiteral("expected \")\""));
            return {};
        }
        take();
        // The group leaves no node of its own; its parentheses live on in the shape of the tree.
        return inner;
    }
    if (isKeyword(t, "TRUEPREDICATE") || isKeyword(t, "FALSEPREDICATE")) {
        auto node = std::make_shared<Node>();
        node->kind = isKeyword(t, "TRUEPREDICATE") ? Kind::True : Kind::False;
        take();
        return node;
    }
    return parseComparison();
}

// Reads the left side of a comparison, either a %K argument holding the whole path or names joined
// by dots. A %K cannot be followed by more names: the caller expects the operator next.
bool PredicateParser::parseKeyPath(QStringList &keyPath)
{
    const Token &first = peek();
    if (first.type == Token::Argument && first.text == QLatin1String("%K")) {
        take();
        if (m_nextArg >= m_args.size())
            return fail(first.position, QStringLiteral("missing argument for %K"));
        const int index = m_nextArg++;
        const QVariant arg = m_args[index];
        if (arg.typeId() != QMetaType::QString)
            return fail(first.position, QStringLiteral("%K needs a key path text"));
        if (!keyPathArgument(arg, keyPath))
            return fail(first.position, QStringLiteral("bad key path for %K"));
        // Handed over to parseComparison(), which puts it into the slot; a path written out in the
        // text leaves the field at -1.
        m_keyPathArgument = index;
        return true;
    }
    if (first.type != Token::Identifier)
        return fail(first.position, QStringLiteral("expected a key path"));
    QStringList components;
    while (true) {
        const Token &t = take();
        // Also catches a dot at the end: after "a." the next token is an operator or End, not a
        // name.
        if (t.type != Token::Identifier)
            return fail(t.position, QStringLiteral("expected a key path component"));
        QString name = t.text;
        if (name.startsWith(QLatin1Char('#'))) // "#key" escapes a reserved word
            name.remove(0, 1);
        else if (isReservedWord(name))
            return fail(t.position, QStringLiteral("unexpected \"") + name + QLatin1Char('"'));
        if (name.isEmpty())
            return fail(t.position, QStringLiteral("expected a key path component"));
        components.append(name);
        if (!isPunct(peek(), "."))
            break;
        take();
    }
    // The components hold no dot: the key path is them, without a leading "self".
    if (components.first().compare(QLatin1String("self"), Qt::CaseInsensitive) == 0)
        components.removeFirst();
    keyPath = std::move(components);
    for (qsizetype i = 0; i < keyPath.size(); ++i) {
        if (keyPath[i].startsWith(QLatin1Char('@'))
            && (keyPath[i] != QLatin1String("@count") || i != keyPath.size() - 1 || i == 0))
            return fail(first.position, QStringLiteral("only a final @count is supported"));
        if (keyPath[i].compare(QLatin1String("self"), Qt::CaseInsensitive) == 0)
            return fail(first.position, QStringLiteral("self inside a key path"));
    }
    return true;
}

// Uses up the next argument for a mark that stands for a value. A failure leaves the argument
// counted, which does not matter as the parse ends there.
bool PredicateParser::takeArgument(const Token &token, QVariant &value)
{
    if (token.text == QLatin1String("%K"))
        return fail(token.position, QStringLiteral("%K stands for a key path, not a value"));
    if (m_nextArg >= m_args.size())
        return fail(token.position, QStringLiteral("missing argument for ") + token.text);
    const int index = m_nextArg++;
    const QVariant arg = m_args[index];
    // m_directValue is set by parseComparison() when the mark is the whole value, as in "a == %@".
    // In "{1, %@}" or a CAST it is false, and then no slot is kept for the argument and the whole
    // text is marked as not bindable.
    if (m_directValue)
        m_valueArgument = index;
    else
        m_bindable = false; // inside a list or CAST: the tree's shape may depend on it
    m_directValue = false;
    switch (valueArgument(token.text, arg, value)) {
    case ArgumentCheck::Sound:
        return true;
    case ArgumentCheck::UnsupportedType:
        return fail(token.position, QStringLiteral("argument of an unsupported type: ") + QString::fromLatin1(arg.typeName()));
    case ArgumentCheck::NumberNeeded:
        break;
    }
    return fail(token.position, QStringLiteral("a number argument is needed for ") + token.text);
}

// Splits the text of a %K argument and checks each name by its characters, as tokenize() does.
// Reserved words are not looked up here, so a key called "in" needs no escape when it comes
// through %K.
bool PredicateParser::keyPathArgument(const QVariant &arg, QStringList &keyPath)
{
    if (arg.typeId() != QMetaType::QString)
        return false;
    keyPath = splitKeyPath(arg.toString());
    for (qsizetype i = 0; i < keyPath.size(); ++i) {
        const QString &c = keyPath[i];
        bool sound = !c.isEmpty() && (isIdentifierStart(c[0]));
        for (qsizetype k = 1; sound && k < c.size(); ++k)
            sound = isIdentifierPart(c[k]);
        if (!sound)
            return false;
    }
    return true;
}

// %@ takes any value that has a normal form. The other specifiers need a number and settle its
// type: %f turns 3 into 3.0, and %d turns true, whose kind is Number, into 1.
PredicateParser::ArgumentCheck PredicateParser::valueArgument(const QString &specifier, const QVariant &arg,
                                                              QVariant &value)
{
    bool ok = false;
    value = normalizedConstant(arg, &ok);
    if (!ok)
        return ArgumentCheck::UnsupportedType;
    if (specifier == QLatin1String("%@"))
        return ArgumentCheck::Sound;
    if (kindOf(value) != ValueKind::Number)
        return ArgumentCheck::NumberNeeded;
    const bool real = specifier.endsWith(QLatin1Char('f')) || specifier.endsWith(QLatin1Char('g'))
        || specifier.endsWith(QLatin1Char('e'));
    value = real ? QVariant(value.toDouble()) : QVariant(value.toLongLong());
    return ArgumentCheck::Sound;
}

// Reads a literal, an argument, a CAST or a list in braces. Literals come out in the normal form
// of Node::value already, so normalizedConstant() is called for arguments alone. It takes its
// first token before looking at it, which is fine because a wrong one ends the parse.
bool PredicateParser::parseValue(QVariant &value)
{
    const Token &t = take();
    switch (t.type) {
    case Token::String:
        value = t.text;
        return true;
    case Token::Number:
        value = t.value;
        return true;
    case Token::Argument:
        return takeArgument(t, value);
    case Token::Identifier:
        if (isKeyword(t, "TRUE") || isKeyword(t, "YES")) {
            value = true;
            return true;
        }
        if (isKeyword(t, "FALSE") || isKeyword(t, "NO")) {
            value = false;
            return true;
        }
        if (isKeyword(t, "NIL") || isKeyword(t, "NULL")) {
            value = QVariant();
            return true;
        }
        if (isKeyword(t, "CAST")) {
            if (!isPunct(take(), "("))
                return fail(t.position, QStringLiteral("expected \"(\" after CAST"));
            QVariant inner;
            if (!parseValue(inner))
                return false;
            if (!isPunct(take(), ","))
                return fail(t.position, QStringLiteral("expected \",\" in CAST"));
            const Token type = take();
            if (type.type != Token::String || type.text != QLatin1String("NSDate"))
                return fail(type.position, QStringLiteral("only CAST(..., \"NSDate\") is supported"));
            if (!isPunct(take(), ")"))
                return fail(t.position, QStringLiteral("expected \")\" after CAST"));
            // A date argument passes through unchanged, so CAST(%@, "NSDate") works for both a
            // date and a number of seconds.
            if (kindOf(inner) == ValueKind::Date) {
                value = inner;
                return true;
            }
            // kindOf() counts a bool as a Number, so it has to be ruled out by type.
            if (kindOf(inner) != ValueKind::Number || inner.typeId() == QMetaType::Bool)
                return fail(t.position, QStringLiteral("CAST to a date needs seconds since 2001-01-01"));
            const double seconds = inner.toDouble();
            // The limit keeps the milliseconds within qint64: 1e13 seconds are 1e16 milliseconds,
            // far below about 9.2e18. Beyond the range of its result llround() gives nothing
            // usable.
            if (!std::isfinite(seconds) || std::fabs(seconds) > 1e13)
                return fail(t.position, QStringLiteral("date out of range"));
            // Rounds to whole milliseconds after the reference date: 1.5 becomes 1500 and 0.0004
            // becomes 0.
            value = QDateTime::fromMSecsSinceEpoch(
                SqlSchema::referenceDateUnixSeconds * 1000 + qint64(std::llround(seconds * 1000.0)),
                Qt::UTC);
            return true;
        }
        // Other words, key paths included, have no place on the right: "a == b" ends here.
        return fail(t.position, QStringLiteral("comparing with a key path (\"") + t.text
                                    + QStringLiteral("\") is not supported"));
    case Token::Punct:
        if (t.text == QLatin1String("{")) {
            QVariantList list;
            // "{}" is a real, empty list, so "a IN {}" reads and is false for every object.
            if (isPunct(peek(), "}")) {
                take();
                value = list;
                return true;
            }
            while (true) {
                QVariant item;
                if (!parseValue(item))
                    return false;
                // This also refuses "{%@}" with a list argument; such a list goes directly after
                // IN.
                if (kindOf(item) == ValueKind::List)
                    return fail(t.position, QStringLiteral("lists inside lists are not supported"));
                list.append(item);
                // A comma must be followed by another item: in "{1, 2,}" the next parseValue()
                // meets the "}" and fails.
                const Token sep = take();
                if (isPunct(sep, "}"))
                    break;
                if (!isPunct(sep, ","))
                    return fail(sep.position, QStringLiteral("expected \",\" or \"}\""));
            }
            value = list;
            return true;
        }
        break;
    case Token::Operator:
    case Token::End:
        break;
    }
    return fail(t.position, t.type == Token::End ? QStringLiteral("value missing at the end")
                                                 : QStringLiteral("expected a value"));
}

// Reads key path, operator, options and value in that order, and fills a slot along the way for
// the arguments used directly. The order also fixes the arguments: in "%K == %@" the key path
// takes the first and the value the second.
NodePtr PredicateParser::parseComparison()
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::Comparison;
    const Token &start = peek();
    if (isKeyword(start, "ANY") || isKeyword(start, "SOME")) {
        node->any = true;
        take();
    } else if (isKeyword(start, "ALL") || isKeyword(start, "NONE")) {
        // Both words are reserved and would fail as key paths anyway; catching them here gives a
        // clearer message.
        fail(start.position, start.text.toUpper() + QStringLiteral(" is not supported"));
        return {};
    }
    // parseKeyPath() sets this for a %K only. Without the reset a written-out path would inherit
    // the index of an earlier comparison's %K.
    m_keyPathArgument = -1;
    if (!parseKeyPath(node->keyPath))
        return {};
    Slot slot;
    slot.node = node.get();
    slot.keyPathArgument = m_keyPathArgument;

    const Token &op = take();
    bool found = false;
    if (op.type == Token::Operator) {
        for (const auto &o : comparisonOperators) {
            // Whole texts are compared, so the order of the table plays no part here. Operator
            // tokens that are not in it, such as "&&" or "!", leave found false.
            if (op.text == o.text) {
                node->op = o.op;
                found = true;
            }
        }
    } else if (isKeyword(op, "IN")) {
        node->op = Operator::In;
        found = true;
    } else if (isKeyword(op, "CONTAINS")) {
        node->op = Operator::Contains;
        found = true;
    } else if (isKeyword(op, "BEGINSWITH")) {
        node->op = Operator::BeginsWith;
        found = true;
    } else if (isKeyword(op, "ENDSWITH")) {
        node->op = Operator::EndsWith;
        found = true;
    } else if (isKeyword(op, "LIKE") || isKeyword(op, "MATCHES") || isKeyword(op, "BETWEEN")) {
        fail(op.position, op.text.toUpper() + QStringLiteral(" is not supported"));
        return {};
    }
    if (!found) {
        fail(op.position, op.type == Token::End ? QStringLiteral("operator missing at the end")
                                                : QStringLiteral("expected an operator, not \"") + op.text
                                                      + QLatin1Char('"'));
        return {};
    }

    // Options may follow every comparison operator; matchesValue() applies them to strings and
    // ignores them for other kinds. "[cd]" arrives as three tokens: "[", the name "cd" and "]".
    if (isPunct(peek(), "[") && !(op.type == Token::Operator && op.text == QLatin1String("!"))) {
        take();
        const Token flags = take();
        if (flags.type != Token::Identifier) {
            fail(flags.position, QStringLiteral("expected options such as [c] or [cd]"));
            return {};
        }
        for (QChar f : flags.text) {
            // The letters are matched as written, so "[C]" is an unknown option.
            if (f == QLatin1Char('c'))
                node->options |= CaseInsensitive;
            else if (f == QLatin1Char('d'))
                node->options |= DiacriticInsensitive;
            else {
                fail(flags.position, QStringLiteral("unknown option ") + f);
                return {};
            }
        }
        if (!isPunct(take(), "]")) {
            fail(flags.position, QStringLiteral("expected \"]\""));
            return {};
        }
    }

    const qsizetype valuePosition = peek().position;
    m_valueArgument = -1;
    // True only when the argument mark opens the value and so is all of it; a list opens with "{"
    // and a CAST with its name.
    m_directValue = peek().type == Token::Argument;
    if (peek().type == Token::Argument)
        slot.specifier = peek().text;
    if (!parseValue(node->value))
        return {};
    m_directValue = false;
    slot.valueArgument = m_valueArgument;
    // Decided on the value and not on the text, so a list in braces and a list argument are
    // treated alike. A nil argument is no list: "id IN %@" with a null QVariant fails here.
    const bool isList = kindOf(node->value) == ValueKind::List;
    if (node->op == Operator::In && !isList) {
        fail(valuePosition, QStringLiteral("IN needs a list"));
        return {};
    }
    if (node->op != Operator::In && isList) {
        fail(valuePosition, QStringLiteral("a list is only allowed after IN"));
        return {};
    }
    // -1 stands for no argument: "a == 1" leaves no slot, while "%K == 1" and "a == %@" each leave
    // one.
    if (slot.keyPathArgument >= 0 || slot.valueArgument >= 0)
        m_slots.append(slot);
    return node;
}
