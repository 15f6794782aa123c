#pragma once

#include "Accounts/AccountType.h"
#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"
#include "Modules/CustomFieldInput/CustomFieldInputSite.h"

#include <QPointer>

#include <functional>

class Account;

// The editor of one field of one issue. It works out from the field's metadata how the
// field is edited (CustomFieldInputMetadata); while the user types it filters the field's
// options, or the suggestions it has, into the pick list, or asks the server for
// suggestions; a pick or a confirmed value is checked against the mode and reported to
// the owner in the form the field's request body takes. It owns its view controller and
// its pick list, and deletes the view controller when it goes.
class CustomFieldInputPresenter final : public CustomFieldInputPresenterProtocol,
                                        public CustomFieldInputInteractorOutputProtocol
{
public:
    // An editor of a field that has no metadata: shown only.
    CustomFieldInputPresenter(QString title, QString value);
    // The editor of a field of the issue, or the reason none can be made for it.
    static DataKitResult<std::shared_ptr<CustomFieldInputPresenter>> make(
        CustomField *customField, Issue *issue, const CustomFieldInputSite &site);
    static DataKitResult<std::shared_ptr<CustomFieldInputPresenter>> make(
        CustomField *customField, Issue *issue, const Account *account)
    {
        return make(customField, issue, CustomFieldInputSite::of(account));
    }
    ~CustomFieldInputPresenter() override;

    void setViewController(CustomFieldInputViewControllerProtocol *viewController, QObject *object);
    CustomFieldInputViewControllerProtocol *viewController() const override;
    QObject *viewControllerObject() const override { return m_viewControllerObject; }
    void setInteractor(std::shared_ptr<CustomFieldInputInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    const std::shared_ptr<CustomFieldInputInteractorInputProtocol> &interactor() const { return m_interactor; }
    void setWireframe(std::shared_ptr<CustomFieldInputWireframeProtocol> wireframe) { m_wireframe = std::move(wireframe); }
    void setListPresenter(std::shared_ptr<ListPresenterProtocol> listPresenter)
    {
        m_listPresenter = std::move(listPresenter);
    }
    // Makes the pick list when it is first asked for: most editors never show one, and an
    // issue's details hold dozens of editors.
    void setListPresenterMaker(std::function<std::shared_ptr<ListPresenterProtocol>()> make)
    {
        m_makeListPresenter = std::move(make);
    }
    ListPresenterProtocol *listPresenter() const override;
    std::shared_ptr<CustomFieldInputPresenterDelegate> delegate() const override { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<CustomFieldInputPresenterDelegate> delegate) override
    {
        m_delegate = std::move(delegate);
    }

    const Mode &mode() const override { return m_mode; }
    CustomField *customField() const override { return m_customField; }
    const std::optional<IssueField> &issueField() const override { return m_issueField; }
    const QString &title() const override { return m_title; }
    const QVariant &value() const override { return m_value; }
    const InputMode &inputMode() const override { return m_inputMode; }
    const Style &style() const override { return m_style; }
    void setStyle(const Style &style) override { m_style = style; }
    std::optional<AccountType> accountType() const { return m_accountType; }
    // Every suggestion row received so far, in the order received.
    const std::optional<QList<ListItem>> &autoCompleteListItems() const { return m_autoCompleteListItems; }
    const QStringList &validatedSelectedValues() const { return m_validatedSelectedValues; }
    const QString &lastAutoCompleteSearch() const { return m_lastAutoCompleteSearch; }

    QString titleText() const override;
    void viewDidLoad() override;
    void tokensDidChange(const QStringList &tokens) override;
    void valueDidChange(const QVariant &value) override;
    void valueDidChangeIfNeeded(const QVariant &value) override;
    QVariantList validatedTokens(const QVariantList &tokens) override;

    // The query that goes with a suggestion request for the typed text.
    std::optional<QString> autoCompleteSearchText(const std::optional<QString> &text) const;
    // The field's current value in the delegate's issue ("" when it has none).
    QVariant issueValue() const;
    // The tokens the field shows become the accepted ones.
    void storeValidatedSelection();

    void fetchAutocompleteDidSucceed(const QList<ListItem> &items, const IssueField &issueField) override;
    void fetchAutocompleteDidFail(const ZuvoDataKitError &error, const IssueField &issueField) override;
    void didSelect(const Listable &item, const IssueField &issueField) override;
    void searchTextDidChange(const QString &text, const IssueField &issueField) override;

private:
    CustomFieldInputPresenter() = default;

    std::optional<AccountType> currentAccountType() const;
    void show(const QList<ListItem> &items);
    void report(const QVariant &value);
    void showError(const QString &message);
    void hideSuggestions();
    // The new tokens of a token change, and the text to search for (the last of them,
    // lowercased).
    std::optional<QString> searchTextOfTokens(const QStringList &tokens);
    void filterOptions(const std::optional<QString> &search);
    void requestSuggestions(const std::optional<QString> &search);
    void filterSuggestions(const std::optional<QString> &search);
    // The token list with the text last searched for replaced by the picked name.
    std::optional<QStringList> tokensWithPick(const QString &name);
    // The cached suggestion for a token: the row named so first, else the first row whose
    // name holds it.
    const ListItem *suggestionFor(const QString &token) const;
    QVariant userIdentifiers(const QStringList &tokens) const;
    // The parts of the value the editor was made with.
    QStringList initialParts() const;

    QPointer<QObject> m_viewControllerObject;
    CustomFieldInputViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<CustomFieldInputInteractorInputProtocol> m_interactor;
    std::shared_ptr<CustomFieldInputWireframeProtocol> m_wireframe;
    mutable std::shared_ptr<ListPresenterProtocol> m_listPresenter;
    mutable std::function<std::shared_ptr<ListPresenterProtocol>()> m_makeListPresenter;
    std::weak_ptr<CustomFieldInputPresenterDelegate> m_delegate;
    Mode m_mode = Mode::notEditable();
    CustomField *m_customField = nullptr;
    std::optional<IssueField> m_issueField;
    QString m_title;
    QVariant m_value;
    std::optional<QList<ListItem>> m_autoCompleteListItems;
    InputMode m_inputMode = InputMode::tokenField();
    Style m_style = Style::topLabel(Style::LabelColor::textSecondary, 13, false);
    QStringList m_validatedSelectedValues;
    QString m_lastAutoCompleteSearch;
    std::optional<AccountType> m_accountType;
};
