/*
 * Runs the editing of one field, from working out its mode and starting value to telling the
 * delegate what to send. Token edits narrow or fetch the suggestions, while value changes and
 * picks are turned into the form of the request, and the mode's kind chooses the branch at each of
 * these steps. Fetched rows gather in m_autoCompleteListItems, which serves for filtering, for
 * validating tokens and for finding the object behind a name. m_validatedSelectedValues holds the
 * tokens already accepted, which is how the text still being typed is told apart. The view
 * controller has to be set before viewDidLoad for the set-up to reach it.
 */
#include "Modules/CustomFieldInput/CustomFieldInputPresenter.h"

#include "Accounts/AccountManagerService.h"
#include "Model/CustomField.h"
#include "Model/CustomFieldOption.h"
#include "Model/CustomFieldValue.h"
#include "Model/User.h"
#include "Modules/CustomFieldInput/CustomFieldInputIssueValues.h"
#include "Modules/CustomFieldInput/CustomFieldInputMetadata.h"
#include "Modules/CustomFieldInput/CustomFieldInputValue.h"
#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Support/Collections.h"
#include "Support/DataKitStrings.h"
#include "Support/DateFormatter.h"
#include "Services/LogCategories.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Kind = CustomFieldInputMode::Kind;
namespace Value = CustomFieldInputValue;

// The variant must hold exactly a ManagedObject pointer, the type filterOptions puts in its rows;
// one made from a CustomFieldOption pointer would be refused. The cast then gives null for an
// object of another class.
CustomFieldOption *optionOf(const QVariant &object)
{
    if (object.metaType() != QMetaType::fromType<ManagedObject *>())
        return nullptr;
    return dynamic_cast<CustomFieldOption *>(object.value<ManagedObject *>());
}

// An option's text: its name, else its value; none with neither.
std::optional<QString> labelOf(const CustomFieldOption *option)
{
    if (!option->name().isNull())
        return option->name();
    if (!option->value().isNull())
        return option->value();
    return std::nullopt;
}

// Whether the option is the token: its name, failing that its value, in any case.
bool optionEquals(const CustomFieldOption *option, const QString &token)
{
    const QString lowered = token.toLower();
    if (!option->name().isNull() && option->name().toLower() == lowered)
        return true;
    return !option->value().isNull() && option->value().toLower() == lowered;
}

// A child option is sent inside its parent: child 11 of parent 10 gives id "10" with child id
// "11", while an option without a parent gives just its own id. The ids go as text.
QVariantMap optionRequest(const CustomFieldOption *option)
{
    if (const CustomFieldOption *parent = option->parent()) {
        return { { u"id"_s, QString::number(parent->id()) },
            { u"child"_s, QVariantMap { { u"id"_s, QString::number(option->id()) } } } };
    }
    return { { u"id"_s, QString::number(option->id()) } };
}

// The list with each text once, where it first stands.
QStringList withoutRepeats(QStringList list)
{
    list.removeDuplicates();
    return list;
}

bool isArrayOf(const IssueField &field, IssueField::IssueFieldValueType::Kind element)
{
    const auto &type = field.valueType();
    // The element is tested before it is read, so an array type that names no element answers
    // false.
    return type.kind() == IssueField::IssueFieldValueType::Kind::array && type.element()
        && type.element()->kind() == element;
}

} // namespace

CustomFieldInputPresenter::CustomFieldInputPresenter(QString title, QString value)
    : m_title(std::move(title))
    , m_value(std::move(value))
{ }

// Works out everything an editor needs before handing it out, so a caller gets either a presenter
// with field, mode and value set or the first error met. A missing field is an error; a null name
// becomes an empty title.
DataKitResult<std::shared_ptr<CustomFieldInputPresenter>> CustomFieldInputPresenter::make(
    CustomField *customField, Issue *issue, const CustomFieldInputSite &site)
{
    std::shared_ptr<CustomFieldInputPresenter> presenter(new CustomFieldInputPresenter);
    if (!customField)
        return ZuvoDataKitError::empty();
    presenter->m_customField = customField;
    presenter->m_title = customField->name().isNull() ? QString(u""_s) : customField->name();
    presenter->m_accountType = site.accountType;
    // A system field cannot fail from here on: its mode and value come back as plain values. Its
    // key falls back to the system's raw name when null. Other fields pass through three results,
    // each of which can end the build with its error.
    if (const std::optional<CustomFieldSystem> system = customFieldSystem(customField->system())) {
        presenter->m_issueField
            = IssueField(*system, customField->key().isNull() ? system->rawValue() : customField->key());
        presenter->m_mode = CustomFieldInputMetadata::mode(*system, *customField, issue, site);
        presenter->m_value = CustomFieldInputIssueValues::systemFieldValue(*system, issue);
        return presenter;
    }
    DataKitResult<IssueField> field = CustomFieldInputMetadata::issueField(*customField);
    if (!field)
        return field.error();
    DataKitResult<CustomFieldInputMode> mode = CustomFieldInputMetadata::mode(*customField);
    if (!mode)
        return mode.error();
    DataKitResult<QVariant> value = CustomFieldInputIssueValues::customFieldValue(*customField, issue);
    if (!value)
        return value.error();
    presenter->m_issueField = field.value();
    presenter->m_mode = mode.value();
    presenter->m_value = value.value();
    return presenter;
}

CustomFieldInputPresenter::~CustomFieldInputPresenter()
{
    // deleteLater leaves the deletion to the event loop, so a view still in the middle of a call
    // when the presenter goes is not destroyed under it.
    if (m_viewControllerObject)
        m_viewControllerObject->deleteLater();
    traceDeinit("CustomFieldInputPresenter");
}

// Both arguments must stand for the same controller: the QObject decides whether viewController()
// still gives out the interface pointer, and it is what the destructor deletes.
void CustomFieldInputPresenter::setViewController(CustomFieldInputViewControllerProtocol *viewController, QObject *object)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
}

CustomFieldInputViewControllerProtocol *CustomFieldInputPresenter::viewController() const
{
    return m_viewControllerObject ? m_viewController : nullptr;
}

ListPresenterProtocol *CustomFieldInputPresenter::listPresenter() const
{
    // The list presenter is built on first use. The exchange empties the factory before calling
    // it, so a call that comes back here during the building finds no factory and gets null
    // instead of building a second one. Without a factory the result is null, which callers check.
    if (!m_listPresenter && m_makeListPresenter)
        m_listPresenter = std::exchange(m_makeListPresenter, {})();
    return m_listPresenter.get();
}

// A required field "Summary" reads "Summary*:", or "Summary*" in the placeholder style, which
// leaves out the colon.
QString CustomFieldInputPresenter::titleText() const
{
    QString text = m_title;
    if (m_customField && m_customField->isRequired())
        text += u"*"_s;
    if (m_style.kind != Style::Kind::placeholder)
        text += u":"_s;
    return text;
}

// Sets the view up for the mode and sends the first suggestion request, before anything is typed.
// The view may be missing, so each call to it is guarded, while the requests go out without it.
void CustomFieldInputPresenter::viewDidLoad()
{
    CustomFieldInputViewControllerProtocol *controller = viewController();
    if (controller)
        controller->applyStyle(m_style);
    switch (m_mode.kind()) {
    case Kind::multipleOptions:
    case Kind::singleOption:
        if (controller)
            controller->setSuggestionsEnabled(true);
        break;
    case Kind::multipleValues:
        if (controller)
            controller->setSuggestionsEnabled(m_mode.urlSuggestion().has_value());
        if (!m_issueField || !m_mode.urlSuggestion())
            return;
        // No text has been typed yet, so autoCompleteSearchText may put in the default that the
        // account type needs for user searches.
        if (m_interactor)
            m_interactor->fetchAutocomplete(*m_mode.urlSuggestion(), *m_issueField, autoCompleteSearchText(std::nullopt));
        break;
    case Kind::singleValue:
        if (controller)
            controller->setSuggestionsEnabled(false);
        if (m_mode.type() == CustomFieldValueType::date || m_mode.type() == CustomFieldValueType::datetime) {
            // A date asks for year, month and day only; a datetime adds hour and minute to the
            // same set of flags.
            const int elements = m_mode.type() == CustomFieldValueType::date
                ? InputMode::yearMonthDay
                : InputMode::yearMonthDay | InputMode::hourMinute;
            m_inputMode = InputMode::dateField(elements);
            if (controller)
                controller->setInputMode(m_inputMode);
        }
        break;
    case Kind::autoComplete:
        if (!m_issueField)
            return;
        if (m_interactor)
            m_interactor->fetchAutocomplete(m_mode.url(), *m_issueField, autoCompleteSearchText(std::nullopt));
        break;
    case Kind::notEditable:
        if (controller)
            controller->setEditable(false);
        break;
    }
    // The starting text counts as already accepted: "Ann, Bob" gives two values, which the
    // suggestions then leave out and which are not mistaken for text being typed.
    if (m_value.metaType().id() == QMetaType::QString)
        m_validatedSelectedValues = m_value.toString().split(u", "_s);
}

// Editing

std::optional<QString> CustomFieldInputPresenter::searchTextOfTokens(const QStringList &tokens)
{
    // Values whose tokens were removed from the field stop counting as accepted, so they can be
    // suggested again.
    m_validatedSelectedValues.removeIf([&tokens](const QString &value) { return !tokens.contains(value); });
    QStringList fresh;
    for (const QString &token : tokens)
        if (!m_validatedSelectedValues.contains(token))
            fresh.append(token);
    // Each token is already accepted, so nothing is being typed and there is no search text.
    if (fresh.isEmpty())
        return std::nullopt;
    // With "Ann" accepted and the tokens "Ann" and "Bo", the search is "bo"; of several new tokens
    // the last one counts. It is lowered here because the filters compare it with lowered names.
    return fresh.constLast().toLower();
}

// Makes the list follow the typed text: options and locally filtered suggestions are narrowed from
// memory, the others are asked for again. The check of m_issueField has to come before the switch,
// since requestSuggestions dereferences it.
void CustomFieldInputPresenter::tokensDidChange(const QStringList &tokens)
{
    if (ListPresenterProtocol *pickList = listPresenter())
        if (ListViewControllerProtocol *list = pickList->viewController())
            list->setSearchEnabled(false);
    if (!m_issueField)
        return;
    switch (m_mode.kind()) {
    case Kind::singleValue:
    case Kind::notEditable:
        return;
    case Kind::multipleValues:
        // Without an address these are free values, and there is nothing to suggest.
        if (!m_mode.urlSuggestion())
            return;
        requestSuggestions(searchTextOfTokens(tokens));
        return;
    case Kind::multipleOptions:
    case Kind::singleOption:
        filterOptions(searchTextOfTokens(tokens));
        return;
    case Kind::autoComplete:
        if (m_mode.shouldFilterLocally())
            filterSuggestions(searchTextOfTokens(tokens));
        else
            requestSuggestions(searchTextOfTokens(tokens));
        return;
    }
}

// Shows the options that are not yet selected and hold the search text in their name or value. The
// search must already be in lower case, as searchTextOfTokens returns it; without one, all
// unselected options with a label are shown.
void CustomFieldInputPresenter::filterOptions(const std::optional<QString> &search)
{
    QList<CustomFieldOption *> candidates;
    for (CustomFieldOption *option : m_mode.options()) {
        const std::optional<QString> label = labelOf(option);
        // An option with neither name nor value has nothing to show or to match. The selected ones
        // are compared by label with case counting.
        if (!label || m_validatedSelectedValues.contains(*label))
            continue;
        if (search) {
            const bool byName = !option->name().isNull() && option->name().toLower().contains(*search);
            const bool byValue = !option->value().isNull() && option->value().toLower().contains(*search);
            if (!byName && !byValue)
                continue;
        }
        candidates.append(option);
    }
    // Rows come in order of id, whatever order the mode holds the options in.
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const CustomFieldOption *a, const CustomFieldOption *b) { return a->id() < b->id(); });
    QList<ListItem> rows;
    for (CustomFieldOption *option : std::as_const(candidates)) {
        // The object is stored as a ManagedObject pointer because optionOf accepts no other type
        // when the row is picked. The size is read before the append, so the rows are numbered
        // from 0.
        rows.append(ListItem(QVariant::fromValue<ManagedObject *>(option), rows.size(),
            labelOf(option).value_or(QString()),
            option->iconUrl().isNull() ? std::nullopt : std::optional<QString>(option->iconUrl()),
            ListCellIconSize::small));
    }
    show(rows);
}

void CustomFieldInputPresenter::requestSuggestions(const std::optional<QString> &search)
{
    // The loading state is set before the request goes out, so that an answer arriving at once is
    // not covered by it.
    if (ListPresenterProtocol *list = listPresenter())
        list->setState(ListViewState::loading);
    const std::optional<QString> query = autoCompleteSearchText(search);
    // Remembered for tokensWithPick, which takes this fragment out of the field when a row is
    // picked. It holds the default text if that was sent, and an empty text if there was none.
    m_lastAutoCompleteSearch = query.value_or(QString(u""_s));
    // The two fetching modes keep their address in different members.
    const QString url = m_mode.kind() == Kind::multipleValues ? m_mode.urlSuggestion().value_or(QString()) : m_mode.url();
    if (m_interactor)
        m_interactor->fetchAutocomplete(url, *m_issueField, query);
}

void CustomFieldInputPresenter::filterSuggestions(const std::optional<QString> &search)
{
    // Until a first answer has arrived there is nothing to filter, and the list is left as it
    // stands.
    if (!m_autoCompleteListItems)
        return;
    QList<ListItem> rows;
    for (const ListItem &row : std::as_const(*m_autoCompleteListItems)) {
        // Selected values are matched by the row's whole name with case counting, whereas the
        // search text below is looked for anywhere in the lowered name.
        if (m_validatedSelectedValues.contains(row.name()))
            continue;
        if (search && !row.name().toLower().contains(*search))
            continue;
        rows.append(row);
    }
    show(rows);
}

void CustomFieldInputPresenter::show(const QList<ListItem> &items)
{
    if (ListPresenterProtocol *list = listPresenter())
        list->show(items, m_issueField);
}

// Walks from the interactor to the account manager, and any missing link gives no account type. In
// that case autoCompleteSearchText adds no default.
std::optional<AccountType> CustomFieldInputPresenter::currentAccountType() const
{
    CustomFieldInputRemoteDataManagerInputProtocol *remote = m_interactor ? m_interactor->remoteDataManager() : nullptr;
    const std::shared_ptr<JiraAPIClientProtocol> client = remote ? remote->jiraAPIClient() : nullptr;
    const std::shared_ptr<AccountManagerService> accounts = client ? client->accountManager() : nullptr;
    return accounts ? accounts->currentAccountType() : std::nullopt;
}

// Text that is present passes through unchanged, even when empty. Without text, a field of one
// user gets two quotes on a server account and "a" on a cloud account; the reporter key gets the
// quotes too, whatever its value type. An array of users under another key gets no default.
std::optional<QString> CustomFieldInputPresenter::autoCompleteSearchText(const std::optional<QString> &text) const
{
    if (!m_issueField || text)
        return text;
    const std::optional<AccountType> type = currentAccountType();
    const bool singleUser = m_issueField->valueType().kind() == IssueField::IssueFieldValueType::Kind::user;
    // Server user searches need some text: two quotes find everyone.
    if (type == AccountType::server && (m_issueField->key() == u"reporter"_s || singleUser))
        return u"\"\""_s;
    if (type == AccountType::cloud && singleUser)
        return u"a"_s;
    return text;
}

// Values

void CustomFieldInputPresenter::report(const QVariant &value)
{
    // The field is dereferenced without a check, so callers must have made sure that m_issueField
    // is set.
    if (const auto owner = delegate())
        owner->customFieldInputDidChangeValue(m_customField, value, *m_issueField, this);
}

void CustomFieldInputPresenter::showError(const QString &message)
{
    // With no view controller the message is dropped; the delegate is not told of it.
    if (CustomFieldInputViewControllerProtocol *controller = viewController())
        controller->handle(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(), message));
}

// The pointer leads into m_autoCompleteListItems and holds only until rows are added there, so use
// it at once and do not keep it.
const ListItem *CustomFieldInputPresenter::suggestionFor(const QString &token) const
{
    if (!m_autoCompleteListItems)
        return nullptr;
    // A row named so wins over one whose name only holds the token: "Ann" is not "Joanne".
    for (const ListItem &row : *m_autoCompleteListItems)
        if (row.name().compare(token, Qt::CaseInsensitive) == 0)
            return &row;
    // Failing an equal name, the first row that holds the token is taken, here with case counting:
    // "Jo" finds "John Smith", "jo" does not.
    for (const ListItem &row : *m_autoCompleteListItems)
        if (row.name().contains(token))
            return &row;
    return nullptr;
}

// Turns display names into the identifiers to send, from the fetched rows first and then from the
// users already set on the field. A name found in neither adds nothing.
QVariant CustomFieldInputPresenter::userIdentifiers(const QStringList &tokens) const
{
    QStringList identifiers;
    for (const QString &token : tokens) {
        const ListItem *row = suggestionFor(token);
        // Only a row whose object is text carries an identifier that can go in this list.
        if (row && row->object().metaType().id() == QMetaType::QString)
            identifiers.append(row->object().toString());
    }
    // The users already set on the field (on any issue) are known by their display names.
    QList<const User *> known;
    for (const CustomFieldValue *value : m_customField->values())
        if (value->userValue())
            known.append(value->userValue());
    for (const QString &token : tokens) {
        // The account type decides which identifier is sent, so without it the known users cannot
        // be used.
        if (!m_accountType)
            break;
        const auto user = std::find_if(
            known.cbegin(), known.cend(), [&token](const User *user) { return user->displayName() == token; });
        if (user == known.cend())
            continue;
        // A cloud account identifies a user by account id, any other by user name. A null
        // identifier is left out.
        const QString identifier = *m_accountType == AccountType::cloud ? (*user)->accountId() : (*user)->name();
        if (!identifier.isNull())
            identifiers.append(identifier);
    }
    // A user found both among the rows and among the known users gives the same identifier twice:
    // "u1" and "u1" become one "u1".
    return withoutRepeats(identifiers);
}

// Turns what the view holds into the form the request needs and reports it to the delegate. Text
// that does not fit an option or number field shows an error and reports nothing, so the delegate
// keeps what it was last told.
void CustomFieldInputPresenter::valueDidChange(const QVariant &value)
{
    if (!m_customField || !m_issueField)
        return;
    // An invalid variant stands for a cleared field, unlike in valueDidChangeIfNeeded, which
    // ignores it.
    if (!value.isValid()) {
        report(Value::cleared());
        return;
    }
    using T = CustomFieldValueType;
    const Kind kind = m_mode.kind();
    if (kind == Kind::notEditable)
        return;
    // Dates have to be dealt with before the conversion to text tokens below. Number and string
    // leave this switch and go on; the other types end here.
    if (kind == Kind::singleValue) {
        switch (m_mode.type().value()) {
        case T::array:
            qCInfo(lcScreens) << "CustomField: Single value of array is impossible";
            return;
        case T::date:
        case T::datetime:
            // A value that is neither an empty date nor a valid QDateTime is reported in no form.
            if (Value::isEmptyDate(value)) {
                report(Value::cleared());
            } else if (value.metaType().id() == QMetaType::QDateTime && value.toDateTime().isValid()) {
                const QDateTime date = value.toDateTime();
                // A day is the day chosen, in the frame it was chosen in: never moved to GMT.
                report(m_mode.type() == T::date ? date.date().toString(Qt::ISODate)
                                                : DateFormatter::iso8601().stringFrom(date));
            }
            return;
        case T::number:
        case T::string:
            break;
        default:
            qCInfo(lcScreens) << "CustomField: Single value of option or user shouldn't happen";
            return;
        }
    }
    const std::optional<QStringList> tokens = Collections::stringList(value);
    if (!tokens) {
        //% "The value of the field is not text."
        showError(DataKitStrings::localized(
            QT_TRID_NOOP("CustomFieldInputPresenter_not_string"), "The value of the field is not text."));
        return;
    }
    // An emptied field: an empty list of options, an empty text, else null.
    if (tokens->isEmpty()) {
        // The order of the tests matters: an options field sends an empty list and a string field
        // an empty text, and whatever is left is cleared, an emptied number included.
        if (kind == Kind::multipleOptions)
            report(QVariantList());
        else if (kind == Kind::singleValue && m_mode.type() == T::string)
            report(QString(u""_s));
        else
            report(Value::cleared());
        return;
    }
    const QString &first = tokens->first();
    switch (kind) {
    case Kind::multipleOptions: {
        QVariantList options;
        // The options follow the order of the tokens, and a token that matches none adds nothing.
        // A token "red" takes each option named or valued so in any case, so two options sharing a
        // label are both sent.
        for (const QString &token : *tokens)
            for (const CustomFieldOption *option : m_mode.options())
                if (optionEquals(option, token))
                    options.append(QVariantMap { { u"id"_s, QString::number(option->id()) } });
        report(options);
        return;
    }
    case Kind::singleOption: {
        // Only the first token counts, and the first option that matches it wins, in the mode's
        // order.
        const auto match = std::find_if(m_mode.options().cbegin(), m_mode.options().cend(),
            [&first](const CustomFieldOption *option) { return optionEquals(option, first); });
        if (match == m_mode.options().cend()) {
            //% "Choose one of the field's options."
            showError(DataKitStrings::localized(
                QT_TRID_NOOP("CustomFieldInputPresenter_not_an_option"), "Choose one of the field's options."));
            return;
        }
        // A child option goes out together with its parent's id.
        report(optionRequest(*match));
        return;
    }
    case Kind::multipleValues:
        report(*tokens);
        return;
    case Kind::singleValue: {
        // Only string and number can get here, because the switch above returned for the other
        // types; past this test the type is number.
        if (m_mode.type() == T::string) {
            report(first);
            return;
        }
        const std::optional<double> number = Value::number(first);
        if (!number) {
            //% "Type a number, with a point before the decimals."
            showError(DataKitStrings::localized(QT_TRID_NOOP("CustomFieldInputPresenter_not_a_number"),
                "Type a number, with a point before the decimals."));
            return;
        }
        report(*number);
        return;
    }
    case Kind::autoComplete: {
        // Several users are sent as identifiers, not as the names shown in the field.
        if (m_mode.canSelectMultiple() && isArrayOf(*m_issueField, IssueField::IssueFieldValueType::Kind::user)) {
            report(userIdentifiers(*tokens));
            return;
        }
        const ListItem *row = nullptr;
        // For the parent field the token is compared with the row's object and must equal it
        // exactly; for other fields the token is a name and suggestionFor looks it up.
        if (m_customField->system() == CustomFieldSystem(CustomFieldSystem::parent).rawValue()) {
            if (m_autoCompleteListItems)
                for (const ListItem &candidate : *m_autoCompleteListItems)
                    if (candidate.object().metaType().id() == QMetaType::QString && candidate.object().toString() == first) {
                        row = &candidate;
                        break;
                    }
        } else {
            row = suggestionFor(first);
        }
        // When no row fits, nothing is reported, so half-typed text does not reach the delegate as
        // a value.
        if (row)
            report(row->object());
        return;
    }
    case Kind::notEditable:
        return;
    }
}

// Passes a value on to valueDidChange only when it differs from what the edited issue holds now,
// so leaving a field untouched reports nothing. An invalid value is ignored.
void CustomFieldInputPresenter::valueDidChangeIfNeeded(const QVariant &value)
{
    const QVariant current = issueValue();
    if (!value.isValid())
        return;
    // A missing current value counts as text, so that it can still be replaced by tokens.
    const bool currentIsText = !current.isValid() || current.metaType().id() == QMetaType::QString;
    const std::optional<QStringList> tokens = Collections::stringList(value);
    switch (m_mode.kind()) {
    case Kind::notEditable:
        return;
    case Kind::multipleOptions:
    case Kind::singleOption:
    case Kind::multipleValues:
    case Kind::autoComplete:
        if (!currentIsText || !tokens)
            return;
        // Tokens are compared as the joined text: "Ann" and "Bob" equal a current "Ann, Bob", but
        // "Bob" and "Ann" count as a change. No tokens join to an empty text, which equals the
        // empty text issueValue gives for an unset field.
        if (current.isValid() && tokens->join(u", "_s) == current.toString())
            return;
        valueDidChange(value);
        return;
    case Kind::singleValue:
        break;
    }
    using T = CustomFieldValueType;
    switch (m_mode.type().value()) {
    case T::array:
        qCInfo(lcScreens) << "CustomField: Single value of array is impossible";
        return;
    case T::option:
    case T::optionWithChild:
        qCInfo(lcScreens) << "CustomField: Single value of option shouldn't happen";
        valueDidChange(value);
        return;
    case T::number: {
        if (current.metaType().id() != QMetaType::QString || !tokens || tokens->isEmpty())
            return;
        const std::optional<double> was = Value::number(current.toString());
        const std::optional<double> now = Value::number(tokens->first());
        // If neither side reads as a number there is nothing to compare, and the value is not
        // passed on.
        if (!was && !now)
            return;
        // The numbers are compared, not their texts, so another way of writing the same amount is
        // no change. If only the new text fails to read, it is still passed on, and valueDidChange
        // shows the error.
        if (!was || !now || *was != *now)
            valueDidChange(value);
        return;
    }
    case T::date:
    case T::datetime: {
        if (value.metaType().id() != QMetaType::QDateTime)
            return;
        // No date at all reads as an empty text.
        const bool noDate = !current.isValid() || (current.metaType().id() == QMetaType::QString && current.toString().isEmpty());
        // A current value that is neither a date nor empty cannot be compared, so nothing is
        // passed on.
        if (!noDate && current.metaType().id() != QMetaType::QDateTime)
            return;
        // QDateTime compares moments, so the same moment written in two time zones is no change.
        if (noDate || current.toDateTime() != value.toDateTime())
            valueDidChange(value);
        return;
    }
    default:
        if (!currentIsText || !tokens || tokens->isEmpty())
            return;
        if (!current.isValid() || current.toString() != tokens->first())
            valueDidChange(value);
        return;
    }
}

// Reads the field from the issue the delegate is editing, not from m_value, which keeps the value
// the editor started with.
QVariant CustomFieldInputPresenter::issueValue() const
{
    const auto owner = delegate();
    Issue *issue = owner ? owner->editedIssue() : nullptr;
    if (!issue || !m_customField)
        return {};
    QVariant value;
    if (const std::optional<CustomFieldSystem> system = customFieldSystem(m_customField->system())) {
        value = CustomFieldInputIssueValues::systemFieldValue(*system, issue);
    } else {
        DataKitResult<QVariant> custom = CustomFieldInputIssueValues::customFieldValue(*m_customField, issue);
        if (!custom)
            return {};
        value = custom.value();
    }
    // An unset field gives an empty text, while an invalid variant means that the value could not
    // be read: no issue, no field or an error. Callers compare with the first and treat the second
    // as unknown.
    return value.isValid() ? value : QVariant(u""_s);
}

// Takes what the view holds now as accepted. It has to run after the picked text was put into the
// view, or the pick would be taken for text still being typed.
void CustomFieldInputPresenter::storeValidatedSelection()
{
    CustomFieldInputViewControllerProtocol *controller = viewController();
    if (!controller)
        return;
    // A value that is not text leaves the earlier selection in place.
    if (const std::optional<QStringList> tokens = Collections::stringList(controller->currentValue()))
        m_validatedSelectedValues = *tokens;
}

QStringList CustomFieldInputPresenter::initialParts() const
{
    if (m_value.metaType().id() != QMetaType::QString)
        return {};
    return m_value.toString().split(u", "_s);
}

// Keeps the tokens the mode accepts, in their order and without repeats. Options must match by
// name or value, suggestions by name, in any case; free and single values all pass.
QVariantList CustomFieldInputPresenter::validatedTokens(const QVariantList &tokens)
{
    QStringList texts;
    for (const QVariant &token : tokens) {
        // A single token that is not text makes the whole list go back as it came, unchecked.
        if (token.metaType().id() != QMetaType::QString)
            return tokens;
        texts.append(token.toString());
    }
    const auto accepted = [this](const QString &token) {
        switch (m_mode.kind()) {
        case Kind::multipleOptions:
        case Kind::singleOption:
            return std::any_of(m_mode.options().cbegin(), m_mode.options().cend(),
                [&token](const CustomFieldOption *option) { return optionEquals(option, token); });
        case Kind::autoComplete: {
            // The value the field had stays, whether or not the suggestions name it, so that
            // leaving the field unchanged never empties it.
            if (initialParts().contains(token))
                return true;
            // Before the first answer only the values the field started with are accepted.
            if (!m_autoCompleteListItems)
                return false;
            return std::any_of(m_autoCompleteListItems->cbegin(), m_autoCompleteListItems->cend(),
                [&token](const ListItem &row) { return row.name().compare(token, Qt::CaseInsensitive) == 0; });
        }
        default:
            return true;
        }
    };
    QStringList kept;
    for (const QString &token : std::as_const(texts))
        if (accepted(token))
            kept.append(token);
    // The last accepted token wins: "Red" followed by "Blue" leaves "Blue", so a new choice
    // replaces the old one.
    if (m_mode.kind() == Kind::singleOption && !kept.isEmpty())
        kept = QStringList { kept.constLast() };
    QVariantList result;
    for (const QString &token : withoutRepeats(kept))
        result.append(token);
    return result;
}

// Answers of the interactor and the pick list

void CustomFieldInputPresenter::fetchAutocompleteDidSucceed(const QList<ListItem> &items, const IssueField &issueField)
{
    // The list is created even for an empty answer, which sets "nothing found" apart from "no
    // answer yet" in the checks elsewhere.
    if (!m_autoCompleteListItems)
        m_autoCompleteListItems = QList<ListItem>();
    // Rows of earlier answers are kept, so a name picked under one search can still be found after
    // the next. The list itself shows only the newest answer.
    m_autoCompleteListItems->append(items);
    if (ListPresenterProtocol *list = listPresenter())
        list->show(items, issueField);
    if (CustomFieldInputViewControllerProtocol *controller = viewController())
        controller->updateSuggestionWindowFrame();
}

// Shows an empty list in place of the suggestions and logs the error, without a message to the
// user. The rows gathered from earlier answers stay usable.
void CustomFieldInputPresenter::fetchAutocompleteDidFail(const ZuvoDataKitError &error, const IssueField &issueField)
{
    qCInfo(lcScreens).noquote() << u"fetchAutocompleteDidFail - %1 - %2"_s.arg(issueField.key(), error.description());
    if (ListPresenterProtocol *list = listPresenter())
        list->show({}, issueField);
}

void CustomFieldInputPresenter::hideSuggestions()
{
    if (CustomFieldInputViewControllerProtocol *controller = viewController())
        controller->hideSuggestions();
}

// Puts the picked name into the field in place of the typed fragment. With "Ann, Bo" in the field
// and a last search of "bo", picking "Bob" gives "Ann, Bob". The caller must have checked that
// there is a view controller; a value that is not text gives no tokens and leaves the field alone.
std::optional<QStringList> CustomFieldInputPresenter::tokensWithPick(const QString &name)
{
    CustomFieldInputViewControllerProtocol *controller = viewController();
    std::optional<QStringList> tokens = Collections::stringList(controller->currentValue());
    if (!tokens)
        return std::nullopt;
    // The fragment the suggestions were asked for gives way to the picked name. It was asked
    // for in lower case: the fragment as typed is found in any case.
    const auto fragment = std::find_if(tokens->begin(), tokens->end(),
        [this](const QString &token) { return token.compare(m_lastAutoCompleteSearch, Qt::CaseInsensitive) == 0; });
    // Only the first equal token is removed; if the fragment is no longer in the field, the name
    // is simply added.
    if (fragment != tokens->end())
        tokens->erase(fragment);
    tokens->append(name);
    controller->setTokenFieldText(withoutRepeats(*tokens).join(u", "_s));
    return tokens;
}

// Handles a row picked in the list: the view's text is changed first, then the value is reported,
// and the selection is stored last because it is read back from the view.
void CustomFieldInputPresenter::didSelect(const Listable &item, const IssueField &issueField)
{
    switch (m_mode.kind()) {
    case Kind::multipleOptions:
    case Kind::singleOption: {
        CustomFieldOption *picked = optionOf(item.object());
        // The row must hold one of this mode's own option objects, compared by pointer; an equal
        // option held by another object is ignored.
        if (!picked || !m_mode.options().contains(picked))
            return;
        const std::optional<QString> text = labelOf(picked);
        if (!text)
            return;
        CustomFieldInputViewControllerProtocol *controller = viewController();
        if (m_mode.kind() == Kind::multipleOptions) {
            if (controller)
                controller->addToken(*text);
            // The value is read after the token was added, so it holds the earlier tokens and the
            // new one together. Without a controller the invalid variant is ignored.
            valueDidChangeIfNeeded(controller ? controller->currentValue() : QVariant());
        } else {
            if (controller)
                controller->setTokenFieldText(*text);
            // One option replaces whatever was there, so the picked text alone is the new value,
            // and it is reported without comparing it with the issue.
            valueDidChange(QStringList { *text });
        }
        storeValidatedSelection();
        hideSuggestions();
        return;
    }
    case Kind::multipleValues: {
        // tokensWithPick uses the controller without a check, so it must be there.
        if (!viewController())
            return;
        if (const std::optional<QStringList> tokens = tokensWithPick(item.name())) {
            valueDidChange(*tokens);
            storeValidatedSelection();
        }
        hideSuggestions();
        return;
    }
    case Kind::autoComplete: {
        if (!m_customField || !m_issueField)
            return;
        CustomFieldInputViewControllerProtocol *controller = viewController();
        if (m_mode.canSelectMultiple()) {
            if (!controller)
                return;
            if (const std::optional<QStringList> tokens = tokensWithPick(item.name()))
                report(*tokens);
        } else {
            if (controller)
                controller->setTokenFieldText(item.name());
            // The row's object is reported directly, since it is the value behind the name shown;
            // no lookup by name is needed.
            report(item.object());
        }
        storeValidatedSelection();
        hideSuggestions();
        return;
    }
    case Kind::singleValue:
        qCCritical(lcScreens).noquote()
            << u"CustomField: didSelect shouldnt shouldn't be called with single or multiple mode type: %1"_s.arg(
                   issueField.key());
        hideSuggestions();
        return;
    case Kind::notEditable:
        qCCritical(lcScreens).noquote()
            << u"CustomField: didSelect shouldnt shouldn't be called with not editable fields: %1"_s.arg(
                   issueField.key());
        hideSuggestions();
        return;
    }
}

// Nothing to do here: the searches start from the tokens of the field, in tokensDidChange.
void CustomFieldInputPresenter::searchTextDidChange(const QString &, const IssueField &)
{ }
