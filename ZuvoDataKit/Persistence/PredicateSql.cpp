#include "Persistence/Predicate.h"

#include "Persistence/KeyPathValue.h"
#include "Persistence/ManagedObject.h"
#include "Persistence/PredicateFolding.h"
#include "Persistence/PredicateNode.h"
#include "Persistence/PredicateTemplate.h"
#include "Persistence/SqlSchema.h"
#include "Persistence/StoreConnection.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <sqlite3.h>

#include <array>
#include <atomic>
#include <charconv>
#include <string_view>

using namespace PredicateTree;

double predicateStoreSecondsFromDate(const QDateTime &date)
{
    // The store's own conversion, so that equal dates compare equal in SQL too.
    return StoreValues::dateToStore(date);
}

namespace {

// Lists longer than this bind as one JSON array instead of one placeholder per value.
constexpr int maxInlineListSize = 200;

// Kept SQL has room for this many list values, repeating the last one (which leaves IN
// as it is): lists of about the same length share one text. Up to 64 values the room is
// the next power of two; above, the length rounded up to a multiple of a thirty-second
// of that power (100 ids in a text of 100 marks, 101 in one of 104): every mark costs
// the statement's preparation on each connection, and a value bound and put in the IN
// list's index at each run, while a text more costs one preparation per connection.
int inlineListRoom(int size)
{
    int room = 1;
    while (room < size)
        room *= 2;
    if (room > 64) {
        const int step = room / 32;
        room = (size + step - 1) / step * step;
    }
    return std::min(room, maxInlineListSize);
}

// "?, ?, ..., ?" with room for the longest inline list: a list's marks in one append.
constexpr auto inlineListMarks = [] {
    std::array<char, 3 * maxInlineListSize - 2> text{};
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = i % 3 == 0 ? '?' : i % 3 == 1 ? ',' : ' ';
    return text;
}();

QLatin1String listMarks(int marks)
{
    return QLatin1String(inlineListMarks.data(), qsizetype(3 * marks - 2));
}

enum class Leaf { Number, String, Date, Object, Blob };

// A value expression over one row: a column, or a subquery reading through to-ones.
struct ValueExpr
{
    QString sql;
    Leaf leaf = Leaf::Number;
    const EntityDescription *objectEntity = nullptr; // for Leaf::Object
    bool nullable = true;
    bool plain = false; // a bare column (cheap to repeat, usable by an index)
    // For a folded attribute: the same expression over its folded copy (SqlSchema).
    QString foldedSql;
    // For a folded attribute of the row itself (a bare column): the trigram index of its
    // folded copy and the row's key in it, and whether the folded copy has an index.
    QString textIndex;
    QString rowKey;
    bool foldedIndexed = false;
};

// What the SQL of a [cd] CONTAINS or BEGINSWITH depends on in its text, folded for the
// stored copies: a needle of three characters or more (without a NUL, which ends an FTS5
// text) is looked up in the trigram index, which has no entries for shorter ones; a prefix
// of ASCII characters reads a range of the folded copy's index.
bool usesTextIndex(const QString &folded)
{
    if (folded.contains(QChar(0)))
        return false;
    qsizetype characters = 0;
    for (qsizetype i = 0; i < folded.size() && characters < 3; ++i)
        if (!folded[i].isLowSurrogate())
            ++characters;
    return characters >= 3;
}

bool usesPrefixRange(const QString &folded)
{
    if (folded.isEmpty())
        return false;
    for (QChar c : folded)
        if (c.unicode() == 0 || c.unicode() >= 0x80)
            return false;
    return true;
}

// The FTS5 query of one phrase: the text in double quotes, its own doubled.
QString textIndexPhrase(const QString &folded)
{
    QString phrase = folded;
    phrase.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + phrase + QLatin1Char('"');
}

// The first text after every text that begins with the ASCII prefix.
QString prefixEnd(const QString &prefix)
{
    QString end = prefix;
    end.back() = QChar(end.back().unicode() + 1);
    return end;
}

// The text shape of a value (see appendShape).
char textShape(const QVariant &value)
{
    const QString folded = foldPredicateText(value.toString(), storedFoldOptions);
    return char('S' + (usesTextIndex(folded) ? 1 : 0) + (usesPrefixRange(folded) ? 2 : 0));
}

Leaf leafOf(AttributeType type)
{
    switch (type) {
    case AttributeType::String: return Leaf::String;
    case AttributeType::Date: return Leaf::Date;
    case AttributeType::Transformable: return Leaf::Blob;
    default: return Leaf::Number;
    }
}

QString dot(const QString &alias, const QString &column) { return alias + QLatin1Char('.') + column; }

// Bindings of a comparison that are not its value or list (CompiledPredicateSql::Binding):
// the FTS5 phrase of the folded needle, and the ends of a prefix range.
constexpr int textIndexBinding = -3;
constexpr int prefixStartBinding = -4;
constexpr int prefixEndBinding = -5;

class SqlCompiler
{
public:
    QString error;
    QVariantList bindings;
    // For SQL to keep: where each binding comes from, by the tree's comparisons.
    bool recording = false;
    std::vector<const Node *> comparisons;
    std::vector<CompiledPredicateSql::Binding> sources;
    // Recording for a fetch that binds from the tree (toSql with deferBindings): the
    // sources alone, without a list of the values.
    bool sourcesOnly = false;

    QString boolean(const Node &node, const EntityDescription &entity, const QString &alias)
    {
        switch (node.kind) {
        case Kind::True:
            return QStringLiteral("1");
        case Kind::False:
            return QStringLiteral("0");
        case Kind::And:
        case Kind::Or: {
            QStringList parts;
            for (const auto &child : node.children)
                parts.append(QLatin1Char('(') + boolean(*child, entity, alias) + QLatin1Char(')'));
            return parts.join(node.kind == Kind::And ? QLatin1String(" AND ") : QLatin1String(" OR "));
        }
        case Kind::Not: {
            const bool filter = m_filter;
            m_filter = false;
            const QString inner = boolean(*node.children.first(), entity, alias);
            m_filter = filter;
            return QStringLiteral("NOT (") + inner + QLatin1Char(')');
        }
        case Kind::Comparison: {
            const bool filter = m_filter;
            m_filter = false; // the subqueries of a key path are judged as values
            QString sql;
            ValueExpr value;
            if (isCollectionKeyPath(entity, node.keyPath)) {
                sql = anyExpr(entity, alias, node.keyPath, 0, node);
            } else if (QString through = throughToOne(entity, alias, node); !through.isEmpty()) {
                sql = std::move(through);
            } else if (!valueExpr(entity, alias, node.keyPath, 0, value)) {
                sql = QStringLiteral("0");
            } else {
                m_definiteNeeded = !filter;
                sql = leafPredicate(value, node);
                m_definiteNeeded = true;
            }
            m_filter = filter;
            return sql;
        }
        }
        return QStringLiteral("0");
    }

private:
    int m_aliases = 0;
    // Whether the expression being made only filters rows (the whole predicate, or a part
    // of it under AND and OR alone): there a NULL drops the row as 0 does.
    bool m_filter = true;
    // Whether the comparison being made must come out 0 where SQL gives NULL (see definite()).
    bool m_definiteNeeded = true;

    QString newAlias() { return QLatin1Char('t') + QString::number(++m_aliases); }

    bool fail(const QString &message)
    {
        if (error.isEmpty())
            error = message;
        return false;
    }

    QString keyText(const QStringList &path) const { return path.isEmpty() ? QStringLiteral("SELF") : path.join(QLatin1Char('.')); }

    bool valueExpr(const EntityDescription &entity, const QString &alias, const QStringList &path, int i,
                   ValueExpr &out)
    {
        if (i >= path.size()) {
            out = {dot(alias, SqlSchema::primaryKey()), Leaf::Object, &entity, false, true, {}, {}, {}, false};
            return true;
        }
        const QString &key = path[i];
        if (const auto *attribute = entity.attribute(key)) {
            if (i != path.size() - 1)
                return fail(QStringLiteral("\"%1\" of %2 is an attribute, the key path %3 cannot go on")
                                .arg(key, entity.name, keyText(path)));
            out = {dot(alias, SqlSchema::column(*attribute)), leafOf(attribute->type), nullptr,
                   !isScalar(attribute->type), true, {}, {}, {}, false};
            if (attribute->folded) {
                out.foldedSql = dot(alias, SqlSchema::foldedColumn(*attribute));
                out.textIndex = SqlSchema::textIndex(entity, *attribute);
                out.rowKey = dot(alias, SqlSchema::primaryKey());
                out.foldedIndexed = attribute->indexed;
            }
            return true;
        }
        const auto *rel = entity.relationship(key);
        if (!rel || !rel->destination)
            return fail(QStringLiteral("%1 has no key \"%2\" (in %3)").arg(entity.name, key, keyText(path)));
        const bool countNext = i + 1 == path.size() - 1 && path[i + 1] == QLatin1String("@count");
        if (!rel->toMany) {
            const QString column = dot(alias, SqlSchema::column(*rel));
            if (countNext) {
                out = {QLatin1Char('(') + column + QStringLiteral(" IS NOT NULL)"), Leaf::Number, nullptr, false, false, {}, {}, {}, false};
                return true;
            }
            if (i == path.size() - 1) {
                out = {column, Leaf::Object, rel->destination, true, true, {}, {}, {}, false};
                return true;
            }
            const QString a = newAlias();
            ValueExpr inner;
            if (!valueExpr(*rel->destination, a, path, i + 1, inner))
                return false;
            out = inner;
            const QString through = QStringLiteral(" FROM ") + SqlSchema::table(*rel->destination) + QLatin1Char(' ')
                + a + QStringLiteral(" WHERE ") + dot(a, SqlSchema::primaryKey()) + QStringLiteral(" = ") + column
                + QLatin1Char(')');
            out.sql = QStringLiteral("(SELECT ") + inner.sql + through;
            if (!inner.foldedSql.isEmpty())
                out.foldedSql = QStringLiteral("(SELECT ") + inner.foldedSql + through;
            out.textIndex.clear();
            out.rowKey.clear();
            out.foldedIndexed = false;
            out.nullable = true;
            out.plain = false;
            return true;
        }
        if (!countNext)
            return fail(QStringLiteral("to-many \"%1\" in %2 needs ANY or @count").arg(key, keyText(path)));
        Source source = toManySource(*rel, alias, false);
        out = {QStringLiteral("(SELECT count(*) FROM ") + source.from + QStringLiteral(" WHERE ") + source.where
                   + QLatin1Char(')'),
               Leaf::Number, nullptr, false, false, {}, {}, {}, false};
        return true;
    }

    // A text match through a to-one ("owner.displayName CONTAINS x"): the row's to-one is
    // one of the destination rows that match, found once for the whole query instead of a
    // subquery for every row. Only for matches that are false for a nil value (as they are
    // in memory), so that a row without the to-one matches in neither form.
    QString throughToOne(const EntityDescription &entity, const QString &alias, const Node &node)
    {
        if (node.keyPath.size() < 2
            || (node.op != Operator::Contains && node.op != Operator::BeginsWith && node.op != Operator::EndsWith))
            return {};
        const auto *rel = entity.relationship(node.keyPath.first());
        if (!rel || rel->toMany || !rel->destination)
            return {};
        const QString a = newAlias();
        ValueExpr inner;
        if (!valueExpr(*rel->destination, a, node.keyPath, 1, inner))
            return QStringLiteral("0");
        if (inner.leaf != Leaf::String)
            return {};
        // Written as a test of the column rather than coalesce(...), so that the OR of
        // several such tests can read each from the column's index.
        const QString column = dot(alias, SqlSchema::column(*rel));
        return QLatin1Char('(') + column + QStringLiteral(" IS NOT NULL AND ") + column + QStringLiteral(" IN (SELECT ")
            + dot(a, SqlSchema::primaryKey()) + QStringLiteral(" FROM ") + SqlSchema::table(*rel->destination)
            + QLatin1Char(' ') + a + QStringLiteral(" WHERE ") + leafPredicate(inner, node) + QStringLiteral("))");
    }

    // The rows of a to-many of the row at alias.
    struct Source
    {
        QString from;
        QString where;
        QString destinationAlias; // empty when only the join table is read
        QString elementSql;       // the related object's Z_PK
        QString ownerSql;         // the Z_PK of the row the related one belongs to
    };

    Source toManySource(const RelationshipDescription &rel, const QString &alias, bool needDestination)
    {
        Source s;
        const QString ownKey = dot(alias, SqlSchema::primaryKey());
        if (rel.isManyToMany()) {
            const QString j = newAlias();
            s.from = SqlSchema::joinTable(rel) + QLatin1Char(' ') + j;
            s.ownerSql = dot(j, SqlSchema::joinOwnColumn(rel));
            s.where = s.ownerSql + QStringLiteral(" = ") + ownKey;
            s.elementSql = dot(j, SqlSchema::joinOtherColumn(rel));
            if (needDestination) {
                s.destinationAlias = newAlias();
                s.from += QStringLiteral(" JOIN ") + SqlSchema::table(*rel.destination) + QLatin1Char(' ')
                    + s.destinationAlias + QStringLiteral(" ON ") + dot(s.destinationAlias, SqlSchema::primaryKey())
                    + QStringLiteral(" = ") + s.elementSql;
            }
        } else {
            s.destinationAlias = newAlias();
            s.from = SqlSchema::table(*rel.destination) + QLatin1Char(' ') + s.destinationAlias;
            s.ownerSql = dot(s.destinationAlias, SqlSchema::column(*rel.inverse));
            s.where = s.ownerSql + QStringLiteral(" = ") + ownKey;
            s.elementSql = dot(s.destinationAlias, SqlSchema::primaryKey());
        }
        return s;
    }

    // ANY over the objects a path with a to-many reaches: the row is one of the owners of
    // the related rows that match, found once for the whole query from the to-many's own
    // rows (a join table or the destination's inverse column, both indexed); a subquery
    // for every row would read the whole table. Related rows of no owner are left out: a
    // NULL among the owners would make the IN, and a NOT of it, NULL.
    QString anyExpr(const EntityDescription &entity, const QString &alias, const QStringList &path, int i,
                    const Node &node)
    {
        const auto *rel = entity.relationship(path[i]);
        if (!rel || !rel->destination) {
            fail(QStringLiteral("%1 has no key \"%2\"").arg(entity.name, path[i]));
            return QStringLiteral("0");
        }
        if (!rel->toMany) {
            const QString a = newAlias();
            const QString inner = anyExpr(*rel->destination, a, path, i + 1, node);
            return QStringLiteral("EXISTS (SELECT 1 FROM ") + SqlSchema::table(*rel->destination) + QLatin1Char(' ')
                + a + QStringLiteral(" WHERE ") + dot(a, SqlSchema::primaryKey()) + QStringLiteral(" = ")
                + dot(alias, SqlSchema::column(*rel)) + QStringLiteral(" AND (") + inner + QStringLiteral("))");
        }
        const bool elementItself = i + 1 >= path.size();
        Source source = toManySource(*rel, alias, !elementItself);
        QString condition;
        if (elementItself) {
            ValueExpr element{source.elementSql, Leaf::Object, rel->destination, false, true, {}, {}, {}, false};
            condition = leafPredicate(element, node);
        } else if (isCollectionKeyPath(*rel->destination, path, i + 1)) {
            condition = anyExpr(*rel->destination, source.destinationAlias, path, i + 1, node);
        } else {
            ValueExpr element;
            if (!valueExpr(*rel->destination, source.destinationAlias, path, i + 1, element))
                return QStringLiteral("0");
            condition = leafPredicate(element, node);
        }
        return dot(alias, SqlSchema::primaryKey()) + QStringLiteral(" IN (SELECT ") + source.ownerSql
            + QStringLiteral(" FROM ") + source.from + QStringLiteral(" WHERE ") + source.ownerSql
            + QStringLiteral(" IS NOT NULL AND (") + condition + QStringLiteral("))");
    }

    // Whether a constant can equal a value of the leaf's kind; an object not yet saved
    // equals no stored row.
    bool compatible(const ValueExpr &value, const QVariant &constant) const
    {
        switch (kindOf(constant)) {
        case ValueKind::Number: return value.leaf == Leaf::Number;
        case ValueKind::String: return value.leaf == Leaf::String;
        case ValueKind::Date: return value.leaf == Leaf::Date;
        case ValueKind::Blob: return value.leaf == Leaf::Blob;
        case ValueKind::Object: {
            if (value.leaf != Leaf::Object)
                return false;
            const auto *object = constant.value<ManagedObject *>();
            const ObjectId id = object->objectID();
            return !id.isTemporary() && id.entity && value.objectEntity && id.entity->name == value.objectEntity->name;
        }
        default:
            return false;
        }
    }

public:
    static QVariant bindable(const QVariant &constant, int options)
    {
        switch (kindOf(constant)) {
        case ValueKind::Number:
            if (constant.typeId() == QMetaType::Bool)
                return qint64(constant.toBool() ? 1 : 0);
            return constant;
        case ValueKind::String:
            return foldPredicateText(constant.toString(), options);
        case ValueKind::Date:
            return predicateStoreSecondsFromDate(constant.toDateTime());
        case ValueKind::Object:
            return constant.value<ManagedObject *>()->objectID().rowId;
        default:
            return constant;
        }
    }

    static QByteArray jsonList(const QVariantList &items)
    {
        // Ids, most often: their digits written at once, without a JSON document between.
        QByteArray json;
        json.reserve(items.size() * 8 + 2);
        json += '[';
        for (const QVariant &item : items) {
            if (item.typeId() != QMetaType::LongLong && item.typeId() != QMetaType::Int)
                return QJsonDocument(QJsonArray::fromVariantList(items)).toJson(QJsonDocument::Compact);
            if (json.size() > 1)
                json += ',';
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof(digits), item.toLongLong()).ptr;
            json.append(digits, end - digits);
        }
        json += ']';
        return json;
    }

private:
    QString bind(const QVariant &value, const Node &node, int item, int options)
    {
        bindAt(value, recording ? comparisonOf(node) : 0, item, options);
        return QStringLiteral("?");
    }
    // The place of the comparison node among those recorded.
    int comparisonOf(const Node &node) const
    {
        return int(std::find(comparisons.begin(), comparisons.end(), &node) - comparisons.begin());
    }
    // Binds value as item of the comparison at its place, recording where it came from.
    void bindAt(const QVariant &value, int comparison, int item, int options)
    {
        if (!sourcesOnly)
            bindings.append(value);
        if (recording)
            sources.push_back({comparison, item, options});
    }

    // Makes a comparison that is NULL for a nil value come out 0 instead, so that NOT
    // around it behaves as in memory; not needed where it only filters rows.
    QString definite(const ValueExpr &value, const QString &positive) const
    {
        if (!value.nullable || !m_definiteNeeded)
            return positive;
        if (value.plain)
            return QLatin1Char('(') + value.sql + QStringLiteral(" IS NOT NULL AND ") + positive + QLatin1Char(')');
        return QStringLiteral("coalesce(") + positive + QStringLiteral(", 0)");
    }

    QString leafPredicate(const ValueExpr &value, const Node &node)
    {
        const bool ordering = node.op == Operator::Less || node.op == Operator::LessEqual
            || node.op == Operator::Greater || node.op == Operator::GreaterEqual;
        if (ordering && (value.leaf == Leaf::Object || value.leaf == Leaf::Blob)) {
            fail(QStringLiteral("%1 cannot be ordered").arg(keyText(node.keyPath)));
            return QStringLiteral("0");
        }
        const int options = value.leaf == Leaf::String ? node.options : 0;
        // A [cd] comparison of a folded attribute reads its folded copy: only the constant
        // is folded, not every row.
        ValueExpr folded = value;
        const bool useFolded = options == storedFoldOptions && !value.foldedSql.isEmpty();
        if (useFolded)
            folded.sql = value.foldedSql;
        const QString lhs = useFolded ? folded.sql
            : options                 ? QStringLiteral("zuvo_fold(%1, %2)").arg(value.sql).arg(options)
                                      : value.sql;

        if (node.op == Operator::In) {
            const QVariantList list = node.value.toList();
            // An id list, most often: whole numbers compared with a number, each usable and
            // bound as it is.
            const bool wholeNumbers = value.leaf == Leaf::Number
                && std::all_of(list.cbegin(), list.cend(), [](const QVariant &item) {
                       return item.typeId() == QMetaType::LongLong || item.typeId() == QMetaType::Int;
                   });
            QVariantList items;
            if (wholeNumbers) {
                items = list;
            } else {
                items.reserve(list.size());
                for (const auto &item : list) {
                    if (compatible(value, item))
                        items.append(bindable(item, options));
                }
            }
            if (items.isEmpty())
                return QStringLiteral("0");
            QString positive;
            if (items.size() > maxInlineListSize) {
                positive = lhs + QStringLiteral(" IN (SELECT value FROM json_each(?))");
                bind(QString::fromUtf8(jsonList(items)), node, -2, options);
            } else {
                // Only lists whose items are all usable are kept (see shapeOf), so item i
                // of the bound list is item i of the node's list.
                const int marks = recording ? inlineListRoom(int(items.size())) : int(items.size());
                // The marks written at once into a text grown once: a first fetch by a long
                // id list compiles them.
                positive.reserve(lhs.size() + 6 + 3 * qsizetype(marks));
                positive += lhs;
                positive += QLatin1String(" IN (");
                positive += listMarks(marks);
                positive += QLatin1Char(')');
                if (!sourcesOnly)
                    bindings.reserve(bindings.size() + marks);
                const int comparison = recording ? comparisonOf(node) : 0;
                if (recording)
                    sources.reserve(sources.size() + size_t(marks));
                for (int i = 0; i < marks; ++i)
                    bindAt(items[std::min(i, int(items.size()) - 1)], comparison, i, options);
            }
            return definite(folded, positive);
        }

        const QVariant &constant = node.value;
        if (kindOf(constant) == ValueKind::Nil) {
            if (node.op == Operator::Equal)
                return value.nullable ? value.sql + QStringLiteral(" IS NULL") : QStringLiteral("0");
            if (node.op == Operator::NotEqual)
                return value.nullable ? value.sql + QStringLiteral(" IS NOT NULL") : QStringLiteral("1");
            return QStringLiteral("0");
        }
        if (!compatible(value, constant))
            return node.op == Operator::NotEqual ? QStringLiteral("1") : QStringLiteral("0");
        if ((node.op == Operator::Contains || node.op == Operator::BeginsWith || node.op == Operator::EndsWith)
            && value.leaf != Leaf::String)
            return QStringLiteral("0");

        // A [cd] CONTAINS of a needle long enough takes the rows of the trigram index: the
        // same rows as instr() over the folded copy, without reading every one.
        if (node.op == Operator::Contains && useFolded && !value.textIndex.isEmpty()
            && usesTextIndex(foldPredicateText(constant.toString(), options)))
            return value.rowKey + QStringLiteral(" IN (SELECT rowid FROM ") + value.textIndex + QStringLiteral(" WHERE ")
                + value.textIndex + QStringLiteral(" MATCH ")
                + bind(textIndexPhrase(foldPredicateText(constant.toString(), options)), node, textIndexBinding, options)
                + QLatin1Char(')');
        // A [c], [d] or [cd] BEGINSWITH of an ASCII prefix first narrows the rows to a
        // range of the folded copy's index (every text that begins with the prefix
        // without regard to case and accents), then compares them as usual.
        QString range; // "<range> AND ", put in front of the comparison
        if (node.op == Operator::BeginsWith && options && value.foldedIndexed) {
            const QString prefix = foldPredicateText(constant.toString(), storedFoldOptions);
            if (usesPrefixRange(prefix)) {
                // One bind after the other: the marks take the values in the order bound.
                const QString start = bind(prefix, node, prefixStartBinding, storedFoldOptions);
                const QString end = bind(prefixEnd(prefix), node, prefixEndBinding, storedFoldOptions);
                range = value.foldedSql + QStringLiteral(" >= ") + start + QStringLiteral(" AND ") + value.foldedSql
                    + QStringLiteral(" < ") + end + QStringLiteral(" AND ");
            }
        }
        const QString mark = bind(bindable(constant, options), node, -1, options);
        switch (node.op) {
        case Operator::Equal:
            return lhs + (value.nullable || options ? QStringLiteral(" IS ") : QStringLiteral(" = ")) + mark;
        case Operator::NotEqual:
            return lhs + (value.nullable || options ? QStringLiteral(" IS NOT ") : QStringLiteral(" <> ")) + mark;
        case Operator::Less:
            return definite(folded, lhs + QStringLiteral(" < ") + mark);
        case Operator::LessEqual:
            return definite(folded, lhs + QStringLiteral(" <= ") + mark);
        case Operator::Greater:
            return definite(folded, lhs + QStringLiteral(" > ") + mark);
        case Operator::GreaterEqual:
            return definite(folded, lhs + QStringLiteral(" >= ") + mark);
        case Operator::Contains:
        case Operator::BeginsWith:
        case Operator::EndsWith: {
            // The functions fold the text themselves; the needle is bound folded.
            if (useFolded && node.op == Operator::Contains)
                return definite(folded, QStringLiteral("instr(%1, %2) > 0").arg(folded.sql, mark));
            const char *function = node.op == Operator::Contains ? "zuvo_contains"
                : node.op == Operator::BeginsWith              ? "zuvo_beginswith"
                                                                : "zuvo_endswith";
            const QString match = useFolded
                ? definite(folded, QStringLiteral("%1(%2, %3, 0)").arg(QLatin1String(function), folded.sql, mark))
                : definite(value, QStringLiteral("%1(%2, %3, %4)")
                                      .arg(QLatin1String(function), value.sql, mark, QString::number(options)));
            return range.isEmpty() ? match : QLatin1Char('(') + range + match + QLatin1Char(')');
        }
        case Operator::In:
            break;
        }
        return QStringLiteral("0");
    }
};

// zuvo_fold(text, options): the text folded as foldPredicateText does; NULL stays NULL.
void foldFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    thread_local QByteArray folded;
    if (!foldPredicateUtf8(text, size, sqlite3_value_int(argv[1]), folded)) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// zuvo_contains / zuvo_beginswith / zuvo_endswith(text, folded needle, options): 1 or 0,
// NULL when the text is NULL. The text is folded into a buffer of the thread and searched
// there, without making an SQL value of the folded text for every row.
enum class TextMatch { Contains, BeginsWith, EndsWith };

template <TextMatch match>
void textMatchFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    thread_local QByteArray buffer;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int size = sqlite3_value_bytes(argv[0]);
    const auto *needle = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int needleSize = sqlite3_value_bytes(argv[1]);
    std::string_view haystack(text, size_t(size));
    if (foldPredicateUtf8(text, size, sqlite3_value_int(argv[2]), buffer))
        haystack = std::string_view(buffer.constData(), size_t(buffer.size()));
    const std::string_view wanted(needle, size_t(needleSize));
    bool found = false;
    if constexpr (match == TextMatch::Contains)
        found = haystack.find(wanted) != std::string_view::npos;
    else if constexpr (match == TextMatch::BeginsWith)
        found = haystack.starts_with(wanted);
    else
        found = haystack.ends_with(wanted);
    sqlite3_result_int(context, found ? 1 : 0);
}

} // namespace

namespace {

void appendEntity(std::string &shape, const EntityDescription *entity)
{
    const quint64 serial = entity && entity->model ? entity->model->serial() : 0;
    shape.append(reinterpret_cast<const char *>(&entity), sizeof entity);
    shape.append(reinterpret_cast<const char *>(&serial), sizeof serial);
}

// What the SQL of a comparison depends on in its value: its kind, whether an object is
// saved and of which entity, and for a list the kind of its items and about its length.
// False for lists of mixed items, which are compiled every time.
bool appendShape(std::string &shape, const QVariant &value, bool listItem = false)
{
    switch (kindOf(value)) {
    case ValueKind::Nil: shape += 'n'; return true;
    case ValueKind::Number: shape += 'N'; return true;
    // A text alone may pick an index by its length and characters; one in a list never.
    case ValueKind::String: shape += listItem ? 'S' : textShape(value); return true;
    case ValueKind::Date: shape += 'D'; return true;
    case ValueKind::Blob: shape += 'B'; return true;
    case ValueKind::Other: shape += 'X'; return true;
    case ValueKind::Object: {
        const ObjectId id = value.value<ManagedObject *>()->objectID();
        if (id.isTemporary()) {
            shape += 't';
        } else {
            shape += 'o';
            appendEntity(shape, id.entity);
        }
        return true;
    }
    case ValueKind::List: {
        const QVariantList list = value.toList();
        const int size = int(list.size());
        const int room = size > maxInlineListSize ? maxInlineListSize + 1 : size == 0 ? 0 : inlineListRoom(size);
        shape += 'L';
        shape += std::to_string(room);
        if (list.isEmpty())
            return true;
        std::string first, other;
        const ValueKind firstKind = kindOf(list.first());
        if (firstKind == ValueKind::List || !appendShape(first, list.first(), true))
            return false;
        // Items of any other kind than objects have the shape of their kind.
        const bool byKind = firstKind != ValueKind::Object;
        for (qsizetype i = 1; i < list.size(); ++i) {
            const ValueKind kind = kindOf(list[i]);
            if (byKind) {
                if (kind != firstKind)
                    return false;
                continue;
            }
            other.clear();
            if (kind == ValueKind::List || !appendShape(other, list[i], true) || other != first)
                return false;
        }
        shape += first;
        return true;
    }
    }
    return false;
}

std::atomic<quint64> nextShapeId{1};

// The list of the node whose items are being bound, read once for all of them.
struct BoundList
{
    const Node *node = nullptr;
    QVariantList items;

    const QVariantList &of(const Node &listNode)
    {
        if (node != &listNode) {
            node = &listNode;
            items = listNode.value.toList();
        }
        return items;
    }
};

QVariant boundValue(const CompiledPredicateSql::Binding &b, const Node &node, BoundList &lists)
{
    if (b.item == -1)
        return SqlCompiler::bindable(node.value, b.options);
    if (b.item == textIndexBinding)
        return textIndexPhrase(foldPredicateText(node.value.toString(), b.options));
    if (b.item == prefixStartBinding)
        return foldPredicateText(node.value.toString(), b.options);
    if (b.item == prefixEndBinding)
        return prefixEnd(foldPredicateText(node.value.toString(), b.options));
    const QVariantList &list = lists.of(node);
    if (b.item == -2) {
        QVariantList items;
        items.reserve(list.size());
        for (const auto &item : list)
            items.append(SqlCompiler::bindable(item, b.options));
        return QString::fromUtf8(SqlCompiler::jsonList(items));
    }
    return SqlCompiler::bindable(list[std::min<qsizetype>(b.item, list.size() - 1)], b.options);
}

} // namespace

void SqlFragment::bind(sqlite3_stmt *statement) const
{
    if (!compiled) {
        for (qsizetype i = 0; i < bindings.size(); ++i) {
            const QVariant &value = bindings[i];
            // An object not yet saved matches no stored row.
            if (value.metaType() == QMetaType::fromType<ManagedObject *>()) {
                const ManagedObject *o = value.value<ManagedObject *>();
                sqlite3_bind_int64(statement, int(i + 1), o ? o->objectID().rowId : 0);
            } else {
                StoreValues::bindVariant(statement, int(i + 1), value);
            }
        }
        return;
    }
    BoundList lists;
    int index = 1;
    for (const auto &b : compiled->bindings) {
        const Node &node = *comparisons[size_t(b.comparison)];
        if (b.item >= 0 && b.options == 0) {
            // A list item as it is, most often: an id.
            const QVariantList &list = lists.of(node);
            const QVariant &item = list[std::min<qsizetype>(b.item, list.size() - 1)];
            if (item.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(statement, index++, *static_cast<const qlonglong *>(item.constData()));
                continue;
            }
        }
        StoreValues::bindVariant(statement, index++, boundValue(b, node, lists));
    }
}

PersistenceResult<SqlFragment> Predicate::toSql(const EntityDescription &root, bool deferBindings) const
{
    // A predicate read from a kept format text takes the SQL compiled for the first one
    // of its shape and only binds its own values.
    std::string shape;
    std::vector<const Node *> comparisons;
    bool keep = false;
    if (m_template && !m_template->keyPathArguments) {
        collectPredicateComparisons(*m_node, comparisons);
        appendEntity(shape, &root);
        keep = true;
        for (int index : m_template->slotComparisons) {
            if (size_t(index) >= comparisons.size() || !appendShape(shape, comparisons[size_t(index)]->value)) {
                keep = false;
                break;
            }
        }
        if (keep) {
            if (const auto compiled = m_template->compiledSql(shape)) {
                SqlFragment fragment;
                fragment.sql = compiled->sql;
                fragment.shapeId = compiled->shapeId;
                if (deferBindings) {
                    fragment.compiled = compiled;
                    fragment.comparisons = std::move(comparisons);
                    return fragment;
                }
                fragment.bindings.reserve(qsizetype(compiled->bindings.size()));
                BoundList lists;
                for (const auto &b : compiled->bindings)
                    fragment.bindings.append(boundValue(b, *comparisons[size_t(b.comparison)], lists));
                return fragment;
            }
        }
    }

    SqlCompiler compiler;
    compiler.recording = keep;
    // The first of its shape binds as the later ones do: each value straight from the tree.
    compiler.sourcesOnly = keep && deferBindings;
    compiler.comparisons = std::move(comparisons);
    SqlFragment fragment;
    fragment.sql = compiler.boolean(*m_node, root, QStringLiteral("t0"));
    if (!compiler.error.isEmpty())
        return PersistenceError::make(PersistenceError::Code::InvalidPredicate,
                                      QStringLiteral("predicate does not fit %1: %2").arg(root.name, compiler.error));
    fragment.bindings = std::move(compiler.bindings);
    if (keep) {
        auto compiled = std::make_shared<CompiledPredicateSql>();
        compiled->sql = fragment.sql;
        compiled->shapeId = nextShapeId.fetch_add(1, std::memory_order_relaxed);
        compiled->bindings = std::move(compiler.sources);
        fragment.shapeId = compiled->shapeId;
        if (compiler.sourcesOnly) {
            fragment.compiled = compiled;
            fragment.comparisons = std::move(compiler.comparisons);
        }
        m_template->keepCompiledSql(shape, std::move(compiled));
    }
    return fragment;
}

void registerPredicateSqlFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function(db, "zuvo_fold", 2, flags, nullptr, foldFunction, nullptr, nullptr);
    sqlite3_create_function(db, "zuvo_contains", 3, flags, nullptr, textMatchFunction<TextMatch::Contains>, nullptr, nullptr);
    sqlite3_create_function(db, "zuvo_beginswith", 3, flags, nullptr, textMatchFunction<TextMatch::BeginsWith>, nullptr, nullptr);
    sqlite3_create_function(db, "zuvo_endswith", 3, flags, nullptr, textMatchFunction<TextMatch::EndsWith>, nullptr, nullptr);
}
