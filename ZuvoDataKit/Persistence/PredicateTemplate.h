#pragma once

#include "Persistence/PredicateParser.h"

#include <QMutex>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The SQL of every predicate read from one format text, for one entity and arguments of
// the same kinds (and lists of about the same length): the text once, and where each
// bound value comes from in a predicate's tree.
struct CompiledPredicateSql
{
    struct Binding
    {
        int comparison = 0; // the comparison's index in the tree, depth first
        int item = -1;      // -1: its value; -2: its list as one JSON array; -3, -4, -5: the
                            // trigram index's phrase, or the ends of a prefix range, made
                            // from its value (PredicateSql.cpp); else that list item, or the
                            // last one when the list is shorter
        int options = 0;    // the comparison's text folding
    };
    QString sql;
    quint64 shapeId = 0; // unique for the life of the program
    std::vector<Binding> bindings;
};

// A parsed format text whose argument slots take new arguments: the tree without the
// argument values, the comparisons that take them, and the SQL compiled from it so far.
// Shared by all threads.
struct PredicateTemplate
{
    PredicateTree::NodePtr root;
    QList<PredicateParser::Slot> argumentSlots;
    std::vector<int> slotComparisons; // the comparison index of each slot
    bool keyPathArguments = false;    // a %K: the key paths, and so the SQL, vary

    std::shared_ptr<const CompiledPredicateSql> compiledSql(const std::string &shape) const
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_compiled.find(shape);
        return it == m_compiled.end() ? nullptr : it->second;
    }

    void keepCompiledSql(const std::string &shape, std::shared_ptr<const CompiledPredicateSql> sql) const
    {
        QMutexLocker lock(&m_mutex);
        // Shapes are few per text: entities times kinds times list length classes.
        if (m_compiled.size() >= 64)
            m_compiled.clear();
        m_compiled.emplace(shape, std::move(sql));
    }

private:
    mutable QMutex m_mutex;
    mutable std::unordered_map<std::string, std::shared_ptr<const CompiledPredicateSql>> m_compiled;
};

// The comparisons of a tree, depth first.
void collectPredicateComparisons(const PredicateTree::Node &node, std::vector<const PredicateTree::Node *> &out);
