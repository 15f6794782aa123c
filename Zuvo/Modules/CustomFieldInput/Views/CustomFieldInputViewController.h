#pragma once

#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"
#include "UI/SuggestionTokenFieldDelegate.h"
#include "UI/TokenFieldDelegate.h"

#include <QWidget>

#include <memory>

class CustomFieldInputView;
class DeletableDatePicker;
class SuggestionTokenField;

// The view part of a field editor: its view's title, token field and date picker, tied to
// the presenter. Typing goes to the presenter as token changes (the pick list shows in the
// suggestion window under the field); Down opens the list and moves in it; Return picks the
// list's row, or without a list reports the value; the date picker reports when it is
// emptied, left or confirmed. It applies the style, the input mode and the editable state
// the presenter chooses, and reads and writes the value.
class CustomFieldInputViewController final : public QWidget,
                                             public CustomFieldInputViewControllerProtocol,
                                             public TokenFieldDelegate,
                                             public SuggestionTokenFieldDelegate
{
    Q_OBJECT

public:
    explicit CustomFieldInputViewController(QWidget *parent = nullptr);
    ~CustomFieldInputViewController() override;

    // The presenter owns the module; the view controller holds it weakly.
    void setPresenter(const std::weak_ptr<CustomFieldInputPresenterProtocol> &presenter)
    {
        m_presenter = presenter;
    }
    std::shared_ptr<CustomFieldInputPresenterProtocol> presenter() const { return m_presenter.lock(); }

    CustomFieldInputView *rootView() const { return m_view; }
    SuggestionTokenField *tokenField() const;
    // Null until the editor first edits a date.
    DeletableDatePicker *datePicker() const;
    // Loads once: the presenter sets the editor up, the title and the value are shown (also
    // when first shown, and before the value is read).
    void loadViewIfNeeded();

    QVariant currentValue() override;
    bool revalidateTokenFieldValue() override;
    void addToken(const QString &token) override;
    void setTokenFieldText(const QString &text) override;
    void setSuggestionsEnabled(bool enabled) override;
    void setEditable(bool editable) override;
    bool isEditable() const { return m_editable; }
    void updateSuggestionWindowFrame() override;
    void hideSuggestions() override;
    void setInputMode(const CustomFieldInputInputMode &inputMode) override;
    void applyStyle(const CustomFieldInputStyle &style) override;
    void handle(const ZuvoDataKitError &error) override;

    QStringList tokenFieldShouldAddTokens(TokenField *tokenField, const QStringList &tokens, int index) override;
    QWidget *suggestionsViewController() override;
    void tokenFieldWillShowSuggestions(SuggestionTokenField *tokenField) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyTokenStyle();
    void applyIdentifiers();
    // The tokens without repeats, as the presenter takes them, written back.
    QStringList validated(const QStringList &tokens);
    void writeTokens(const QStringList &tokens);
    void revalidateOnEditingEnd();
    void datePickerDidChange();
    void textDidChange();
    void returnPressed();

    std::weak_ptr<CustomFieldInputPresenterProtocol> m_presenter;
    CustomFieldInputView *m_view;
    bool m_loaded = false;
    bool m_editable = true;
};
