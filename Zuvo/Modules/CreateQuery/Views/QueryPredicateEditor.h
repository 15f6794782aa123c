#pragma once

#include "Modules/CreateQuery/QueryPredicateEditorRowTemplate.h"
#include "Modules/CreateQuery/QueryPredicateRow.h"

#include <QWidget>

#include <memory>

class QVBoxLayout;
class QueryPredicateEditorRowView;

// The query builder's editor of rows: compound rows (all, any or none of the rows under
// them) and simple rows (a field, an operator and a value), nested one step further right
// under their compound row. The first row is the compound row that holds every other.
// A simple row's + adds a simple row after it; a compound row's + adds one as its last row;
// − removes a row with those under it. Every change is reported once.
class QueryPredicateEditor final : public QWidget
{
    Q_OBJECT

public:
    explicit QueryPredicateEditor(QWidget *parent = nullptr);
    ~QueryPredicateEditor() override;

    void setRowTemplates(QList<QueryPredicateEditorRowTemplate> templates);
    const QList<QueryPredicateEditorRowTemplate> &rowTemplates() const { return m_templates; }

    // With no rows: the compound row with one simple row under it; else a simple row at
    // the end of the first compound row.
    void addRow();
    // A compound row with one simple row under it, as the last row of the given row
    // (a compound row; the first row when it is not one).
    void addCompoundRow(int parentRow = 0);
    // The rows in the order they are shown.
    QList<QueryPredicateEditorRowView *> rowViews() const;
    int numberOfRows() const;
    // The row and those under it go.
    void removeRow(int row);

    // The rows as a tree, under one compound row (an empty one without rows).
    QueryPredicateRow predicate() const;
    // Shows the tree's rows; false, leaving the rows as they were, when a field or value
    // of the tree is not offered.
    bool setPredicate(const QueryPredicateRow &root);

signals:
    void predicateDidChange();

private:
    struct Node;
    Node *nodeAt(int row) const;
    std::unique_ptr<Node> makeSimple();
    std::unique_ptr<Node> makeCompound();
    std::unique_ptr<Node> build(const QueryPredicateRow &row, bool *ok);
    void wire(Node *node);
    void relayout();
    void changed();

    QList<QueryPredicateEditorRowTemplate> m_templates;
    std::unique_ptr<Node> m_root;
    QVBoxLayout *m_layout;
};
