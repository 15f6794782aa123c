/*
 * Builds predicates as trees of shared nodes, either by combining others or from format text, and
 * writes them out as text again. parse() keeps a process-wide cache of templates, which are parsed
 * trees without their argument values. A text seen before gets its arguments bound into a copy of
 * the affected nodes; a new one goes through the parser and, where possible, leaves a template
 * behind. Since predicates and templates share nodes across threads, a node must not be changed
 * once it is part of a finished tree.
 */
#include "Persistence/Predicate.h"

#include "Persistence/ManagedObject.h"
#include "Persistence/PredicateNode.h"
#include "Persistence/PredicateParser.h"
#include "Persistence/PredicateTemplate.h"
#include "Persistence/ProcessCaches.h"

#include <QHash>
#include <algorithm>
#include <QLocale>
#include <QMutex>

using namespace PredicateTree;

namespace {

NodePtr constantNode(Kind kind)
{
    auto node = std::make_shared<Node>();
    node->kind = kind;
    return node;
}

} // namespace

// Appends in depth-first order, left to right, without clearing out. makeTemplate() relies on this
// order to pair the comparisons of two trees of the same shape. The pointers are valid only as
// long as the tree is held.
void collectPredicateComparisons(const Node &node, std::vector<const Node *> &out)
{
    if (node.kind == Kind::Comparison)
        out.push_back(&node);
    for (const auto &child : node.children)
        collectPredicateComparisons(*child, out);
}

// A predicate made without arguments lets everything through.
Predicate::Predicate() : m_node(constantNode(Kind::True)) {}

// The node must not be null: the members read it without a check.
Predicate::Predicate(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

Predicate Predicate::alwaysFalse() { return Predicate(constantNode(Kind::False)); }

bool Predicate::isAlwaysTrue() const { return m_node->kind == Kind::True; }

bool Predicate::isAlwaysFalse() const { return m_node->kind == Kind::False; }

// True parts are dropped and a single false part makes the whole false, so [TRUE, a] gives the
// node of a itself and [a, FALSE, b] gives FALSE. An empty list is true. Nested And nodes are
// kept, not flattened.
Predicate Predicate::andPredicate(const QList<Predicate> &predicates)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::And;
    for (const auto &p : predicates) {
        if (p.isAlwaysTrue())
            continue;
        if (p.isAlwaysFalse())
            return alwaysFalse();
        node->children.append(p.m_node);
    }
    if (node->children.isEmpty())
        return Predicate();
    if (node->children.size() == 1)
        return Predicate(node->children.first());
    return Predicate(node);
}

// The mirror image of andPredicate(): false parts are dropped, one true part decides the result,
// and an empty list is false.
Predicate Predicate::orPredicate(const QList<Predicate> &predicates)
{
    auto node = std::make_shared<Node>();
    node->kind = Kind::Or;
    for (const auto &p : predicates) {
        if (p.isAlwaysFalse())
            continue;
        if (p.isAlwaysTrue())
            return Predicate();
        node->children.append(p.m_node);
    }
    if (node->children.isEmpty())
        return alwaysFalse();
    if (node->children.size() == 1)
        return Predicate(node->children.first());
    return Predicate(node);
}

// Only the two constants are folded; negating a negation gives two nested Not nodes.
Predicate Predicate::notPredicate(const Predicate &predicate)
{
    if (predicate.isAlwaysTrue())
        return alwaysFalse();
    if (predicate.isAlwaysFalse())
        return Predicate();
    auto node = std::make_shared<Node>();
    node->kind = Kind::Not;
    node->children.append(predicate.m_node);
    return Predicate(node);
}

namespace {

// Rebuilds the part of the tree above the slot comparisons, each comparison made anew by
// fill (false when the arguments do not fit); the rest of the tree is shared.
template<typename Fill>
NodePtr rebuilt(const NodePtr &node, const QList<PredicateParser::Slot> &argumentSlots, const Fill &fill, bool &ok)
{
    // Slots are found by node address, so they must belong to exactly this tree and not to a copy
    // of it.
    if (node->kind == Kind::Comparison) {
        for (const auto &slot : argumentSlots) {
            if (slot.node == node.get()) {
                auto copy = std::make_shared<Node>(*node);
                // Once a fill has failed, ok stays false and no further one is called. A tree
                // still comes back, so the caller has to look at ok before using it.
                ok = ok && fill(slot, *copy);
                return copy;
            }
        }
        return node;
    }
    if (node->children.isEmpty())
        return node;
    QList<NodePtr> children;
    children.reserve(node->children.size());
    bool changed = false;
    for (const auto &child : node->children) {
        children.append(rebuilt(child, argumentSlots, fill, ok));
        // Compares pointers: a child that comes back as the same node was not touched. In an And
        // of one slot comparison and one fixed comparison, the And and the first are new nodes and
        // the second is shared with the old tree.
        changed = changed || children.last() != child;
    }
    if (!changed)
        return node;
    auto copy = std::make_shared<Node>(*node);
    copy->children = std::move(children);
    return copy;
}


// Fills a template's argumentSlots from the arguments with the parser's own checks; null when one
// does not fit (the caller then parses again for the exact error).
NodePtr boundTree(const PredicateTemplate &tmpl, const QVariantList &args)
{
    bool ok = true;
    NodePtr root = rebuilt(
        tmpl.root, tmpl.argumentSlots,
        [&](const PredicateParser::Slot &slot, Node &node) {
            // A negative index means that this part of the comparison was written in the text. An
            // index past the end of args means too few arguments were given, and the binding
            // fails.
            if (slot.keyPathArgument >= 0) {
                if (slot.keyPathArgument >= args.size()
                    || !PredicateParser::keyPathArgument(args[slot.keyPathArgument], node.keyPath))
                    return false;
            }
            if (slot.valueArgument >= 0) {
                if (slot.valueArgument >= args.size()
                    || PredicateParser::valueArgument(slot.specifier, args[slot.valueArgument], node.value)
                        != PredicateParser::ArgumentCheck::Sound)
                    return false;
                // A list goes with IN and with nothing else, so this rejects both IN with the
                // value 5 and == with a list.
                const bool isList = kindOf(node.value) == ValueKind::List;
                if ((node.op == Operator::In) != isList)
                    return false;
            }
            return true;
        },
        ok);
    return ok ? root : NodePtr();
}

// Parsed format texts by text, shared by all threads. Format texts are few and written in
// code; the bound keeps texts built at run time from growing it without end.
class PredicateTemplateCache
{
public:
    // The caller gets its own share of the template, so it stays valid if another thread empties
    // the cache right after the lock is released.
    std::shared_ptr<const PredicateTemplate> find(const QString &format) const
    {
        QMutexLocker lock(&m_mutex);
        return m_templates.value(format);
    }

    void insert(const QString &format, std::shared_ptr<const PredicateTemplate> tmpl)
    {
        QMutexLocker lock(&m_mutex);
        // The cache is emptied as a whole rather than entry by entry: with 512 texts stored, the
        // next insert leaves just the new one. The others are parsed again when next used.
        if (m_templates.size() >= maxTemplates)
            m_templates.clear();
        m_templates.insert(format, std::move(tmpl));
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_templates.clear();
    }

private:
    static constexpr qsizetype maxTemplates = 512;
    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<const PredicateTemplate>> m_templates;
};

// Made on first use; C++ guarantees that this happens once even when several threads arrive
// together.
PredicateTemplateCache &templateCache()
{
    static PredicateTemplateCache cache;
    return cache;
}

// Turns a freshly parsed tree into a template. The slots must point into root, since their
// positions are looked up there and then used as indexes into the stripped tree.
std::shared_ptr<const PredicateTemplate> makeTemplate(const NodePtr &root, const QList<PredicateParser::Slot> &argumentSlots)
{
    // Drop the argument values (objects among them) so the template holds none.
    bool ok = true;
    NodePtr stripped = rebuilt(
        root, argumentSlots,
        [](const PredicateParser::Slot &slot, Node &node) {
            if (slot.keyPathArgument >= 0)
                node.keyPath.clear();
            if (slot.valueArgument >= 0)
                node.value = QVariant();
            return true;
        },
        ok);
    // The argument slots of the stripped tree point at its new comparisons, in the same order.
    std::vector<const Node *> before, after;
    // Both lists have the same length and order, because rebuilt() replaces nodes without adding,
    // removing or moving any.
    collectPredicateComparisons(*root, before);
    collectPredicateComparisons(*stripped, after);
    auto tmpl = std::make_shared<PredicateTemplate>();
    tmpl->root = stripped;
    for (auto slot : argumentSlots) {
        const int index = int(std::find(before.begin(), before.end(), slot.node) - before.begin());
        slot.node = after[size_t(index)];
        tmpl->argumentSlots.append(slot);
        // Unlike the node pointer, the position also fits every tree bound from this template.
        // With three comparisons and slots on the first and the last, the list is 0, 2.
        tmpl->slotComparisons.push_back(index);
        // Set as soon as one slot takes its key path from the arguments, as the key paths can then
        // differ from one binding to the next.
        tmpl->keyPathArguments = tmpl->keyPathArguments || slot.keyPathArgument >= 0;
    }
    return tmpl;
}

} // namespace

// Predicates parsed earlier are not affected: each holds a share of its own template.
void emptyPredicateTemplateCache()
{
    templateCache().clear();
}

// On success through the cache or with a bindable text, the predicate also carries its template;
// otherwise m_template stays unset.
PersistenceResult<Predicate> Predicate::parse(const QString &format, const QVariantList &args)
{
    if (auto tmpl = templateCache().find(format)) {
        if (NodePtr root = boundTree(*tmpl, args)) {
            Predicate bound(std::move(root));
            bound.m_template = std::move(tmpl);
            return bound;
        }
        // The text itself parsed before, so it is the arguments that were turned down. The full
        // parse gives the error its message, and the cached template stays in place for later
        // calls.
        return PredicateParser(format, args).parse();
    }
    PredicateParser parser(format, args);
    auto result = parser.parse();
    // A text that is not bindable is never stored and goes through the parser on every call.
    if (result && parser.bindable()) {
        auto tmpl = makeTemplate(result.value().m_node, parser.argumentSlots());
        result.value().m_template = tmpl;
        templateCache().insert(format, std::move(tmpl));
    }
    return result;
}

// A text that does not parse ends the program through qFatal(), so this is for formats fixed in
// code; text from elsewhere belongs in parse(), which returns the error.
Predicate Predicate::fromFormat(const QString &format, const QVariantList &args)
{
    auto result = parse(format, args);
    if (!result)
        qFatal("%s", qPrintable(result.error().message));
    return result.value();
}

namespace {

QString quotedText(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        // Quotes and backslashes get a backslash in front and are then appended themselves by the
        // last branch below; a"b comes out as "a\"b".
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out.append(QLatin1Char('\\'));
        if (c == QLatin1Char('\n'))
            out.append(QLatin1String("\\n"));
        else if (c == QLatin1Char('\r'))
            out.append(QLatin1String("\\r"));
        else if (c == QLatin1Char('\t'))
            out.append(QLatin1String("\\t"));
        else
            out.append(c);
    }
    return out + QLatin1Char('"');
}

QString valueText(const QVariant &value)
{
    switch (kindOf(value)) {
    case ValueKind::Nil:
        return QStringLiteral("nil");
    case ValueKind::Number:
        // A bool counts as a number here, so it has to be caught before the integer case, which
        // would print it as 1 or 0.
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        if (value.typeId() == QMetaType::Double) {
            QString text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
            // Keeps a whole double recognizable as one: 3 becomes 3.0, while 0.5 and 1e+30 stay as
            // they are. The test for n leaves out nan and inf.
            if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
                text += QLatin1String(".0");
            return text;
        }
        return QString::number(value.toLongLong());
    case ValueKind::String:
        return quotedText(value.toString());
    case ValueKind::Date: {
        // The seconds are a double and so take the branch above: ten seconds print as 10.0 inside
        // the CAST.
        const double seconds = predicateStoreSecondsFromDate(value.toDateTime());
        return QStringLiteral("CAST(") + valueText(seconds) + QStringLiteral(", \"NSDate\")");
    }
    case ValueKind::Object: {
        // Reads the object itself, so it must still be alive. A saved one prints like <Card 12>,
        // one with a temporary id like <Card new 3>.
        const auto *object = value.value<ManagedObject *>();
        const ObjectId id = object->objectID();
        return QLatin1Char('<') + object->entity().name + QLatin1Char(' ')
            + (id.isTemporary() ? QStringLiteral("new ") + QString::number(id.temporaryId) : QString::number(id.rowId))
            + QLatin1Char('>');
    }
    case ValueKind::Blob:
        // Just the size is shown, not the content.
        return QStringLiteral("<") + QString::number(value.toByteArray().size()) + QStringLiteral(" bytes>");
    case ValueKind::List: {
        QStringList items;
        const QVariantList list = value.toList();
        for (const auto &item : list)
            items.append(valueText(item));
        return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case ValueKind::Other:
        break;
    }
    return QStringLiteral("?");
}

QString operatorText(Operator op)
{
    switch (op) {
    case Operator::Equal: return QStringLiteral("==");
    case Operator::NotEqual: return QStringLiteral("!=");
    case Operator::Less: return QStringLiteral("<");
    case Operator::LessEqual: return QStringLiteral("<=");
    case Operator::Greater: return QStringLiteral(">");
    case Operator::GreaterEqual: return QStringLiteral(">=");
    case Operator::In: return QStringLiteral("IN");
    case Operator::Contains: return QStringLiteral("CONTAINS");
    case Operator::BeginsWith: return QStringLiteral("BEGINSWITH");
    case Operator::EndsWith: return QStringLiteral("ENDSWITH");
    }
    return {};
}

QString formatNode(const Node &node)
{
    switch (node.kind) {
    case Kind::True:
        return QStringLiteral("TRUEPREDICATE");
    case Kind::False:
        return QStringLiteral("FALSEPREDICATE");
    case Kind::And:
    case Kind::Or: {
        QStringList parts;
        for (const auto &child : node.children) {
            const QString text = formatNode(*child);
            // Nested groups get parentheses even where precedence would not ask for them, so the
            // text shows the shape of the tree: an And of a and an Or of b and c gives a AND (b OR
            // c).
            const bool group = child->kind == Kind::And || child->kind == Kind::Or;
            parts.append(group ? QLatin1Char('(') + text + QLatin1Char(')') : text);
        }
        return parts.join(node.kind == Kind::And ? QLatin1String(" AND ") : QLatin1String(" OR "));
    }
    case Kind::Not:
        // Counts on a Not node having a child, as notPredicate() gives it.
        return QStringLiteral("NOT (") + formatNode(*node.children.first()) + QLatin1Char(')');
    case Kind::Comparison: {
        QString text = node.any ? QStringLiteral("ANY ") : QString();
        QStringList components;
        // A component that is also a word of the predicate language gets a # in front, so that it
        // reads as a key. A comparison without a key path is about the object itself and prints
        // SELF.
        for (const auto &component : node.keyPath)
            components.append(PredicateParser::isReservedWord(component) ? QLatin1Char('#') + component : component);
        text += components.isEmpty() ? QStringLiteral("SELF") : components.join(QLatin1Char('.'));
        text += QLatin1Char(' ') + operatorText(node.op);
        // The options follow the operator directly, as in name CONTAINS[cd] "x"; without options
        // there are no brackets.
        if (node.options) {
            text += QLatin1Char('[');
            if (node.options & CaseInsensitive)
                text += QLatin1Char('c');
            if (node.options & DiacriticInsensitive)
                text += QLatin1Char('d');
            text += QLatin1Char(']');
        }
        return text + QLatin1Char(' ') + valueText(node.value);
    }
    }
    return {};
}

} // namespace

// Arguments appear as their values, not as the placeholders of the text the predicate was parsed
// from.
QString Predicate::predicateFormat() const
{
    return formatNode(*m_node);
}
