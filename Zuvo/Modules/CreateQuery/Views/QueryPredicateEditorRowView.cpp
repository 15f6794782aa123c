/*
 * Shows one row of the predicate and converts between its controls and a QueryPredicateRow.
 * Whether a template list was given decides for good if the row is simple or compound. In a simple
 * row the chosen field drives the rest: showField() refills the operators and brings up the
 * matching value editor, row() reads the controls back, and setRow() checks a row fully before
 * showing it. Combo boxes carry the real keys, operators and values as item data, with the
 * translated words only as titles. Edits and button clicks leave as signals, so the row knows
 * nothing of its neighbours.
 */
#include "Modules/CreateQuery/Views/QueryPredicateEditorRowView.h"

#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeZone>
#include <QToolButton>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using Op = QueryProperty::Operator;
using Type = QueryPredicateRow::CompoundType;

// The zero point for date values, which are seconds from 2001-01-01 00:00 UTC. 86400 therefore
// means 2001-01-02 00:00 UTC.
const QDateTime &referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return date;
}

QString operatorTitle(Op op)
{
    using DataKitStrings::localized;
    switch (op) {
    case Op::equalTo:
        //% "is"
        return localized(QT_TRID_NOOP("QueryPredicateEditor_operator_equalTo"), "is");
    case Op::notEqualTo:
        //% "is not"
        return localized(QT_TRID_NOOP("QueryPredicateEditor_operator_notEqualTo"), "is not");
    case Op::greaterThan:
        //% "is greater than"
        return localized(QT_TRID_NOOP("QueryPredicateEditor_operator_greaterThan"), "is greater than");
    case Op::greaterThanOrEqualTo:
        //% "is greater than or equal to"
        return localized(QT_TRID_NOOP("QueryPredicateEditor_operator_greaterThanOrEqualTo"),
            "is greater than or equal to");
    case Op::lessThan:
        //% "is less than"
        return localized(QT_TRID_NOOP("QueryPredicateEditor_operator_lessThan"), "is less than");
    case Op::lessThanOrEqualTo:
        //% "is less than or equal to"
        return localized(QT_TRID_NOOP("QueryPredicateEditor_operator_lessThanOrEqualTo"), "is less than or equal to");
    case Op::contains:
        //% "contains"
        return localized(QT_TRID_NOOP("QueryPredicateEditor_operator_contains"), "contains");
    }
    // Reached only for a value outside the enumeration, which gets an empty title.
    return {};
}

QToolButton *roundButton(const QString &text, const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setAutoRaise(false);
    // The side follows the font: a height of 15 gives the minimum of 20, a height of 22 gives 26.
    const int side = std::max(20, button->fontMetrics().height() + 4);
    button->setFixedSize(side, side);
    // Reachable by the Tab key, but a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

// Leaves m_templates null, which is what makes isCompound() true. The field, operator and value
// controls also stay null in such a row, so their accessors return null.
QueryPredicateEditorRowView::QueryPredicateEditorRowView(QWidget *parent) : QWidget(parent)
{
    using DataKitStrings::localized;
    setObjectName(u"CreateQuery.compoundRow"_s);
    m_compoundPopUp = new QComboBox(this);
    m_compoundPopUp->setObjectName(u"CreateQuery.compoundPopUp"_s);
    //% "All"
    m_compoundPopUp->addItem(localized(QT_TRID_NOOP("QueryPredicateEditor_compound_all"), "All"), int(Type::andType));
    //% "Any"
    m_compoundPopUp->addItem(localized(QT_TRID_NOOP("QueryPredicateEditor_compound_any"), "Any"), int(Type::orType));
    //% "None"
    m_compoundPopUp->addItem(localized(QT_TRID_NOOP("QueryPredicateEditor_compound_none"), "None"), int(Type::notType));
    m_compoundLabel = new QLabel(this);
    //% "of the following are true"
    m_compoundLabel->setText(localized(QT_TRID_NOOP("QueryPredicateEditor_compound_title"), "of the following are true"));
    // Connected after the items are in, because adding the first one already moves the current
    // index from -1 to 0.
    connect(m_compoundPopUp, &QComboBox::currentIndexChanged, this, &QueryPredicateEditorRowView::rowDidChange);
    buildButtons();
    layoutRow();
}

// Keeps the pointer to the list without copying it, so the list must outlive the row. The field
// box is filled in list order, and a box index is used directly as a template index, so the list
// must not change while the row exists.
QueryPredicateEditorRowView::QueryPredicateEditorRowView(
    const QList<QueryPredicateEditorRowTemplate> *templates, QWidget *parent)
    : QWidget(parent), m_templates(templates)
{
    using DataKitStrings::localized;
    setObjectName(u"CreateQuery.simpleRow"_s);
    m_fieldPopUp = new QComboBox(this);
    m_fieldPopUp->setObjectName(u"CreateQuery.fieldPopUp"_s);
    //% "Field"
    m_fieldPopUp->setAccessibleName(localized(QT_TRID_NOOP("QueryPredicateEditor_field"), "Field"));
    m_fieldPopUp->setMaxVisibleItems(20);
    for (const QueryPredicateEditorRowTemplate &t : *templates)
        m_fieldPopUp->addItem(t.title(), t.key());
    m_operatorPopUp = new QComboBox(this);
    m_operatorPopUp->setObjectName(u"CreateQuery.operatorPopUp"_s);
    //% "Operator"
    m_operatorPopUp->setAccessibleName(localized(QT_TRID_NOOP("QueryPredicateEditor_operator"), "Operator"));

    //% "Value"
    const QString valueName = localized(QT_TRID_NOOP("QueryPredicateEditor_value"), "Value");
    m_valueStack = new QStackedWidget(this);
    m_textField = new QLineEdit(m_valueStack);
    m_textField->setObjectName(u"CreateQuery.textField"_s);
    m_textField->setAccessibleName(valueName);
    m_numberField = new QSpinBox(m_valueStack);
    m_numberField->setObjectName(u"CreateQuery.numberField"_s);
    m_numberField->setAccessibleName(valueName);
    // A spin box otherwise accepts only 0 to 99.
    m_numberField->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_dateField = new QDateEdit(m_valueStack);
    m_dateField->setObjectName(u"CreateQuery.dateField"_s);
    m_dateField->setAccessibleName(valueName);
    m_dateField->setCalendarPopup(true);
    m_dateField->setDate(QDate::currentDate());
    m_valuePopUp = new QComboBox(m_valueStack);
    m_valuePopUp->setObjectName(u"CreateQuery.valuePopUp"_s);
    m_valuePopUp->setAccessibleName(valueName);
    m_valuePopUp->setMaxVisibleItems(20);
    m_valuePopUp->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // All four editors exist from the start and the stack shows one at a time, so a field change
    // only switches pages and what the hidden ones hold is not lost.
    for (QWidget *editor : {static_cast<QWidget *>(m_textField), static_cast<QWidget *>(m_numberField),
             static_cast<QWidget *>(m_dateField), static_cast<QWidget *>(m_valuePopUp)})
        m_valueStack->addWidget(editor);

    // The signal carries only the new index; m_shownField still holds the old one, which
    // showField() needs to decide whether the typed value stays. The refilling is silent, so the
    // change is announced once, when the row is consistent again.
    connect(m_fieldPopUp, &QComboBox::currentIndexChanged, this, [this](int index) {
        showField(index, m_shownField);
        emit rowDidChange();
    });
    connect(m_operatorPopUp, &QComboBox::currentIndexChanged, this, &QueryPredicateEditorRowView::rowDidChange);
    connect(m_textField, &QLineEdit::textChanged, this, &QueryPredicateEditorRowView::rowDidChange);
    connect(m_numberField, &QSpinBox::valueChanged, this, &QueryPredicateEditorRowView::rowDidChange);
    connect(m_dateField, &QDateEdit::dateChanged, this, &QueryPredicateEditorRowView::rowDidChange);
    connect(m_valuePopUp, &QComboBox::currentIndexChanged, this, &QueryPredicateEditorRowView::rowDidChange);
    buildButtons();
    layoutRow();
    // The first field became current before the handler was connected, so its operators and editor
    // are set up by hand. With an empty template list this does nothing.
    showField(0, -1);
}

void QueryPredicateEditorRowView::buildButtons()
{
    using DataKitStrings::localized;
    //% "Remove this row"
    m_removeButton = roundButton(u"\u2212"_s, u"CreateQuery.removeRowButton"_s,
        localized(QT_TRID_NOOP("QueryPredicateEditor_remove_row"), "Remove this row"), this);
    //% "Add a row"
    m_addButton = roundButton(u"+"_s, u"CreateQuery.addRowButton"_s,
        localized(QT_TRID_NOOP("QueryPredicateEditor_add_row"), "Add a row"), this);
    connect(m_removeButton, &QToolButton::clicked, this, &QueryPredicateEditorRowView::removeRequested);
    connect(m_addButton, &QToolButton::clicked, this, &QueryPredicateEditorRowView::addRequested);
}

// Needs the row's controls and both buttons to exist already, so it runs last among the building
// steps. In a compound row a stretch pushes the buttons to the right edge; in a simple row the
// value editor takes the spare width instead.
void QueryPredicateEditorRowView::layoutRow()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 4, 1);
    layout->setSpacing(6);
    // An empty widget whose width is the indentation; setDepth() changes it later without touching
    // the layout.
    m_indent = new QWidget(this);
    m_indent->setFixedWidth(0);
    layout->addWidget(m_indent);
    if (isCompound()) {
        layout->addWidget(m_compoundPopUp);
        layout->addWidget(m_compoundLabel);
    } else {
        layout->addWidget(m_fieldPopUp);
        layout->addWidget(m_operatorPopUp);
        layout->addWidget(m_valueStack, 1);
    }
    layout->addStretch(isCompound() ? 1 : 0);
    layout->addWidget(m_removeButton);
    layout->addWidget(m_addButton);
    // As high as its controls, which a larger font makes higher.
    setFixedHeight(std::max(rowHeight, layout->sizeHint().height()));
}

// The root has depth 0 and no indentation; a row at depth 2 starts 40 pixels further right.
void QueryPredicateEditorRowView::setDepth(int depth)
{
    m_depth = depth;
    m_indent->setFixedWidth(depth * indentation);
}

// Null for a compound row, and for a simple one whose field box is empty and so has index -1.
const QueryPredicateEditorRowTemplate *QueryPredicateEditorRowView::currentTemplate() const
{
    if (isCompound())
        return nullptr;
    const int index = m_fieldPopUp->currentIndex();
    return index >= 0 && index < m_templates->size() ? &m_templates->at(index) : nullptr;
}

// Affects the display only: the item data keeps the constant, and that is what row() returns.
// Other values are shown as they are.
QString QueryPredicateEditorRowView::valueTitle(const QString &value)
{
    using DataKitStrings::localized;
    if (value == u"EMPTY"_s)
        //% "Empty"
        return localized(QT_TRID_NOOP("QueryPredicateEditor_value_empty"), "Empty");
    if (value == u"YES"_s)
        //% "Yes"
        return localized(QT_TRID_NOOP("QueryPredicateEditor_value_yes"), "Yes");
    if (value == u"NO"_s)
        //% "No"
        return localized(QT_TRID_NOOP("QueryPredicateEditor_value_no"), "No");
    return value;
}

// An index outside the list, such as the -1 that stands for no previous field, gives none. That
// never equals the kind of a real field, so no old value is carried over from it.
QueryPredicateEditorRowView::ValueKind QueryPredicateEditorRowView::valueKind(int index) const
{
    if (index < 0 || index >= m_templates->size())
        return ValueKind::none;
    const QueryPredicateEditorRowTemplate &t = m_templates->at(index);
    if (!t.hasTypedInput())
        return ValueKind::list;
    // attributeType() is dereferenced only after hasTypedInput() has said that the field takes
    // typed input; row() and setRow() keep the same order.
    switch (*t.attributeType()) {
    case AttributeType::Int64:
        return ValueKind::number;
    case AttributeType::Date:
        return ValueKind::date;
    default:
        return ValueKind::text;
    }
}

// Moving from one number field to another keeps a typed 42, while moving from a number to a date
// field loads the preset date or today. A list is always refilled, as its values belong to the
// field.
void QueryPredicateEditorRowView::showField(int index, int previous)
{
    if (index < 0 || index >= m_templates->size())
        return;
    const QueryPredicateEditorRowTemplate &t = m_templates->at(index);
    const ValueKind kind = valueKind(index);
    // What was typed stays when the new field takes the same kind of value; otherwise the
    // field's preset (or nothing) fills the value.
    const bool keepsValue = kind != ValueKind::list && kind == valueKind(previous);
    // Stored after the comparison above, ready to be the previous field of the next change.
    m_shownField = index;
    // Clearing and refilling would otherwise emit rowDidChange while the row is half updated. The
    // operator falls back to the first one the new field offers.
    const QSignalBlocker blockOperators(m_operatorPopUp);
    m_operatorPopUp->clear();
    for (Op op : t.operators())
        m_operatorPopUp->addItem(operatorTitle(op), int(op));
    const QString preset = t.value().value_or(QString());
    switch (kind) {
    case ValueKind::none:
        return;
    case ValueKind::list: {
        // Silenced for the same reason as the operators. The first value added becomes the current
        // one.
        const QSignalBlocker blockValues(m_valuePopUp);
        m_valuePopUp->clear();
        for (const QString &v : t.values())
            m_valuePopUp->addItem(valueTitle(v), v);
        m_valueStack->setCurrentWidget(m_valuePopUp);
        return;
    }
    case ValueKind::number:
        if (!keepsValue) {
            const QSignalBlocker blockNumber(m_numberField);
            bool isNumber = false;
            // A missing or non-numeric preset gives 0. Numbers beyond the range of int are held at
            // its limits before the cast, so 3000000000 becomes 2147483647.
            const qint64 number = preset.toLongLong(&isNumber);
            m_numberField->setValue(
                isNumber ? int(std::clamp<qint64>(number, m_numberField->minimum(), m_numberField->maximum())) : 0);
        }
        m_valueStack->setCurrentWidget(m_numberField);
        return;
    case ValueKind::date:
        if (!keepsValue) {
            const QSignalBlocker blockDate(m_dateField);
            // A preset is read as an ISO date such as 2024-05-01; an empty or unreadable one gives
            // today.
            const QDate date = QDate::fromString(preset, Qt::ISODate);
            m_dateField->setDate(date.isValid() ? date : QDate::currentDate());
        }
        m_valueStack->setCurrentWidget(m_dateField);
        return;
    case ValueKind::text:
        if (!keepsValue) {
            const QSignalBlocker blockText(m_textField);
            m_textField->setText(preset);
        }
        m_valueStack->setCurrentWidget(m_textField);
        return;
    }
}

// A compound row returns its type with no children, which the editor adds from its tree.
QueryPredicateRow QueryPredicateEditorRowView::row() const
{
    if (isCompound())
        return QueryPredicateRow::compound(Type(m_compoundPopUp->currentData().toInt()));
    const QueryPredicateEditorRowTemplate *t = currentTemplate();
    // With no field to choose from, the row stands as an empty "All" row.
    if (!t)
        return QueryPredicateRow::compound(Type::andType);
    const auto op = Op(m_operatorPopUp->currentData().toInt());
    QueryPredicateRow::Value value;
    // Picks the value's type by the same rules that setRow() checks, so a row read here can be
    // shown again.
    if (!t->hasTypedInput()) {
        value = m_valuePopUp->currentData().toString();
    } else if (*t->attributeType() == AttributeType::Int64) {
        value = qint64(m_numberField->value());
    } else if (*t->attributeType() == AttributeType::Date) {
        // The start of the chosen day, where the user is.
        const QDateTime start = m_dateField->date().startOfDay();
        // Two hours ahead of UTC, choosing 2001-01-02 means 2001-01-01 22:00 UTC, which is stored
        // as 79200 seconds.
        value = QueryPredicateRow::Date{referenceDate().msecsTo(start) / 1000.0};
    } else {
        value = m_textField->text();
    }
    return QueryPredicateRow::simple(t->key(), op, value);
}

// All the checks come before the first change to a control, so a refused row leaves the display as
// it was. It refuses a row of the other sort, an unknown field, an operator the field lacks, and a
// value that is not in the list or has the wrong type.
bool QueryPredicateEditorRowView::setRow(const QueryPredicateRow &row)
{
    if (isCompound()) {
        if (!row.isCompound())
            return false;
        // Looked up by the stored type, so the order of the items in the box does not matter.
        m_compoundPopUp->setCurrentIndex(m_compoundPopUp->findData(int(row.compoundType)));
        return true;
    }
    const int field = m_fieldPopUp->findData(row.key);
    if (row.isCompound() || field < 0)
        return false;
    const QueryPredicateEditorRowTemplate &t = m_templates->at(field);
    // This position also serves as the index in the operator box, because showField() fills the
    // box in the same order.
    const int op = t.operators().indexOf(row.op);
    if (op < 0)
        return false;
    if (!t.hasTypedInput()) {
        const auto *text = std::get_if<QString>(&row.value);
        if (!text || !t.values().contains(*text))
            return false;
    } else {
        const AttributeType kind = *t.attributeType();
        // Int64 needs a qint64, Date needs a Date, and any other attribute type needs a string;
        // nothing is converted.
        const bool fits = kind == AttributeType::Int64 ? std::holds_alternative<qint64>(row.value)
            : kind == AttributeType::Date              ? std::holds_alternative<QueryPredicateRow::Date>(row.value)
                                                       : std::holds_alternative<QString>(row.value);
        if (!fits)
            return false;
    }
    {
        // Without the blocker the field's handler would run showField() with the old field and
        // announce a change before the operator and value are in place.
        const QSignalBlocker block(m_fieldPopUp);
        m_fieldPopUp->setCurrentIndex(field);
    }
    // Passing -1 drops whatever was typed before. It must come before the operator and value are
    // set, since it refills their controls.
    showField(field, -1);
    m_operatorPopUp->setCurrentIndex(op);
    if (const auto *text = std::get_if<QString>(&row.value)) {
        if (t.hasTypedInput())
            m_textField->setText(*text);
        else
            m_valuePopUp->setCurrentIndex(m_valuePopUp->findData(*text));
    } else if (const auto *number = std::get_if<qint64>(&row.value)) {
        m_numberField->setValue(int(std::clamp<qint64>(*number, m_numberField->minimum(), m_numberField->maximum())));
    } else {
        // Only a Date can be left here, as the checks above let through strings, numbers and dates
        // alone; std::get would throw on anything else.
        const auto &date = std::get<QueryPredicateRow::Date>(row.value);
        // The reverse of row(): 79200 seconds is 22:00 UTC on 2001-01-01, which two hours ahead of
        // UTC is 2001-01-02. Only the day is kept, so a moment later in the day reads back as that
        // day's start.
        m_dateField->setDate(referenceDate().addMSecs(qint64(date.seconds * 1000)).toLocalTime().date());
    }
    return true;
}
