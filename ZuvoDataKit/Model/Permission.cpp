/*
 * Turns permission objects from a JSON answer into stored entities and looks them up by key within
 * a project or an issue. parseJSON hands each object to create, which checks the required values
 * before it inserts. The lookups compare the stored key text, so a permission is found when the
 * text taken from the answer equals Key::rawValue.
 */
#include "Model/Permission.h"

#include "Model/Issue.h"
#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"
#include "Model/Project.h"

using namespace JSONValue;

QString Permission::Key::rawValue() const
{
    // Key has a single case, so m_case is not looked at; a second case would need a branch here
    // and in fromRawValue.
    return QStringLiteral("CREATE_ISSUES");
}

std::optional<Permission::Key> Permission::Key::fromRawValue(const QString &rawValue)
{
    if (rawValue == QLatin1String("CREATE_ISSUES"))
        return Key(createIssues);
    return std::nullopt;
}

QString Permission::Type::rawValue() const
{
    return m_case == project ? QStringLiteral("PROJECT") : QStringLiteral("GLOBAL");
}

std::optional<Permission::Type> Permission::Type::fromRawValue(const QString &rawValue)
{
    if (rawValue == QLatin1String("PROJECT"))
        return Type(project);
    if (rawValue == QLatin1String("GLOBAL"))
        return Type(global);
    return std::nullopt;
}

QList<Permission *> Permission::parseJSON(
    const QJsonObject &permissionsDictionary, ManagedObjectContext &context)
{
    QList<Permission *> result;
    for (const QJsonObject &value : objectValues(permissionsDictionary)) {
        auto permission = create(value, context);
        // An object that create refuses is dropped without ending the loop: three values, one of
        // them without a key, give two permissions.
        if (permission)
            result.append(permission.value());
    }
    return result;
}

ImportResult<Permission *> Permission::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const auto id = JSONValue::id(dictionary.value(QLatin1String("id")), IdForm::DecimalString);
    const auto key = optionalString(dictionary.value(QLatin1String("key")));
    const auto havePermission = boolOrNumber(dictionary.value(QLatin1String("havePermission")));
    if (!id || !key || !havePermission)
        return ImportError::parsing();
    // Inserting comes after the checks so that a refused object leaves no half-filled permission
    // in the context.
    Permission *permission = ModelFetch::insertWithId<Permission>(*id, context);
    permission->setKey(*key);
    permission->setHavePermission(*havePermission);
    permission->setName(string(dictionary.value(QLatin1String("name"))));
    permission->setType(string(dictionary.value(QLatin1String("type"))));
    return permission;
}

namespace {

QVariant objectArgument(const ManagedObject *object)
{
    // The variant holds a non-const ManagedObject pointer, so the const has to be cast away to
    // build the query argument.
    return QVariant::fromValue<ManagedObject *>(const_cast<ManagedObject *>(object));
}

} // namespace

ImportResult<Permission *> Permission::find(Key key, const Project *project, ManagedObjectContext &in)
{
    return ModelFetch::first<Permission>(in,
        Predicate::fromFormat(
            QStringLiteral("key == %@ AND project == %@"), { key.rawValue(), objectArgument(project) }));
}

ImportResult<Permission *> Permission::findOrCreate(Key key, Project *project, ManagedObjectContext &in)
{
    auto found = find(key, project, in);
    // Returns on a failed fetch as well as on a hit; a successful fetch without a match goes on to
    // insert.
    if (!found || found.value())
        return found;
    Permission *permission = Permission::insertNew(in);
    permission->setKey(key.rawValue());
    permission->setProject(project);
    return permission;
}

ImportResult<Permission *> Permission::find(Key key, const Issue *issue, ManagedObjectContext &in)
{
    return ModelFetch::first<Permission>(in,
        Predicate::fromFormat(
            QStringLiteral("key == %@ AND issue == %@"), { key.rawValue(), objectArgument(issue) }));
}
