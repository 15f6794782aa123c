#pragma once

#include "Persistence/KeyPath.h"
#include "Persistence/PersistenceError.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

#include <vector>

struct EntityDescription;
class ManagedObject;
struct sqlite3;
struct sqlite3_stmt;
struct CompiledPredicateSql;

namespace PredicateTree {
struct Node;
}
struct PredicateTemplate;

// A WHERE condition for the store: SQL text with '?' placeholders and the values bound to
// them, in order. Identifiers in the text come only from the model description.
struct SqlFragment
{
    QString sql;
    QVariantList bindings;
    // Nonzero when the text is kept for every predicate of the same format text, entity
    // and argument kinds: the same id, the same text.
    quint64 shapeId = 0;
    // Given by toSql(root, true) for a kept text instead of the bindings: where each value
    // comes from in the predicate's tree (see bind()), valid while the predicate lives.
    std::shared_ptr<const CompiledPredicateSql> compiled;
    std::vector<const PredicateTree::Node *> comparisons;

    // Binds the values to the statement's marks from 1: the bindings, or the values the
    // kept text takes from the predicate, each straight from it.
    void bind(sqlite3_stmt *statement) const;
};

// A condition on objects of one entity: a small immutable tree (comparisons, IN, ANY,
// @count, AND/OR/NOT) that is evaluated on objects in memory and compiled to SQL with the
// same answer. Cheap to copy: copies share the tree.
//
// The semantics, identical in memory and in SQL:
// - "x == nil" is true when x is nil (also when the key path breaks on a nil object in the
//   middle); "x != nil" the opposite.
// - "x != value" is true when x is nil; every other comparison with a nil side is false.
// - Values of different kinds (a string and a number, a bool and an object) never match:
//   == is false, != is true, ordering comparisons are false.
// - Numbers and bools compare by value; strings by code point, with [c] folding case and
//   [d] folding diacritics, for any script; dates by time.
// - ANY over a to-many is true when at least one related object matches; a to-many in a
//   key path without ANY is read as ANY.
// - "@count" of a to-many is the number of related objects.
class Predicate
{
public:
    Predicate(); // always true

    // Reads predicate format text. %@ (and %d, %i, %ld, %lld, %f, %K) take the arguments
    // by position. Malformed text, missing arguments or unsupported forms give an
    // InvalidPredicate error.
    static PersistenceResult<Predicate> parse(const QString &format, const QVariantList &args = {});
    // For literal texts written in code: malformed text is a programming error (qFatal).
    static Predicate fromFormat(const QString &format, const QVariantList &args = {});

    static Predicate andPredicate(const QList<Predicate> &predicates);
    static Predicate orPredicate(const QList<Predicate> &predicates);
    static Predicate notPredicate(const Predicate &predicate);
    static Predicate alwaysFalse();

    bool isAlwaysTrue() const;
    bool isAlwaysFalse() const;

    // In memory, through the object's key-value access.
    bool evaluate(const ManagedObject *object) const;

    // WHERE text against the root entity's table aliased t0. Fails with InvalidPredicate
    // when a key path does not fit the entity (unknown key, @count of an attribute,
    // ordering objects, ...).
    // With deferBindings, a kept text comes without its list of bindings: SqlFragment::bind()
    // takes each value from the predicate as it binds it.
    PersistenceResult<SqlFragment> toSql(const EntityDescription &root, bool deferBindings = false) const;

    // Predicate format text that reads back to the same predicate (objects are shown by
    // their ids and do not read back); for logs.
    QString predicateFormat() const;

    const PredicateTree::Node &node() const { return *m_node; }

private:
    explicit Predicate(std::shared_ptr<const PredicateTree::Node> node);
    std::shared_ptr<const PredicateTree::Node> m_node;
    // The format text's parsed form, when the predicate was read from one; its compiled
    // SQL serves every predicate of that text.
    std::shared_ptr<const PredicateTemplate> m_template;
    friend class PredicateParser;
};

// A date as the store keeps it: seconds since 2001-01-01 00:00:00 UTC.
double predicateStoreSecondsFromDate(const QDateTime &date);

// Registers the SQL functions the compiled predicates call (text folding for [c] and [d]).
// Call it on every connection that runs predicate SQL.
void registerPredicateSqlFunctions(sqlite3 *db);
