#pragma once

#include "Modules/CustomFieldInput/CustomFieldInputStyle.h"
#include "UI/RootView.h"

#include <QWidget>

class DeletableDatePickerView;
class QLabel;
class SuggestionTokenFieldView;

// One row of a form that edits a field: the title, the value (a token field with its
// suggestion button, or a date picker that can be emptied) and a thin line under the
// value. The title stands above the value, left of it, or not at all (the token field
// then shows it as its placeholder).
class CustomFieldInputView final : public QWidget, public RootView
{
    Q_OBJECT

public:
    static constexpr int topLabelSpacing = 5;
    static constexpr int leftLabelSpacing = 10;
    static constexpr int leftLabelTop = 2;
    static constexpr int underlineSpacing = 3;

    explicit CustomFieldInputView(QWidget *parent = nullptr);
    ~CustomFieldInputView() override;

    QLabel *titleTextField() const { return m_titleTextField; }
    SuggestionTokenFieldView *valueTokenField() const { return m_valueTokenField; }
    // None until the editor first edits a date.
    DeletableDatePickerView *datePickerView() const { return m_datePickerView; }
    DeletableDatePickerView *makeDatePickerView();
    QWidget *underlineView() const { return m_underlineView; }

    // Lays the title, the value and the line out for the style's case.
    void layout(const CustomFieldInputStyle &style);
    CustomFieldInputStyle::Kind layoutKind() const { return m_layoutKind; }

    void setupConstraints(QObject *viewController) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyPalette();

    QLabel *m_titleTextField;
    SuggestionTokenFieldView *m_valueTokenField;
    DeletableDatePickerView *m_datePickerView = nullptr;
    QWidget *m_underlineView;
    CustomFieldInputStyle::Kind m_layoutKind = CustomFieldInputStyle::Kind::topLabel;
};
