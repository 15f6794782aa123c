/*
 * Turns the tree of builder rows into the stored predicate text and back. Writing recurses through
 * nested, notText and joined, and leaves out branches without a condition. Reading goes from
 * tokens to a tree of Nodes built by Parser, and from there to rows through groupRow and
 * negationRow. The two halves must stay in step: where parentheses are written, and the OR under a
 * NOT, decide which rows come back.
 */
#include "Modules/CreateQuery/QueryPredicateText.h"

#include "Conversion/QueryTokenizer.h"

#include <QStringList>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Row = QueryPredicateRow;
using Type = QueryPredicateRow::CompoundType;
using Op = QueryProperty::Operator;

// --- writing -------------------------------------------------------------------------------

QString valueText(const Row::Value &value)
{
    // The type held picks the form: the text 5 is written in quotes and the number 5 bare, so each
    // reads back as the type it was.
    if (const auto *text = std::get_if<QString>(&value))
        return Query::predicateQuoted(*text);
    if (const auto *number = std::get_if<qint64>(&value))
        return QString::number(*number);
    const auto &date = std::get<Row::Date>(value);
    return u"CAST("_s + QueryProperty::referenceSeconds(date.seconds) + u", \"NSDate\")"_s;
}

QString conditionText(const Row &row)
{
    return Query::predicateQuoted(row.key) + u' ' + QueryProperty::symbol(row.op) + u' ' + valueText(row.value);
}

QString nested(const Row &row);

// Rows that write nothing are dropped before joining, so no separator is left beside a gap: a, an
// empty group and b joined by AND give a AND b.
QString joined(const QList<Row> &rows, const QString &separator)
{
    QStringList parts;
    for (const Row &row : rows) {
        const QString text = nested(row);
        if (!text.isEmpty())
            parts.append(text);
    }
    return parts.join(separator);
}

// A none-of row would get AND here, so callers deal with that type before they ask.
QString separatorOf(Type type)
{
    return type == Type::orType ? u" OR "_s : u" AND "_s;
}

// Lets notText count the rows that will write something: an empty group beside one real row must
// not hide that there is just one.
QList<Row> withConditions(const QList<Row> &rows)
{
    QList<Row> kept;
    for (const Row &row : rows) {
        if (row.hasCondition())
            kept.append(row);
    }
    return kept;
}

// Gives empty text when no condition stands under the row. A single compound row is written
// without parentheses of its own, since NOT brings them: none of one all-of row with a and b is
// NOT (a AND b), not NOT ((a AND b)).
QString notText(const Row &row)
{
    const QList<Row> children = withConditions(row.children);
    if (children.isEmpty())
        return {};
    if (children.size() == 1) {
        const Row &only = children.first();
        if (!only.isCompound())
            return u"NOT ("_s + conditionText(only) + u')';
        // Handled apart from the other compound types, because joining its rows with separatorOf
        // would lose the inner NOT. None-of inside none-of over a gives NOT (NOT (a)).
        if (only.compoundType == Type::notType)
            return u"NOT ("_s + notText(only) + u')';
        return u"NOT ("_s + joined(only.children, separatorOf(only.compoundType)) + u')';
    }
    // OR is what makes this none-of: NOT (a AND b) would still hold when one of the two is true.
    return u"NOT ("_s + joined(children, u" OR "_s) + u')';
}

QString nested(const Row &row)
{
    if (!row.isCompound())
        return conditionText(row);
    if (!row.hasCondition())
        return {};
    if (row.compoundType == Type::notType)
        return notText(row);
    // The parentheses stand even round a single condition, so that the group is read back as a row
    // of its own.
    return u'(' + joined(row.children, separatorOf(row.compoundType)) + u')';
}

// --- reading -------------------------------------------------------------------------------

// What the text says, before it becomes rows: a condition, a chain of AND or OR, a NOT, or
// a parenthesised group.
struct Node
{
    // A group is kept apart from the chain inside it, because parse and negationRow treat a
    // parenthesised chain differently from a bare one.
    enum class Kind { condition, chain, negation, group };
    Kind kind = Kind::condition;
    Type chainType = Type::andType;
    QList<std::shared_ptr<Node>> items; // chain: its items; negation and group: the one inside
    Row condition;
};
using NodePtr = std::shared_ptr<Node>;

// About as deep as the store's predicate reader reads (two of its levels make one
// parenthesis here): a text nested deeper is refused before its reading, or the rows made of
// it, could run out of stack.
constexpr int maximumDepth = 100;

// One level of reading, counted while it lasts.
class Level
{
public:
    explicit Level(int &depth) : m_depth(depth) { ++m_depth; }
    // Runs on every way out of the block, errors included, so only levels that enclose each other
    // add up: (a) AND (b) never goes past depth 1.
    ~Level() { --m_depth; }
    Level(const Level &) = delete;
    Level &operator=(const Level &) = delete;

private:
    int &m_depth;
};

class Parser
{
public:
    // Spaces are dropped once here, so the reading methods can take the next token as the next
    // meaningful one. The list does not change afterwards, which keeps the pointers from peek
    // valid.
    explicit Parser(QList<QueryToken> tokens)
    {
        for (QueryToken &t : tokens) {
            if (t.kind != QueryToken::Kind::space)
                m_tokens.append(std::move(t));
        }
    }

    Result<NodePtr, QueryConversionError> parseAll()
    {
        if (m_tokens.isEmpty())
            return fail(u"The query is empty"_s);
        NodePtr node = orChain();
        // Must come before the node is used: a failed reading returns null and leaves its reason
        // in m_error.
        if (!m_error.isEmpty())
            return QueryConversionError{m_error};
        // Reading stops at the first token that cannot continue the predicate, so two conditions
        // with no AND or OR between them end up here.
        if (m_pos < m_tokens.size())
            return fail(u"Unexpected text after the query: "_s + m_tokens.at(m_pos).text);
        return node;
    }

private:
    QueryConversionError fail(const QString &message) { return QueryConversionError{message}; }

    const QueryToken *peek() const { return m_pos < m_tokens.size() ? &m_tokens.at(m_pos) : nullptr; }

    // Case does not matter, but the kind does: a literal that happens to say and is not taken for
    // the joining word.
    bool atWord(const QString &word) const
    {
        const QueryToken *t = peek();
        return t && t->kind == QueryToken::Kind::word && t->text.compare(word, Qt::CaseInsensitive) == 0;
    }

    bool atOp(const QString &op) const
    {
        const QueryToken *t = peek();
        return t && t->kind == QueryToken::Kind::op && t->text == op;
    }

    // Returns null so that a reading method can fail in one statement, and its callers pass the
    // null up. The first message is kept, being the closest to the cause.
    NodePtr error(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return nullptr;
    }

    // Reads further items for as long as the joining word follows. Without that word the first
    // item comes back as it is, so a chain node has at least two items.
    NodePtr chain(Type type, NodePtr first, const QString &word, NodePtr (Parser::*next)())
    {
        if (!first || !atWord(word))
            return first;
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::chain;
        node->chainType = type;
        node->items.append(first);
        while (m_error.isEmpty() && atWord(word)) {
            ++m_pos;
            NodePtr item = (this->*next)();
            if (!item)
                return nullptr;
            node->items.append(item);
        }
        return node;
    }

    // Each item of an OR is a whole AND chain, so AND binds tighter: a OR b AND c becomes a OR (b
    // AND c), and is written back with those parentheses. The first item is read as the argument,
    // before chain looks for its word.
    NodePtr orChain() { return chain(Type::orType, andChain(), u"OR"_s, &Parser::andChain); }
    NodePtr andChain() { return chain(Type::andType, unary(), u"AND"_s, &Parser::unary); }

    NodePtr unary()
    {
        if (atWord(u"NOT"_s)) {
            // What a NOT or a parenthesis holds is read one level deeper.
            const Level level(m_depth);
            if (m_depth > maximumDepth)
                return error(u"The query is nested too deeply"_s);
            ++m_pos;
            // Takes one unary item and not a chain, so NOT a AND b means (NOT a) AND b.
            NodePtr inner = unary();
            if (!inner)
                return nullptr;
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::negation;
            node->items.append(inner);
            return node;
        }
        if (atOp(u"("_s)) {
            const Level level(m_depth);
            if (m_depth > maximumDepth)
                return error(u"The query is nested too deeply"_s);
            ++m_pos;
            NodePtr inner = orChain();
            if (!inner)
                return nullptr;
            // The inner chain stops at the closing parenthesis because that is no joining word;
            // any other token here, or the end of the text, is an error.
            if (!atOp(u")"_s))
                return error(u"A parenthesis is not closed"_s);
            ++m_pos;
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::group;
            node->items.append(inner);
            return node;
        }
        return condition();
    }

    // Looks at the token without moving past it; condition does that once an operator is found.
    // The whole token is compared, so an operator that begins with another's symbol is not
    // mistaken for the shorter one.
    std::optional<Op> comparison()
    {
        const QueryToken *t = peek();
        if (!t)
            return std::nullopt;
        for (Op op : QueryProperty::allOperators()) {
            const QString symbol = QueryProperty::symbol(op);
            if (t->text == symbol || (op == Op::contains && t->kind == QueryToken::Kind::word
                                         && t->text.compare(symbol, Qt::CaseInsensitive) == 0))
                return op;
        }
        return std::nullopt;
    }

    // Reads field, operator and value in that order, and moves on only after each part is
    // recognised.
    NodePtr condition()
    {
        const QueryToken *keyToken = peek();
        if (!keyToken || keyToken->kind != QueryToken::Kind::literal)
            return error(u"A condition must start with a field"_s);
        const auto property = QueryProperty::fromKey(keyToken->text);
        if (!property)
            return error(u"Unknown field "_s + keyToken->text);
        ++m_pos;
        const auto op = comparison();
        if (!op)
            return error(u"A condition on "_s + property->key() + u" has no operator"_s);
        ++m_pos;
        const auto value = valueAt();
        if (!value)
            return error(u"A condition on "_s + property->key() + u" has no value an editor takes"_s);
        auto node = std::make_shared<Node>();
        node->condition = Row::simple(property->key(), *op, *value);
        return node;
    }

    // Moves past the value only when it returns one.
    std::optional<Row::Value> valueAt()
    {
        const QueryToken *t = peek();
        if (!t)
            return std::nullopt;
        if (t->kind == QueryToken::Kind::literal) {
            ++m_pos;
            return Row::Value(t->text);
        }
        if (t->kind != QueryToken::Kind::word)
            return std::nullopt;
        if (t->text == u"CAST"_s)
            return dateCast();
        bool ok = false;
        // Takes whole numbers that fit 64 bits; 12.5 or a longer number than that leaves ok false
        // and is refused.
        const qint64 number = t->text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        ++m_pos;
        return Row::Value(number);
    }

    // CAST(<seconds>, "NSDate")
    std::optional<Row::Value> dateCast()
    {
        // Each failure below goes back to this position, so a half-read CAST uses up no tokens.
        const qsizetype start = m_pos;
        auto take = [this](QueryToken::Kind kind, const QString &text) {
            const QueryToken *t = peek();
            if (!t || t->kind != kind || (!text.isNull() && t->text != text))
                return false;
            ++m_pos;
            return true;
        };
        if (!take(QueryToken::Kind::word, u"CAST"_s) || !take(QueryToken::Kind::op, u"("_s)) {
            m_pos = start;
            return std::nullopt;
        }
        const QueryToken *number = peek();
        bool ok = false;
        // If the token is missing or is not a word, ok stays false, so the 0 given here never
        // becomes a date.
        const double seconds = number && number->kind == QueryToken::Kind::word ? number->text.toDouble(&ok) : 0;
        if (!ok) {
            m_pos = start;
            return std::nullopt;
        }
        ++m_pos;
        if (!take(QueryToken::Kind::op, u","_s) || !take(QueryToken::Kind::literal, u"NSDate"_s)
            || !take(QueryToken::Kind::op, u")"_s)) {
            m_pos = start;
            return std::nullopt;
        }
        return Row::Value(Row::Date{seconds});
    }

    QList<QueryToken> m_tokens;
    qsizetype m_pos = 0;
    int m_depth = 0;
    QString m_error;
};

Row rowOf(const NodePtr &node);

// A parenthesised group as a compound row.
Row groupRow(const NodePtr &inner)
{
    if (inner->kind == Node::Kind::chain) {
        Row row = Row::compound(inner->chainType);
        for (const NodePtr &item : inner->items)
            row.children.append(rowOf(item));
        return row;
    }
    // A lone item has no joining word to give a type, so (a) becomes an all-of row holding a.
    return Row::compound(Type::andType, {rowOf(inner)});
}

// NOT over a group of rows joined by OR takes those rows; NOT over anything else takes it
// as its one row.
Row negationRow(const NodePtr &inner)
{
    Row row = Row::compound(Type::notType);
    if (inner->kind == Node::Kind::group) {
        const NodePtr &content = inner->items.first();
        // Only an OR chain is spread out, matching what notText writes for several rows: NOT (a OR
        // b) gives two rows under none-of, while NOT (a AND b) gives one all-of row holding both.
        if (content->kind == Node::Kind::chain && content->chainType == Type::orType) {
            for (const NodePtr &item : content->items)
                row.children.append(rowOf(item));
        } else {
            row.children.append(rowOf(content));
        }
        return row;
    }
    row.children.append(rowOf(inner));
    return row;
}

Row rowOf(const NodePtr &node)
{
    switch (node->kind) {
    case Node::Kind::condition:
        return node->condition;
    case Node::Kind::chain:
        return groupRow(node);
    case Node::Kind::negation:
        return negationRow(node->items.first());
    case Node::Kind::group:
        return groupRow(node->items.first());
    }
    return {};
}

} // namespace

// The root's own rows are joined without outer parentheses, unlike nested groups. With no
// condition anywhere the text is empty, which parse does not accept as a query.
QString QueryPredicateText::serialize(const QueryPredicateRow &root)
{
    if (!root.isCompound())
        return conditionText(root);
    if (root.compoundType == Type::notType)
        return notText(root);
    return joined(root.children, separatorOf(root.compoundType));
}

Result<QueryPredicateRow, QueryConversionError> QueryPredicateText::parse(const QString &text)
{
    bool wellFormed = false;
    QList<QueryToken> tokens = QueryTokenizer::tokenize(text, &wellFormed);
    if (!wellFormed)
        return QueryConversionError{u"The query has a quoted value that is not closed"_s};
    auto parsed = Parser(std::move(tokens)).parseAll();
    if (!parsed)
        return parsed.error();
    const NodePtr &node = parsed.value();
    // A bare chain or a NOT makes the root row itself. A condition or a group goes under an all-of
    // root instead: for (a OR b) the any-of row stays one level down, so writing it again gives
    // the parentheses back.
    switch (node->kind) {
    case Node::Kind::chain:
        return groupRow(node);
    case Node::Kind::negation:
        return negationRow(node->items.first());
    case Node::Kind::condition:
    case Node::Kind::group:
        return Row::compound(Type::andType, {rowOf(node)});
    }
    return Row::compound(Type::andType);
}
