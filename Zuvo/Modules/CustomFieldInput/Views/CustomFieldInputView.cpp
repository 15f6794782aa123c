/*
 * Arranges a field's title, value and underline in a grid that is rebuilt for each style. The
 * token field and the optional date picker share one cell, so switching between them does not move
 * the rest. The date picker is made on demand and enters the grid only when layout() runs, so it
 * has to be made before that call. The underline's colour is worked out from the view's palette
 * and renewed when that changes.
 */
#include "Modules/CustomFieldInput/Views/CustomFieldInputView.h"

#include "Services/LogCategories.h"
#include "UI/Appearance.h"
#include "UI/DeletableDatePickerView.h"
#include "UI/SuggestionTokenFieldView.h"
#include "UI/TokenField.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

CustomFieldInputView::CustomFieldInputView(QWidget *parent)
    : QWidget(parent)
    , m_titleTextField(new QLabel(this))
    , m_valueTokenField(new SuggestionTokenFieldView(this))
    , m_underlineView(new QWidget(this))
{
    setObjectName(u"CustomFieldInputView"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_titleTextField->setFont(Appearance::font(Appearance::FontFace::regular, 13));
    m_titleTextField->setWordWrap(true);
    // Titles are shown literally; a QLabel left to itself would render text that looks like
    // markup.
    m_titleTextField->setTextFormat(Qt::PlainText);
    m_titleTextField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_underlineView->setObjectName(u"CustomFieldInputView.underlineView"_s);
    m_underlineView->setFixedHeight(1);
    // The line is nothing but its filled background, which is why applyPalette() sets the Window
    // colour.
    m_underlineView->setAutoFillBackground(true);

    applyPalette();
    new QGridLayout(this);
}

CustomFieldInputView::~CustomFieldInputView()
{
    traceDeinit("CustomFieldInputView");
}

void CustomFieldInputView::setupConstraints(QObject *)
{
    layout(CustomFieldInputStyle::topLabel(CustomFieldInputStyle::LabelColor::textSecondary, 13, false));
}

DeletableDatePickerView *CustomFieldInputView::makeDatePickerView()
{
    // Later calls return the same picker, so its state survives a change of style.
    if (!m_datePickerView) {
        m_datePickerView = new DeletableDatePickerView(this);
        m_datePickerView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    return m_datePickerView;
}

void CustomFieldInputView::layout(const CustomFieldInputStyle &style)
{
    using Kind = CustomFieldInputStyle::Kind;
    m_layoutKind = style.kind;
    // The layout is made anew: its cells are the style's.
    delete QWidget::layout();
    // A widget that still has a layout refuses another, so the old one goes first. Deleting it
    // leaves the child widgets alive, and they are placed again below.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    const auto addValue = [this, grid](int row, int column) {
        grid->addWidget(m_valueTokenField, row, column);
        if (m_datePickerView)
            grid->addWidget(m_datePickerView, row, column);
    };
    switch (style.kind) {
    case Kind::topLabel:
        m_titleTextField->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Clears the top margin that an earlier leftLabel layout may have set.
        m_titleTextField->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(m_titleTextField, 0, 0);
        // Rows 1 and 3 hold no widget; their minimum heights make the gaps around the value.
        grid->setRowMinimumHeight(1, topLabelSpacing);
        addValue(2, 0);
        grid->setRowMinimumHeight(3, underlineSpacing);
        grid->addWidget(m_underlineView, 4, 0);
        break;
    case Kind::leftLabel:
        m_titleTextField->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Level with the text of the value's first line, which sits inside its field.
        m_titleTextField->setContentsMargins(0, leftLabelTop + TokenField::firstLineTextTop(), 0, 0);
        // The title spans rows 0 and 1, so it starts at the top of the grid while the value starts
        // leftLabelTop lower; the title's own margin makes up that difference.
        grid->addWidget(m_titleTextField, 0, 0, 2, 1, Qt::AlignTop | Qt::AlignLeft);
        grid->setColumnMinimumWidth(1, leftLabelSpacing);
        grid->setRowMinimumHeight(0, leftLabelTop);
        addValue(1, 2);
        grid->setRowMinimumHeight(2, underlineSpacing);
        // The line starts under the value, not under the title.
        grid->addWidget(m_underlineView, 3, 2);
        // Spare width goes to the value and its underline, and the title keeps its own.
        grid->setColumnStretch(2, 1);
        break;
    case Kind::placeholder:
        addValue(0, 0);
        grid->addWidget(m_underlineView, 1, 0);
        break;
    }
    // The placeholder style leaves the title out of the grid, so it must be hidden or it would
    // stay where it last was, over the value.
    m_titleTextField->setVisible(style.kind != Kind::placeholder);
}

void CustomFieldInputView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Setting the underline's palette changes only that child, so this does not trigger itself
    // again.
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
}

void CustomFieldInputView::applyPalette()
{
    QPalette line = m_underlineView->palette();
    QColor colour = Appearance::color(Appearance::Color::border, palette());
    colour.setAlphaF(0.7f);
    line.setColor(QPalette::Window, colour);
    m_underlineView->setPalette(line);
}
