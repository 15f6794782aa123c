/*
 * Reads projects and their issue types from JSON into stored entities, and answers questions about
 * a project's issues, boards, sprints and permissions. The readers find or create a project by id,
 * so several answers about one project fill the same object. A fetch error is handed up to the
 * caller, while an unusable object is reported as nullptr, as a custom error or by skipping it,
 * depending on the reader.
 */
#include "Model/Project.h"

#include "Model/Board.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"
#include "Model/Permission.h"
#include "Model/Sprint.h"
#include "Support/DataKitStrings.h"

#include <QSet>

using namespace JSONValue;
using DataKitStrings::localized;

ImportResult<Project *> Project::parseDetailedDictionary(
    const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const auto id = JSONValue::id(dictionary.value(QLatin1String("id")), IdForm::DecimalString);
    if (!id)
        return static_cast<Project *>(nullptr);
    auto project = findOrCreate(*id, context);
    if (!project)
        return project;
    Project *p = project.value();
    // A dictionary already noted as read for this project skips the setters; the project itself is
    // still returned.
    if (IssueImportCache::readBefore(p, dictionary))
        return p;
    p->setKey(string(dictionary.value(QLatin1String("key"))));
    p->setName(string(dictionary.value(QLatin1String("name"))));
    p->setProjectTypeKey(string(dictionary.value(QLatin1String("projectTypeKey"))));
    const auto avatarUrls = object(dictionary.value(QLatin1String("avatarUrls")));
    // Without an avatarUrls object the stored address is cleared, so an old avatar does not
    // outlive an answer that lacks one.
    p->setAvatarUrl(avatarUrls ? string(avatarUrls->value(QLatin1String("48x48"))) : QString());
    // Noted after the setters, so that a dictionary counts as read once its values are in the
    // project.
    IssueImportCache::noteRead(p, dictionary);
    return p;
}

ImportResult<QList<Project *>> Project::parseProjectsJSON(
    const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const QString title = ZuvoDataKitError::defaultTitle();
    QList<Project *> result;
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it) {
        // The first bad value ends the read. With the values A, 7 and C, A is already stored, 7
        // gives the error and C is not reached; nothing here undoes A.
        if (!it.value().isObject()) {
            //% "The list of projects could not be read."
            return ImportError::custom(title,
                localized(QT_TRID_NOOP("Project_dictionary_no_dictionary"),
                    "The list of projects could not be read."));
        }
        auto project = parseDetailedDictionary(it.value().toObject(), context);
        if (!project)
            return project.error();
        // parseDetailedDictionary reports a missing id as a successful nullptr, which has to
        // become an error here to keep null pointers out of the list.
        if (!project.value()) {
            //% "A project could not be read."
            return ImportError::custom(
                title, localized(QT_TRID_NOOP("Project_error_creation"), "A project could not be read."));
        }
        result.append(project.value());
    }
    return result;
}

ImportResult<void> Project::parseCreateProjectsMetaArray(
    const QJsonArray &projectsArray, ManagedObjectContext &context)
{
    for (const QJsonObject &element : objectsIn(projectsArray)) {
        const auto id = JSONValue::id(element.value(QLatin1String("id")), IdForm::DecimalString);
        if (!id)
            continue;
        const QJsonValue issueTypesValue = element.value(QLatin1String("issuetypes"));
        // Both checks come before findOrCreate, so an element without a usable id or issue type
        // list is skipped and creates no bare project.
        if (!arrayOfObjects(issueTypesValue))
            continue;
        auto project = findOrCreate(*id, context);
        if (!project)
            return project.error();
        auto issueTypes = IssueType::parseCreateMetaJSON(issueTypesValue.toArray(), project.value(), context);
        if (!issueTypes)
            return issueTypes.error();
        // Replaces the whole set. A project with types 1 and 2 whose answer lists 2 and 3 ends
        // with 2 and 3.
        project.value()->setIssueTypes(
            QSet<IssueType *>(issueTypes.value().cbegin(), issueTypes.value().cend()));
    }
    return {};
}

Project *Project::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<Project>(id, context);
}

ImportResult<Project *> Project::findOrCreate(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::findOrCreateById<Project>(id, in);
}

ImportResult<Project *> Project::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<Project>(id, in);
}

ImportResult<Project *> Project::find(const QString &name, ManagedObjectContext &in)
{
    return ModelFetch::first<Project>(in, Predicate::fromFormat(QStringLiteral("name == %@"), { name }));
}

ImportResult<QList<Project *>> Project::findAll(ManagedObjectContext &in)
{
    return ModelFetch::all<Project>(in);
}

ImportResult<QList<qint64>> Project::allIssueIds(ManagedObjectContext &in) const
{
    auto issues = ModelFetch::all<Issue>(in,
        Predicate::fromFormat(QStringLiteral("project == %@"),
            { QVariant::fromValue<ManagedObject *>(const_cast<Project *>(this)) }));
    // The error is passed on, so the caller can tell a failed fetch from a project without issues.
    if (!issues)
        return issues.error();
    QList<qint64> ids;
    ids.reserve(issues.value().size());
    for (Issue *issue : std::as_const(issues.value()))
        ids.append(issue->id());
    return ids;
}

bool Project::hasPermissionToCreateIssues() const
{
    // Permissions store their key as text, so the enum case is turned into its raw value once,
    // before the loop.
    const QString createIssues = Permission::Key(Permission::Key::createIssues).rawValue();
    const QSet<Permission *> all = permissions();
    for (Permission *permission : all) {
        // The first match decides, and a set has no fixed order, so the answer relies on the
        // project holding one permission per key. Without a match the answer is false.
        if (permission->key() == createIssues)
            return permission->havePermission();
    }
    return false;
}

QList<Board *> Project::boardsAsArray() const
{
    const QSet<Board *> all = boards();
    // The list takes over the set's order, which is arbitrary; a caller that shows the boards must
    // sort them.
    return QList<Board *>(all.cbegin(), all.cend());
}

QList<Issue *> Project::issuesAsArray() const
{
    const QSet<Issue *> all = issues();
    return QList<Issue *>(all.cbegin(), all.cend());
}

QList<Sprint *> Project::activeSprints() const
{
    // Collecting in a set removes repeats: ten issues spread over two sprints give two entries, in
    // no fixed order. Issues without a sprint add nothing.
    QSet<Sprint *> sprints;
    const QSet<Issue *> all = issues();
    for (Issue *issue : all) {
        if (Sprint *sprint = issue->sprint())
            sprints.insert(sprint);
    }
    return QList<Sprint *>(sprints.cbegin(), sprints.cend());
}
