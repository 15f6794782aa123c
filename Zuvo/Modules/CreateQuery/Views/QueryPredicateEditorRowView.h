#pragma once

#include "Modules/CreateQuery/QueryPredicateEditorRowTemplate.h"
#include "Modules/CreateQuery/QueryPredicateRow.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QToolButton;

// One row of the query builder's editor. A compound row reads "All | Any | None of the
// following are true"; a simple row has the field, the operator and the value editor of
// the field's kind: a text field, a number field, a date field or a list of values. The
// buttons at its end remove the row (with those under it) and add a row.
class QueryPredicateEditorRowView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int indentation = 20;
    static constexpr int rowHeight = 27;

    // A compound row.
    explicit QueryPredicateEditorRowView(QWidget *parent = nullptr);
    // A simple row offering the fields of the templates.
    QueryPredicateEditorRowView(const QList<QueryPredicateEditorRowTemplate> *templates, QWidget *parent = nullptr);

    bool isCompound() const { return m_templates == nullptr; }
    void setDepth(int depth);
    int depth() const { return m_depth; }

    // The row's own part of the predicate (without the rows under it).
    QueryPredicateRow row() const;
    // Shows the row; false, and nothing changes, when its field is not among the templates.
    bool setRow(const QueryPredicateRow &row);

    QComboBox *compoundPopUp() const { return m_compoundPopUp; }
    QComboBox *fieldPopUp() const { return m_fieldPopUp; }
    QComboBox *operatorPopUp() const { return m_operatorPopUp; }
    QLineEdit *textField() const { return m_textField; }
    QSpinBox *numberField() const { return m_numberField; }
    QDateEdit *dateField() const { return m_dateField; }
    QComboBox *valuePopUp() const { return m_valuePopUp; }
    QToolButton *removeButton() const { return m_removeButton; }
    QToolButton *addButton() const { return m_addButton; }

    // The text a value of a list shows: its constants read as words.
    static QString valueTitle(const QString &value);

signals:
    void rowDidChange();
    void removeRequested();
    void addRequested();

private:
    void buildButtons();
    void layoutRow();
    enum class ValueKind { none, list, text, number, date };
    ValueKind valueKind(int templateIndex) const;
    // Shows the field of the template at the index, after the one at `previous` (-1: none).
    void showField(int index, int previous);
    const QueryPredicateEditorRowTemplate *currentTemplate() const;

    const QList<QueryPredicateEditorRowTemplate> *m_templates = nullptr;
    int m_depth = 0;
    int m_shownField = -1;
    QWidget *m_indent = nullptr;
    QComboBox *m_compoundPopUp = nullptr;
    QLabel *m_compoundLabel = nullptr;
    QComboBox *m_fieldPopUp = nullptr;
    QComboBox *m_operatorPopUp = nullptr;
    QStackedWidget *m_valueStack = nullptr;
    QLineEdit *m_textField = nullptr;
    QSpinBox *m_numberField = nullptr;
    QDateEdit *m_dateField = nullptr;
    QComboBox *m_valuePopUp = nullptr;
    QToolButton *m_removeButton = nullptr;
    QToolButton *m_addButton = nullptr;
};
