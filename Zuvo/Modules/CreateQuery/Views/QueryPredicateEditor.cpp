/*
 * Keeps the query's rows as a tree of nodes and shows them as one flat column of row widgets. The
 * tree decides the order: a depth-first walk gives the row numbers, the layout order and the
 * indentation. Adding and removing change the tree first, then lay the rows out again, then
 * announce the change. Reading the predicate walks the tree and asks each widget for its own part;
 * setting one builds a whole new tree beside the old and swaps it in only when every row could be
 * shown.
 */
#include "Modules/CreateQuery/Views/QueryPredicateEditor.h"

#include "Modules/CreateQuery/Views/QueryPredicateEditorRowView.h"

#include <QComboBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

// One row in the tree. A node owns its children and its widget, while parent is a plain back
// pointer, null only for the root once the node is in the tree.
struct QueryPredicateEditor::Node
{
    QueryPredicateEditorRowView *view = nullptr;
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    // The widgets are all direct children of the editor, not of each other, so each node must
    // delete its own; deleting a compound node thus clears its whole subtree from the screen.
    ~Node() { delete view; }
};

namespace {

// Visits a node before its children, which gives the order shown on screen. It is a template
// because the editor's Node is private and cannot be named here.
template<class Node> void walk(Node *node, int depth, const std::function<void(Node *, int)> &visit)
{
    if (!node)
        return;
    visit(node, depth);
    for (const auto &child : node->children)
        walk<Node>(child.get(), depth + 1, visit);
}

} // namespace

QueryPredicateEditor::QueryPredicateEditor(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    setObjectName(u"CreateQuery.predicateEditor"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // This stretch stays the last layout item and keeps the rows packed at the top.
    m_layout->addStretch(1);
}

// Defaulted here, where Node is complete. The tree goes before the QWidget base deletes its
// remaining children, so no row widget is deleted twice.
QueryPredicateEditor::~QueryPredicateEditor() = default;

// Drops all rows, since the simple ones index into the replaced list. It emits no
// predicateDidChange.
void QueryPredicateEditor::setRowTemplates(QList<QueryPredicateEditorRowTemplate> templates)
{
    m_templates = std::move(templates);
    m_root.reset();
    relayout();
}

std::unique_ptr<QueryPredicateEditor::Node> QueryPredicateEditor::makeSimple()
{
    auto node = std::make_unique<Node>();
    node->view = new QueryPredicateEditorRowView(&m_templates, this);
    wire(node.get());
    return node;
}

std::unique_ptr<QueryPredicateEditor::Node> QueryPredicateEditor::makeCompound()
{
    auto node = std::make_unique<Node>();
    node->view = new QueryPredicateEditorRowView(this);
    wire(node.get());
    return node;
}

void QueryPredicateEditor::wire(Node *node)
{
    QueryPredicateEditorRowView *view = node->view;
    connect(view, &QueryPredicateEditorRowView::rowDidChange, this, &QueryPredicateEditor::changed);
    // Later: the row's own button is in the middle of its click.
    connect(view, &QueryPredicateEditorRowView::removeRequested, this, [this, view] {
        // The row number is looked up when the queued call runs, as rows may have moved by then. A
        // view already gone gives -1, which matches no node, so nothing is removed.
        QMetaObject::invokeMethod(this, [this, view] { removeRow(int(rowViews().indexOf(view))); }, Qt::QueuedConnection);
    });
    connect(view, &QueryPredicateEditorRowView::addRequested, this, [this, node] {
        auto row = makeSimple();
        Node *added = row.get();
        if (node->view->isCompound()) {
            row->parent = node;
            node->children.push_back(std::move(row));
        } else {
            // A simple row always has a parent here, because the root is always compound.
            Node *parent = node->parent;
            auto it = std::find_if(parent->children.begin(), parent->children.end(),
                [node](const auto &child) { return child.get() == node; });
            row->parent = parent;
            parent->children.insert(it + 1, std::move(row));
        }
        relayout();
        added->view->fieldPopUp()->setFocus();
        changed();
    });
}

QList<QueryPredicateEditorRowView *> QueryPredicateEditor::rowViews() const
{
    QList<QueryPredicateEditorRowView *> views;
    walk<Node>(m_root.get(), 0, [&](Node *node, int) { views.append(node->view); });
    return views;
}

int QueryPredicateEditor::numberOfRows() const
{
    return int(rowViews().size());
}

// Counts in display order from 0. For a root holding A, a compound B with C under it, and D, the
// numbers are root 0, A 1, B 2, C 3, D 4; removing row 2 takes B and C. A number out of range
// gives null.
QueryPredicateEditor::Node *QueryPredicateEditor::nodeAt(int row) const
{
    Node *found = nullptr;
    int index = 0;
    walk<Node>(m_root.get(), 0, [&](Node *node, int) {
        if (index++ == row)
            found = node;
    });
    return found;
}

void QueryPredicateEditor::addRow()
{
    if (!m_root) {
        m_root = makeCompound();
        auto row = makeSimple();
        row->parent = m_root.get();
        m_root->children.push_back(std::move(row));
    } else {
        auto row = makeSimple();
        row->parent = m_root.get();
        m_root->children.push_back(std::move(row));
    }
    relayout();
    changed();
}

void QueryPredicateEditor::addCompoundRow(int parentRow)
{
    // Without rows, only the root is made, with nothing under it.
    if (!m_root) {
        m_root = makeCompound();
        relayout();
        changed();
        return;
    }
    Node *parent = nodeAt(parentRow);
    if (!parent || !parent->view->isCompound())
        parent = m_root.get();
    auto compound = makeCompound();
    auto row = makeSimple();
    row->parent = compound.get();
    compound->children.push_back(std::move(row));
    compound->parent = parent;
    parent->children.push_back(std::move(compound));
    relayout();
    changed();
}

void QueryPredicateEditor::removeRow(int row)
{
    Node *node = nodeAt(row);
    if (!node)
        return;
    if (node == m_root.get()) {
        m_root.reset();
    } else {
        auto &siblings = node->parent->children;
        siblings.erase(std::find_if(
            siblings.begin(), siblings.end(), [node](const auto &child) { return child.get() == node; }));
    }
    relayout();
    changed();
}

void QueryPredicateEditor::relayout()
{
    // Deletes the layout items, not the widgets, and stops at the closing stretch.
    while (m_layout->count() > 1)
        delete m_layout->takeAt(0);
    int index = 0;
    walk<Node>(m_root.get(), 0, [&](Node *node, int depth) {
        node->view->setDepth(depth);
        // The first row holds all the others: it is removed only with them.
        node->view->removeButton()->setEnabled(node->parent || node->children.empty());
        m_layout->insertWidget(index++, node->view);
        // A child widget made after its parent is on screen starts hidden.
        node->view->show();
    });
}

void QueryPredicateEditor::changed()
{
    emit predicateDidChange();
}

QueryPredicateRow QueryPredicateEditor::predicate() const
{
    // A std::function, so that the lambda can call itself for the children.
    const std::function<QueryPredicateRow(const Node *)> rowOf = [&](const Node *node) {
        QueryPredicateRow row = node->view->row();
        for (const auto &child : node->children)
            row.children.append(rowOf(child.get()));
        return row;
    };
    if (!m_root)
        return QueryPredicateRow::compound(QueryPredicateRow::CompoundType::andType);
    return rowOf(m_root.get());
}

// Builds the subtree for a row. A row that cannot be shown clears ok, which is never set back to
// true, so one failure anywhere rejects the whole tree.
std::unique_ptr<QueryPredicateEditor::Node> QueryPredicateEditor::build(const QueryPredicateRow &row, bool *ok)
{
    auto node = row.isCompound() ? makeCompound() : makeSimple();
    if (!node->view->setRow(row))
        *ok = false;
    for (const QueryPredicateRow &child : row.children) {
        auto built = build(child, ok);
        built->parent = node.get();
        node->children.push_back(std::move(built));
    }
    return node;
}

bool QueryPredicateEditor::setPredicate(const QueryPredicateRow &root)
{
    bool ok = true;
    QueryPredicateRow top = root;
    // The root must be compound, so a lone simple row is wrapped in an "All" row.
    if (!top.isCompound())
        top = QueryPredicateRow::compound(QueryPredicateRow::CompoundType::andType, {root});
    auto built = build(top, &ok);
    if (!ok)
        return false;
    m_root = std::move(built);
    relayout();
    changed();
    return true;
}
