#pragma once

// The seams between the parts of a field editor: the editor of one field of one issue (a
// title and a token field or a date picker, with a pick list for options and server
// suggestions). Its owner (the issue detail, the create-issue form, the new-issue row)
// keeps the presenter and hears of edits through CustomFieldInputPresenterDelegate.

#include "Conversion/IssueField.h"
#include "Modules/CustomFieldInput/CustomFieldInputInputMode.h"
#include "Modules/CustomFieldInput/CustomFieldInputMode.h"
#include "Modules/CustomFieldInput/CustomFieldInputStyle.h"
#include "Modules/List/ListItem.h"
#include "Modules/List/ListProtocols.h"
#include "Services/ErrorHandler.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

class CustomField;
class CustomFieldInputPresenterProtocol;
class Issue;
class JiraAPIClientProtocol;

// The owner of a field editor.
class CustomFieldInputPresenterDelegate
{
public:
    virtual ~CustomFieldInputPresenterDelegate() = default;

    // The issue whose field is edited; the editor reads the field's current value from it.
    virtual Issue *editedIssue() = 0;
    // The user typed in the editor.
    virtual void customFieldInputDidBeginEditing(CustomField *customField) = 0;
    // A checked value in the form the field's request body takes (see CustomFieldInputValue;
    // a cleared field is CustomFieldInputValue::cleared()).
    virtual void customFieldInputDidChangeValue(CustomField *customField, const QVariant &value,
        const IssueField &issueField, CustomFieldInputPresenterProtocol *presenter)
        = 0;
};

// The editor's view controller, as its presenter sees it.
class CustomFieldInputViewControllerProtocol : public ErrorHandler
{
public:
    // The value being edited: the token list, or for a date the date picker's date
    // (CustomFieldInputValue::emptyDate() when it is empty).
    virtual QVariant currentValue() = 0;
    // The tokens without repeats, checked by the presenter; false when none is left.
    virtual bool revalidateTokenFieldValue() = 0;
    virtual void addToken(const QString &token) = 0;
    // The field's text becomes this (tokens split at its commas).
    virtual void setTokenFieldText(const QString &text) = 0;
    virtual void setSuggestionsEnabled(bool enabled) = 0;
    virtual void setEditable(bool editable) = 0;
    // The suggestion window takes the size of the list it shows now.
    virtual void updateSuggestionWindowFrame() = 0;
    virtual void hideSuggestions() = 0;
    virtual void setInputMode(const CustomFieldInputInputMode &inputMode) = 0;
    virtual void applyStyle(const CustomFieldInputStyle &style) = 0;
};

// The server's side: suggestion requests through the REST client.
class CustomFieldInputRemoteDataManagerOutputProtocol
{
public:
    virtual ~CustomFieldInputRemoteDataManagerOutputProtocol() = default;

    virtual void autocompleteDidLoad(
        const QByteArray &data, const IssueField &issueField, const std::optional<QString> &query)
        = 0;
    virtual void autocompleteDidFail(
        const ZuvoDataKitError &error, const IssueField &issueField, const std::optional<QString> &query)
        = 0;
};

class CustomFieldInputRemoteDataManagerInputProtocol
{
public:
    virtual ~CustomFieldInputRemoteDataManagerInputProtocol() = default;

    virtual void setRemoteRequestHandler(std::weak_ptr<CustomFieldInputRemoteDataManagerOutputProtocol> handler) = 0;
    virtual std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const = 0;
    // The signed-in site's protocol and host ("https://jira.example.com"); none without a site.
    virtual std::optional<QString> baseURL() const = 0;
    virtual void fetchAutocomplete(const QUrl &url, const IssueField &issueField, const std::optional<QString> &query)
        = 0;
};

class CustomFieldInputLocalDataManagerOutputProtocol
{
public:
    virtual ~CustomFieldInputLocalDataManagerOutputProtocol() = default;
};

// The editor reads nothing of the store: the local data manager only holds its link.
class CustomFieldInputLocalDataManagerInputProtocol
{
public:
    virtual ~CustomFieldInputLocalDataManagerInputProtocol() = default;
};

// The interactor's answers, for the latest request only.
class CustomFieldInputInteractorOutputProtocol
{
public:
    virtual ~CustomFieldInputInteractorOutputProtocol() = default;

    virtual void fetchAutocompleteDidSucceed(const QList<ListItem> &items, const IssueField &issueField) = 0;
    virtual void fetchAutocompleteDidFail(const ZuvoDataKitError &error, const IssueField &issueField) = 0;
};

class CustomFieldInputInteractorInputProtocol
{
public:
    virtual ~CustomFieldInputInteractorInputProtocol() = default;

    virtual CustomFieldInputRemoteDataManagerInputProtocol *remoteDataManager() const = 0;
    // Asks the field's address for suggestions for the text typed so far.
    virtual void fetchAutocomplete(const QString &url, const IssueField &issueField, const std::optional<QString> &query)
        = 0;
};

class CustomFieldInputWireframeProtocol
{
public:
    virtual ~CustomFieldInputWireframeProtocol() = default;
};

// The editor as its owners and its view controller see it.
class CustomFieldInputPresenterProtocol : public ListPresenterDelegate
{
public:
    using Mode = CustomFieldInputMode;
    using InputMode = CustomFieldInputInputMode;
    using Style = CustomFieldInputStyle;

    // The view controller; null once it is gone.
    virtual CustomFieldInputViewControllerProtocol *viewController() const = 0;
    virtual QObject *viewControllerObject() const = 0;
    virtual ListPresenterProtocol *listPresenter() const = 0;
    virtual std::shared_ptr<CustomFieldInputPresenterDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<CustomFieldInputPresenterDelegate> delegate) = 0;

    virtual const Mode &mode() const = 0;
    // Null for an editor made from a title and a value.
    virtual CustomField *customField() const = 0;
    virtual const std::optional<IssueField> &issueField() const = 0;
    virtual const QString &title() const = 0;
    // The field's value when the editor was made (a text, a date, or nothing).
    virtual const QVariant &value() const = 0;
    virtual const InputMode &inputMode() const = 0;
    virtual const Style &style() const = 0;
    // Owners may restyle an editor before its view is shown.
    virtual void setStyle(const Style &style) = 0;
    // The label: the title, "*" when the field is required, ":" unless it is a placeholder.
    virtual QString titleText() const = 0;

    virtual void viewDidLoad() = 0;
    // The tokens changed (the suggestion list is about to show).
    virtual void tokensDidChange(const QStringList &tokens) = 0;
    // Checks the value against the mode and reports it in request form, or shows an error.
    virtual void valueDidChange(const QVariant &value) = 0;
    // As valueDidChange, only when the value differs from the issue's.
    virtual void valueDidChangeIfNeeded(const QVariant &value) = 0;
    // The tokens the field accepts, in order.
    virtual QVariantList validatedTokens(const QVariantList &tokens) = 0;
};
