#include "Predicate.h"

#include "PredicateNode.h"

using namespace PredicateTree;

namespace {

NodePtr constantNode(Kind kind)
{
    auto node = std::make_shared<Node>();
    node->kind = kind;
    return node;
}

} // namespace

Predicate::Predicate() : m_node(constantNode(Kind::True)) {}

Predicate::Predicate(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

Predicate Predicate::alwaysFalse() { return Predicate(constantNode(Kind::False)); }

bool Predicate::isAlwaysTrue() const { return m_node->kind == Kind::True; }

bool Predicate::isAlwaysFalse() const { return m_node->kind == Kind::False; }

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

PersistenceResult<Predicate> Predicate::parse(const QString &format, const QVariantList &args)
{
    Q_UNUSED(args);
    const QString text = format.trimmed();
    if (text == QLatin1String("TRUEPREDICATE"))
        return Predicate();
    if (text == QLatin1String("FALSEPREDICATE"))
        return alwaysFalse();
    return PersistenceError::make(PersistenceError::Code::InvalidPredicate,
                                  QStringLiteral("predicate text not understood: ") + format);
}

Predicate Predicate::fromFormat(const QString &format, const QVariantList &args)
{
    auto result = parse(format, args);
    if (!result)
        qFatal("%s", qPrintable(result.error().message));
    return result.value();
}

bool Predicate::evaluate(const ManagedObject *object) const
{
    Q_UNUSED(object);
    return m_node->kind == Kind::True;
}

PersistenceResult<SqlFragment> Predicate::toSql(const EntityDescription &root) const
{
    Q_UNUSED(root);
    if (m_node->kind == Kind::True)
        return SqlFragment{QStringLiteral("1"), {}};
    if (m_node->kind == Kind::False)
        return SqlFragment{QStringLiteral("0"), {}};
    return PersistenceError::make(PersistenceError::Code::InvalidPredicate,
                                  QStringLiteral("predicate cannot be compiled yet"));
}

QString Predicate::predicateFormat() const
{
    return m_node->kind == Kind::False ? QStringLiteral("FALSEPREDICATE") : QStringLiteral("TRUEPREDICATE");
}

void registerPredicateSqlFunctions(sqlite3 *db)
{
    Q_UNUSED(db);
}
