/*
 * Derives from a custom field's metadata how the field is identified and how it is edited.
 * issueField() gives the key with a value type, and the two mode() overloads choose the editor:
 * one from the declared type, which can fail, and one from the system, which falls back to a plain
 * or empty setting instead. Options come out of unordered sets and are sorted by id first. The
 * suggestion addresses for parent, sprint and epic fields are built here from the site's address.
 */
#include "Modules/CustomFieldInput/CustomFieldInputMetadata.h"

#include "Model/CustomField.h"
#include "Model/CustomFieldOption.h"
#include "Model/Issue.h"
#include "Model/Project.h"
#include "Services/LogCategories.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

ZuvoDataKitError failure(const QString &message)
{
    return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(), message);
}

// The word replaces a null text only; an empty text is returned as it is.
QString orWord(const QString &text, const QString &word)
{
    return text.isNull() ? word : text;
}

QList<CustomFieldOption *> byId(const QSet<CustomFieldOption *> &set)
{
    QList<CustomFieldOption *> options(set.cbegin(), set.cend());
    // A set has no order of its own; by id the editor lists the options the same way each time.
    std::sort(options.begin(), options.end(),
        [](const CustomFieldOption *a, const CustomFieldOption *b) { return a->id() < b->id(); });
    return options;
}

} // namespace

// Puts a text into a failure message so that null and empty can be told apart: null gives nil, abc
// gives Optional("abc").
QString CustomFieldInputMetadata::optionalDescription(const QString &text)
{
    return text.isNull() ? u"nil"_s : u"Optional(\"%1\")"_s.arg(text);
}

QList<CustomFieldOption *> CustomFieldInputMetadata::options(const CustomField &customField)
{
    return byId(customField.options());
}

// Each option is followed directly by its children: options 1 and 2, where 1 has children 3 and 4,
// give 1, 3, 4, 2. Only one level is taken, so children of children do not appear.
QList<CustomFieldOption *> CustomFieldInputMetadata::flattenedOptions(const CustomField &customField)
{
    QList<CustomFieldOption *> flattened;
    for (CustomFieldOption *option : options(customField)) {
        flattened.append(option);
        flattened.append(byId(option->children()));
    }
    return flattened;
}

// The type is checked before the key, so a field that lacks both reports the type. Each failure is
// logged as well as returned.
DataKitResult<IssueField> CustomFieldInputMetadata::issueField(const CustomField &customField)
{
    const std::optional<CustomFieldValueType> type = customField.typeToEnum();
    if (!type) {
        qCCritical(lcScreens).noquote() << u"CustomField: Unable to find type CustomFieldValueType for: %1"_s.arg(
            orWord(customField.type(), u"no type"_s));
        return failure(u"Unable to find CustomFieldValueType for customField type: "_s
            + optionalDescription(customField.type()));
    }
    if (customField.key().isNull()) {
        qCCritical(lcScreens).noquote()
            << u"CustomField: Unable to find key: %1"_s.arg(orWord(customField.name(), u"No name"_s));
        return failure(u"Unable to find the key of the customfield: "_s + optionalDescription(customField.name()));
    }
    using T = CustomFieldValueType;
    switch (type->value()) {
    case T::number:
        return IssueField(customField.key(), IssueField::IssueFieldValueType::number());
    case T::user:
        return IssueField(customField.key(), IssueField::IssueFieldValueType::user());
    // Dates and options have no value type of their own here and travel as strings.
    case T::string:
    case T::date:
    case T::datetime:
    case T::option:
    case T::optionWithChild:
        return IssueField(customField.key(), IssueField::IssueFieldValueType::string());
    case T::array:
    case T::any:
        return arrayIssueField(customField);
    }
    return IssueField(customField.key(), IssueField::IssueFieldValueType::string());
}

DataKitResult<IssueField> CustomFieldInputMetadata::arrayIssueField(const CustomField &customField)
{
    // issueField() has already made this check when it calls here; it is repeated for calls that
    // come another way.
    if (customField.key().isNull()) {
        qCCritical(lcScreens).noquote()
            << u"CustomField: Unable to find the key: %1"_s.arg(orWord(customField.name(), u"No name"_s));
        return failure(u"Unable to find the key of the customfield: "_s + optionalDescription(customField.name()));
    }
    using V = IssueField::IssueFieldValueType;
    const std::optional<CustomFieldValueType> items = customField.itemToEnum();
    if (!items) {
        qCCritical(lcScreens).noquote() << u"CustomField: Unable to parse the 'items' key in the customField: %1"_s.arg(
            orWord(customField.name(), u"No name"_s));
        const QStringList parts { optionalDescription(customField.name()), optionalDescription(customField.key()),
            optionalDescription(customField.type()), optionalDescription(customField.items()) };
        return failure(u"Unable to parse the 'items' key in the customField "_s + parts.join(u" - "_s) + u"."_s);
    }
    switch (items->value()) {
    // An element of systemType is neither user nor string, so
    // CustomFieldInputAutocompleteReply::format() has to decide by the field's system.
    case CustomFieldValueType::any:
        return IssueField(customField.key(), V::array(V::systemType()));
    case CustomFieldValueType::number:
        return IssueField(customField.key(), V::array(V::number()));
    case CustomFieldValueType::user:
        return IssueField(customField.key(), V::array(V::user()));
    // Dates and options in an array count as strings too, and format() then reads their
    // suggestions as labels.
    default:
        return IssueField(customField.key(), V::array(V::string()));
    }
}

// Single types return from the switch. Arrays and `any` go on below it, where the order decides:
// options first, then user suggestions, then free values.
DataKitResult<CustomFieldInputMode> CustomFieldInputMetadata::mode(const CustomField &customField)
{
    using Mode = CustomFieldInputMode;
    using T = CustomFieldValueType;
    const std::optional<T> type = customField.typeToEnum();
    // Only logs. The caller decides what follows: an unknown type fails, an unknown item type
    // carries on with texts.
    const auto unknownMode = [&customField] {
        qCCritical(lcScreens).noquote() << u"CustomField: Unable to find mode for customFieldType: %1"_s.arg(
            orWord(customField.name(), u"no name"_s));
    };
    if (!type) {
        unknownMode();
        return failure(u"Unable to find mode for customFieldType "_s + orWord(customField.name(), QString()) + u" , "_s
            + optionalDescription(customField.type()));
    }
    const QString url = customField.autoCompleteUrl();
    switch (type->value()) {
    case T::number:
    case T::string:
    case T::date:
    case T::datetime:
        return Mode::singleValue(*type);
    // The flattened list puts child options next to their parents, so both can be picked from one
    // list.
    case T::option:
    case T::optionWithChild:
        return Mode::singleOption(flattenedOptions(customField));
    case T::user: {
        // A user can only be picked from suggestions, so a field without an address fails, and the
        // message lists its options. Only a null address counts as missing.
        if (!url.isNull())
            return Mode::autoComplete(url, false, false);
        qCCritical(lcScreens).noquote() << u"CustomField: Missing autoCompleteURL for type user. %1"_s.arg(
            orWord(customField.type(), u"no type"_s));
        QStringList names;
        for (const CustomFieldOption *option : options(customField))
            names.append(orWord(option->name(), option->value()));
        return failure(u"Unable to find correctMode. AutoCompleteURL is nil for type user. type:"_s
            + optionalDescription(customField.type()) + u", options: ["_s + names.join(u", "_s)
            + u"], autocompleteURL: "_s + optionalDescription(url));
    }
    case T::array:
    case T::any:
        break;
    }
    // Existing options outrank everything below, even for an array of users that has a suggestion
    // address.
    if (customField.optionsCount() > 0)
        return Mode::multipleOptions(options(customField));
    const std::optional<T> items = customField.itemToEnum();
    // The last flag is the one difference from the single user field above: true for an array,
    // false for one user.
    if (items && *items == T::user && !url.isNull())
        return Mode::autoComplete(url, false, true);
    // Unlike in arrayIssueField(), a missing item type is no failure here. The field is edited as
    // texts without suggestions, even if it has an address.
    if (!items) {
        unknownMode();
        return Mode::multipleValues(T::string, std::nullopt);
    }
    return Mode::multipleValues(*items, url.isNull() ? std::nullopt : std::optional<QString>(url));
}

// Has no failure result, so a missing address becomes an empty string and the two systems that do
// not belong in this editor are logged and treated as a plain text.
CustomFieldInputMode CustomFieldInputMetadata::mode(
    CustomFieldSystem system, const CustomField &customField, const Issue *issue, const CustomFieldInputSite &site)
{
    using Mode = CustomFieldInputMode;
    using S = CustomFieldSystem;
    const QString url = customField.autoCompleteUrl();
    switch (system.value()) {
    case S::attachment:
        qCCritical(lcScreens) << "CustomField: Attachment should not be handled as a CustomFieldInput";
        return Mode::singleValue(CustomFieldValueType::string);
    case S::comment:
        qCCritical(lcScreens) << "CustomField: Comments should not be handled as a CustomFieldInput";
        return Mode::singleValue(CustomFieldValueType::string);
    case S::assignee:
    case S::reporter:
        return Mode::autoComplete(url.isNull() ? QString(u""_s) : url, false, false);
    case S::parent:
        return Mode::autoComplete(parentPickerURL(site, issue, customField).value_or(u""_s), false, false);
    // These two set the second flag, which the other suggestion fields leave false.
    case S::sprint:
    case S::epic:
        return Mode::autoComplete(autoCompleteURL(site, customField).value_or(u""_s), true, false);
    case S::description:
    case S::environment:
    case S::summary:
        return Mode::singleValue(CustomFieldValueType::string);
    case S::dueDate:
        return Mode::singleValue(CustomFieldValueType::date);
    // Uses options() and not flattenedOptions(), so child options are not offered for these
    // fields.
    case S::issueType:
    case S::priority:
    case S::project:
        return Mode::singleOption(options(customField));
    case S::labels:
        return Mode::multipleValues(
            CustomFieldValueType::string, url.isNull() ? std::nullopt : std::optional<QString>(url));
    case S::components:
    case S::fixVersions:
    case S::affectedVersions:
        return Mode::multipleOptions(options(customField));
    }
    return Mode::singleValue(CustomFieldValueType::string);
}

std::optional<QString> CustomFieldInputMetadata::parentPickerURL(
    const CustomFieldInputSite &site, const Issue *issue, const CustomField &customField)
{
    const Project *project = issue ? issue->project() : nullptr;
    // If the site, the project or its key is missing, the field's own address is used as it
    // stands, without the site in front; nullopt means there is none either.
    if (!site.address || !project || project->key().isNull()) {
        if (customField.autoCompleteUrl().isNull())
            return std::nullopt;
        return customField.autoCompleteUrl();
    }
    // The parameter named currentProjectId takes the project's key.
    return *site.address + u"/rest/api/2/issue/picker?currentProjectId="_s
        + QString::fromLatin1(QUrl::toPercentEncoding(project->key()))
        + u"&showSubTaskParent=true&showSubTasks=false&currentIssueKey=null&currentJQL=&query="_s;
}

std::optional<QString> CustomFieldInputMetadata::autoCompleteURL(
    const CustomFieldInputSite &site, const CustomField &customField)
{
    const QString url = customField.autoCompleteUrl();
    if (url.isNull())
        return std::nullopt;
    // An address that names its own site stays as it is: the client sends it only when that
    // is the signed-in site.
    if (!site.address || !QUrl(url).isRelative())
        return url;
    return *site.address + url;
}
