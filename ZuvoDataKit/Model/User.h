#pragma once

#include "Model/ImportError.h"
#include "Model/UserBase.h"

#include <QJsonObject>
#include <QList>

#include <optional>

// A Jira user, known by one identity key: the account id on cloud sites, the user key on
// server sites. Readers never update a stored user.
class User : public UserBase
{
public:
    using UserBase::UserBase;

    // Cloud-only readers.
    struct Cloud
    {
        // The values of a dictionary of light user objects (its keys are not read); each
        // found by its identity key or created. Unusable values are logged and skipped.
        static ImportResult<QList<User *>> parseJSON(
            const QJsonObject &lightUsersDictionary, ManagedObjectContext &context);
    };

    // The stored user with the object's identity key, or a new one; nullptr when the object
    // has no identity key or misses a required key.
    static ImportResult<User *> parseJSON(const QJsonObject &userDictionary, ManagedObjectContext &context);

    // A new user from a detailed object ("displayName", "avatarUrls" -> "48x48" required);
    // always inserts. A parsing error inserts nothing.
    static ImportResult<User *> createDetailed(
        const QJsonObject &detailedDictionary, ManagedObjectContext &context);
    // A new user from a light object ("displayName", "avatarUrl" required).
    static ImportResult<User *> createLight(
        const QJsonObject &lightDictionary, ManagedObjectContext &context);

    // The first user whose accountId or userKey is the given text, or nullptr.
    static ImportResult<User *> find(const QString &userKeyOrAccountId, ManagedObjectContext &in);
    // Every user; empty when there is none.
    static ImportResult<QList<User *>> findAll(ManagedObjectContext &in);

    // "accountId" when it is a text, else "key" when it is a text ("name" never is one).
    static std::optional<QString> identityKey(const QJsonObject &detailedDictionary);
};
