#include "Model/User.h"

#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"
#include "Support/ZuvoLog.h"

using namespace JSONValue;

ImportResult<QList<User *>> User::Cloud::parseJSON(
    const QJsonObject &lightUsersDictionary, ManagedObjectContext &context)
{
    QList<User *> result;
    for (auto it = lightUsersDictionary.constBegin(); it != lightUsersDictionary.constEnd(); ++it) {
        const auto dictionary = object(it.value());
        if (!dictionary) {
            qCInfo(zuvoLog, "User: the dictionary is empty");
            continue;
        }
        auto key = optionalString(dictionary->value(QLatin1String("accountId")));
        if (!key)
            key = optionalString(dictionary->value(QLatin1String("userKey")));
        if (!key) {
            qCInfo(zuvoLog, "User: userKey or accountId is empty");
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
            qCCritical(zuvoLog, "Unable to create User from dictionary: %s",
                qUtf8Printable(created.error().description()));
            continue;
        }
        result.append(created.value());
    }
    return result;
}

std::optional<QString> User::identityKey(const QJsonObject &detailedDictionary)
{
    if (auto accountId = optionalString(detailedDictionary.value(QLatin1String("accountId"))))
        return accountId;
    return optionalString(detailedDictionary.value(QLatin1String("key")));
}

ImportResult<User *> User::parseJSON(const QJsonObject &userDictionary, ManagedObjectContext &context)
{
    const auto key = identityKey(userDictionary);
    if (!key)
        return static_cast<User *>(nullptr);
    auto found = find(*key, context);
    if (!found || found.value())
        return found;
    auto created = createDetailed(userDictionary, context);
    if (!created)
        return static_cast<User *>(nullptr);
    return created;
}

ImportResult<User *> User::createDetailed(
    const QJsonObject &detailedDictionary, ManagedObjectContext &context)
{
    const auto displayName = optionalString(detailedDictionary.value(QLatin1String("displayName")));
    const auto avatarUrls = object(detailedDictionary.value(QLatin1String("avatarUrls")));
    const auto avatarUrl
        = avatarUrls ? optionalString(avatarUrls->value(QLatin1String("48x48"))) : std::nullopt;
    if (!displayName || !avatarUrl)
        return ImportError::parsing();
    User *user = User::insertNew(context);
    user->setUserKey(string(detailedDictionary.value(QLatin1String("key"))));
    user->setAccountId(string(detailedDictionary.value(QLatin1String("accountId"))));
    user->setEmailAddress(string(detailedDictionary.value(QLatin1String("emailAddress"))));
    user->setDisplayName(*displayName);
    user->setAvatarUrl(*avatarUrl);
    user->setName(string(detailedDictionary.value(QLatin1String("name"))));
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
    return ModelFetch::first<User>(in,
        Predicate::fromFormat(
            QStringLiteral("accountId == %@ OR userKey == %@"), { userKeyOrAccountId, userKeyOrAccountId }));
}

ImportResult<QList<User *>> User::findAll(ManagedObjectContext &in)
{
    return ModelFetch::all<User>(in);
}
