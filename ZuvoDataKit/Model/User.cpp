/*
 * Finds or creates users from two JSON shapes: the detailed one, with nested avatar addresses, and
 * the light one, with a single address. The readers first work out an identity key, look it up,
 * and insert only when no stored user matches, so a known user comes back with its old values. The
 * two create functions do no lookup of their own; calling them directly for a stored user would
 * add a second row.
 */
#include "Model/User.h"

#include "Model/JSONValue.h"
#include "Model/JsonKey.h"
#include "Model/ModelFetch.h"
#include "Support/ZuvoLog.h"

using namespace JSONValue;

namespace {

// The keys read of a detailed user object.
struct UserKeys
{
    JsonKey accountId { "accountId" }, key { "key" }, displayName { "displayName" }, avatarUrls { "avatarUrls" },
        emailAddress { "emailAddress" }, name { "name" };
};
const UserKeys kUser;
const JsonKey kAvatar48("48x48");

} // namespace

// A failed lookup ends the whole read, since the store itself did not answer, while a value that
// cannot become a user costs only that value. Two values naming the same stored user give two
// entries in the result.
ImportResult<QList<User *>> User::Cloud::parseJSON(
    const QJsonObject &lightUsersDictionary, ManagedObjectContext &context)
{
    QList<User *> result;
    for (auto it = lightUsersDictionary.constBegin(); it != lightUsersDictionary.constEnd(); ++it) {
        const auto dictionary = object(it.value());
        if (!dictionary) {
            qCInfo(lcImport, "User: the dictionary is empty");
            continue;
        }
        // The account id wins over the user key, the same order as identityKey(), but the light
        // form names its second key "userKey" instead of "key".
        auto key = optionalString(dictionary->value(QLatin1String("accountId")));
        if (!key)
            key = optionalString(dictionary->value(QLatin1String("userKey")));
        if (!key) {
            qCInfo(lcImport, "User: userKey or accountId is empty");
            continue;
        }
        auto found = User::find(*key, context);
        if (!found)
            return found.error();
        if (found.value()) {
            result.append(found.value());
            continue;
        }
        auto created = User::createLight(*dictionary, context);
        if (!created) {
            qCCritical(lcImport, "Unable to create User from dictionary: %s",
                qUtf8Printable(created.error().description()));
            continue;
        }
        result.append(created.value());
    }
    return result;
}

std::optional<QString> User::identityKey(const QJsonObject &detailedDictionary)
{
    // A value of another type counts as absent: with "accountId" 5 and "key" "abc" the result is
    // "abc".
    if (auto accountId = optionalString(kUser.accountId.in(detailedDictionary)))
        return accountId;
    return optionalString(kUser.key.in(detailedDictionary));
}

ImportResult<User *> User::parseJSON(const QJsonObject &userDictionary, ManagedObjectContext &context)
{
    const auto key = identityKey(userDictionary);
    if (!key)
        return static_cast<User *>(nullptr);
    auto found = find(*key, context);
    // Passes on both a store error and a stored user; only a successful lookup with nullptr goes
    // on to create.
    if (!found || found.value())
        return found;
    auto created = createDetailed(userDictionary, context);
    // The missing required key is turned into a success with nullptr, so callers see an error only
    // when the lookup failed.
    if (!created)
        return static_cast<User *>(nullptr);
    return created;
}

ImportResult<User *> User::createDetailed(
    const QJsonObject &detailedDictionary, ManagedObjectContext &context)
{
    const auto displayName = optionalString(kUser.displayName.in(detailedDictionary));
    const auto avatarUrls = object(kUser.avatarUrls.in(detailedDictionary));
    // Without an "avatarUrls" object there is no address to read, and the check below rejects the
    // user just as for a missing "48x48".
    const auto avatarUrl = avatarUrls ? optionalString(kAvatar48.in(*avatarUrls)) : std::nullopt;
    // Must stay ahead of insertNew(), or a rejected object would leave an unfilled user in the
    // context.
    if (!displayName || !avatarUrl)
        return ImportError::parsing();
    User *user = User::insertNew(context);
    user->setUserKey(string(kUser.key.in(detailedDictionary)));
    user->setAccountId(string(kUser.accountId.in(detailedDictionary)));
    user->setEmailAddress(string(kUser.emailAddress.in(detailedDictionary)));
    user->setDisplayName(*displayName);
    user->setAvatarUrl(*avatarUrl);
    user->setName(string(kUser.name.in(detailedDictionary)));
    return user;
}

ImportResult<User *> User::createLight(const QJsonObject &lightDictionary, ManagedObjectContext &context)
{
    const auto displayName = optionalString(lightDictionary.value(QLatin1String("displayName")));
    const auto avatarUrl = optionalString(lightDictionary.value(QLatin1String("avatarUrl")));
    if (!displayName || !avatarUrl)
        return ImportError::parsing();
    User *user = User::insertNew(context);
    user->setUserKey(string(lightDictionary.value(QLatin1String("userKey"))));
    user->setAccountId(string(lightDictionary.value(QLatin1String("accountId"))));
    user->setEmailAddress(string(lightDictionary.value(QLatin1String("emailAddress"))));
    user->setDisplayName(*displayName);
    user->setAvatarUrl(*avatarUrl);
    return user;
}

ImportResult<User *> User::find(const QString &userKeyOrAccountId, ManagedObjectContext &in)
{
    // The one text is bound to both placeholders, so callers need not know which kind of key they
    // hold.
    return ModelFetch::first<User>(in,
        Predicate::fromFormat(
            QStringLiteral("accountId == %@ OR userKey == %@"), { userKeyOrAccountId, userKeyOrAccountId }));
}

ImportResult<QList<User *>> User::findAll(ManagedObjectContext &in)
{
    return ModelFetch::all<User>(in);
}
