/*
 * Turns the JSON bytes of a suggestion request into pick list rows. format() chooses a reader from
 * the field's value type first and from its system second; read() parses the bytes once and hands
 * the document to that reader. The readers share the checks in objects() and string(): a container
 * of the wrong shape fails the whole answer, while an object that lacks a needed value costs only
 * its own row. Rows carry the member's index in the answer, so skipped members leave gaps in the
 * numbering. No state is kept between calls.
 */
#include "Modules/CustomFieldInput/CustomFieldInputAutocompleteReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Rows = QList<ListItem>;
using Kind = IssueField::IssueFieldValueType::Kind;

// The array, when it holds objects only.
std::optional<QJsonArray> objects(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    // A single stray member rejects the array: [{}, 5] gives nullopt, while [] passes as an empty
    // array. The readers rely on this when they call toObject() on members without checking them
    // again.
    for (const QJsonValue &member : array)
        if (!member.isObject())
            return std::nullopt;
    return array;
}

// The array under the key of an answer that is an object, when it holds objects only.
std::optional<QJsonArray> objectsUnder(const QJsonDocument &document, QLatin1StringView key)
{
    return document.isObject() ? objects(document.object().value(key)) : std::nullopt;
}

// Separates a missing or non-string value (nullopt) from an empty string, which counts as present.
// Numbers are not converted, so an "id" of 5 gives nullopt here.
std::optional<QString> string(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QString stringOrEmpty(const QJsonObject &object, QLatin1StringView key)
{
    return string(object, key).value_or(QString(u""_s));
}

// An icon's address: the reply's reference resolved against the site as a URL is (never
// joined to it as text, which would let "@other.host/x.png" name another host); a web
// address only.
std::optional<QString> iconAddress(const std::optional<QString> &reference, const std::optional<QString> &baseURL)
{
    if (!reference || reference->isEmpty() || !baseURL)
        return std::nullopt;
    const QUrl icon = QUrl(*baseURL).resolved(QUrl(*reference));
    const QString scheme = icon.scheme().toLower();
    // An absolute reference such as a "data:" or "file:" one survives the resolving unchanged, so
    // the scheme has to be checked on the result and not on the site's address.
    if (!icon.isValid() || icon.host().isEmpty() || (scheme != u"https"_s && scheme != u"http"_s))
        return std::nullopt;
    return icon.toString(QUrl::FullyEncoded);
}

DataKitResult<Rows> users(const QJsonDocument &document, std::optional<AccountType> accountType)
{
    // Two shapes are accepted: a bare array of users, or an object that holds them under "users".
    std::optional<QJsonArray> members = document.isArray() ? objects(QJsonValue(document.array())) : std::nullopt;
    if (!members && document.isObject())
        members = objects(document.object().value("users"_L1));
    if (!members)
        return ZuvoDataKitError::serialization();
    Rows rows;
    for (qsizetype i = 0; i < members->size(); ++i) {
        // The shape was checked above, so without an account type a well-formed answer still
        // succeeds with no rows, and a malformed one still fails.
        if (!accountType)
            continue;
        const QJsonObject user = members->at(i).toObject();
        // A cloud user without "accountId" is left out and gets no fallback; only server users may
        // fall back from "name" to "key".
        std::optional<QString> identifier = *accountType == AccountType::cloud ? string(user, "accountId"_L1)
                                                                               : string(user, "name"_L1);
        if (!identifier && *accountType == AccountType::server)
            identifier = string(user, "key"_L1);
        if (!identifier)
            continue;
        // A missing or odd avatar costs only the icon; the row stays.
        const std::optional<QString> avatar = user.value("avatarUrls"_L1).isObject()
            ? string(user.value("avatarUrls"_L1).toObject(), "48x48"_L1)
            : std::nullopt;
        rows.append(ListItem(*identifier, i, stringOrEmpty(user, "displayName"_L1), avatar, ListCellIconSize::regular));
    }
    return rows;
}

DataKitResult<Rows> labels(const QJsonDocument &document)
{
    const std::optional<QJsonArray> members = objectsUnder(document, "suggestions"_L1);
    if (!members)
        return ZuvoDataKitError::serialization();
    Rows rows;
    for (qsizetype i = 0; i < members->size(); ++i) {
        // The label is both the row's identifier and its title.
        if (const std::optional<QString> label = string(members->at(i).toObject(), "label"_L1))
            rows.append(ListItem(*label, i, *label, std::nullopt, std::nullopt));
    }
    return rows;
}

DataKitResult<Rows> issuePicker(const QJsonDocument &document, const std::optional<QString> &baseURL)
{
    const QJsonValue sections = document.isObject() ? document.object().value("sections"_L1) : QJsonValue();
    if (!sections.isArray())
        return ZuvoDataKitError::serialization();
    // The current search's section, else the history's.
    std::optional<QJsonObject> chosen;
    // The outer loop goes over the ids, so "cs" wins even when the answer lists "hs" before it.
    for (const char *id : { "cs", "hs" }) {
        for (const QJsonValue &section : sections.toArray()) {
            if (section.isObject() && section.toObject().value("id"_L1) == QJsonValue(QLatin1StringView(id))) {
                chosen = section.toObject();
                break;
            }
        }
        if (chosen)
            break;
    }
    // Once "cs" is found the history is not consulted: an empty "issues" array there gives a
    // success with no rows. With neither section the answer is an error.
    const std::optional<QJsonArray> members = chosen ? objects(chosen->value("issues"_L1)) : std::nullopt;
    if (!members)
        return ZuvoDataKitError::serialization();
    Rows rows;
    for (qsizetype i = 0; i < members->size(); ++i) {
        const QJsonObject issue = members->at(i).toObject();
        const std::optional<QString> key = string(issue, "key"_L1);
        const std::optional<QString> summary = string(issue, "summaryText"_L1);
        if (!key || !summary)
            continue;
        const std::optional<QString> icon = iconAddress(string(issue, "img"_L1), baseURL);
        // Commas are taken out of the title only: key "AB-1" with summary "Fix a, b" shows as
        // "AB-1: Fix a b", and the identifier stays "AB-1".
        QString name = *key + u": "_s + *summary;
        rows.append(ListItem(*key, i, name.remove(u','), icon, ListCellIconSize::small));
    }
    return rows;
}

DataKitResult<Rows> sprintPicker(const QJsonDocument &document)
{
    const std::optional<QJsonArray> members = objectsUnder(document, "suggestions"_L1);
    if (!members)
        return ZuvoDataKitError::serialization();
    Rows rows;
    for (qsizetype i = 0; i < members->size(); ++i) {
        const QJsonObject sprint = members->at(i).toObject();
        const QJsonValue id = sprint.value("id"_L1);
        // An id sent as text, such as "12", is skipped and not converted.
        if (!id.isDouble())
            continue;
        // Only a whole number that a signed 64-bit integer holds exactly.
        const double number = id.toDouble();
        // The upper bound is exclusive because 2^63 itself does not fit a qint64, and converting a
        // double out of range is undefined. An id of 12.5 fails the first test.
        if (std::trunc(number) != number || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
            continue;
        rows.append(ListItem(qint64(number), i, stringOrEmpty(sprint, "name"_L1), std::nullopt, std::nullopt));
    }
    return rows;
}

DataKitResult<Rows> epicPicker(const QJsonDocument &document)
{
    // Only the first of the epic lists is read. An answer without lists is an error, whereas a
    // first list with empty "epicNames" is a success with no rows.
    const std::optional<QJsonArray> lists = objectsUnder(document, "epicLists"_L1);
    if (!lists || lists->isEmpty())
        return ZuvoDataKitError::serialization();
    const std::optional<QJsonArray> members = objects(lists->first().toObject().value("epicNames"_L1));
    if (!members)
        return ZuvoDataKitError::serialization();
    Rows rows;
    for (qsizetype i = 0; i < members->size(); ++i) {
        const QJsonObject epic = members->at(i).toObject();
        // An epic needs a key to become a row; without a name it is kept with an empty title.
        if (const std::optional<QString> key = string(epic, "key"_L1))
            rows.append(ListItem(*key, i, stringOrEmpty(epic, "name"_L1), std::nullopt, std::nullopt));
    }
    return rows;
}

} // namespace

// The value type outranks the system, so a field of type user is read as users whatever its system
// is. An array of other elements, such as numbers, falls through to the system check.
CustomFieldInputAutocompleteReply::Format CustomFieldInputAutocompleteReply::format(const IssueField &issueField)
{
    const auto &type = issueField.valueType();
    if (type.kind() == Kind::user)
        return Format::users;
    if (type.kind() == Kind::array && type.element()) {
        if (type.element()->kind() == Kind::user)
            return Format::users;
        if (type.element()->kind() == Kind::string)
            return Format::labels;
    }
    const std::optional<CustomFieldSystem> system = issueField.issueFieldSystem();
    if (!system)
        return Format::unsupported;
    switch (system->value()) {
    case CustomFieldSystem::assignee:
    case CustomFieldSystem::reporter:
        return Format::users;
    case CustomFieldSystem::labels:
        return Format::labels;
    case CustomFieldSystem::parent:
        return Format::issuePicker;
    case CustomFieldSystem::sprint:
        return Format::sprintPicker;
    case CustomFieldSystem::epic:
        return Format::epicPicker;
    default:
        return Format::unreported;
    }
}

DataKitResult<QList<ListItem>> CustomFieldInputAutocompleteReply::read(Format format, const QByteArray &data,
    std::optional<AccountType> accountType, const std::optional<QString> &baseURL)
{
    QJsonParseError error;
    // Parsing comes before the choice of reader, so bytes that are not JSON, empty ones included,
    // are a serialization error for every format. The two formats without a reader reach the
    // `empty` failure only with readable JSON.
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return ZuvoDataKitError::serialization();
    switch (format) {
    case Format::users:
        return users(document, accountType);
    case Format::labels:
        return labels(document);
    case Format::issuePicker:
        return issuePicker(document, baseURL);
    case Format::sprintPicker:
        return sprintPicker(document);
    case Format::epicPicker:
        return epicPicker(document);
    case Format::unsupported:
    case Format::unreported:
        break;
    }
    return ZuvoDataKitError::empty();
}
