/*
 * Makes, finds and deletes issues in a context, and derives from an issue its web link, joined
 * names, ordered comments and the custom fields for its type and project. The lookups go through
 * ModelFetch and have three outcomes: an error, a success holding null when nothing matches, or an
 * issue. findOrCreate() relies on that difference, and the detailed import calls it by id.
 */
#include "Model/Issue.h"

#include "Model/CustomField.h"
#include "Model/IssueComponent.h"
#include "Model/ModelFetch.h"
#include "Model/Version.h"
#include "Model/ZuvoComment.h"

#include <algorithm>

Issue *Issue::create(qint64 id, ManagedObjectContext &context)
{
    Issue *issue = ModelFetch::insertWithId<Issue>(id, context);
    issue->setIsBeingCreated(false);
    return issue;
}

Issue *Issue::create(const QString &key, ManagedObjectContext &context)
{
    Issue *issue = insertNew(context);
    issue->setKey(key);
    issue->setIsBeingCreated(false);
    return issue;
}

ImportResult<Issue *> Issue::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<Issue>(id, in);
}

ImportResult<QList<Issue *>> Issue::find(const QList<qint64> &ids, ManagedObjectContext &in)
{
    return ModelFetch::byIds<Issue>(ids, in);
}

ImportResult<Issue *> Issue::find(const QString &key, ManagedObjectContext &in, bool caseInsensitive)
{
    return ModelFetch::first<Issue>(
        in, Predicate::fromFormat(caseInsensitive ? QStringLiteral("key ==[c] %@") : QStringLiteral("key == %@"),
                                  {key}));
}

ImportResult<Issue *> Issue::findOrCreate(qint64 id, ManagedObjectContext &in)
{
    auto found = find(id, in);
    // Only a successful fetch without a match goes on to create. Creating after a failed fetch
    // could add a second issue with this id.
    if (!found || found.value())
        return found;
    return create(id, in);
}

ImportResult<Issue *> Issue::findOrCreate(const QString &key, ManagedObjectContext &in)
{
    // The match is case-sensitive: with AB-1 stored, ab-1 is not found and a new issue is made.
    auto found = find(key, in, false);
    if (!found || found.value())
        return found;
    return create(key, in);
}

void Issue::deleteAll(ManagedObjectContext &context)
{
    auto all = ModelFetch::all<Issue>(context);
    if (!all)
        return;
    for (Issue *issue : all.value())
        context.deleteObject(issue);
}

std::optional<QUrl> Issue::linkToWebsiteURL(const QString &protocol, const QString &hostname) const
{
    const QString issueKey = key();
    if (issueKey.isNull())
        return std::nullopt;
    // Nothing is put between protocol and hostname, so protocol has to bring its own "://". Strict
    // mode does not repair malformed text, so isValid() can refuse it.
    QUrl url(protocol + hostname + QLatin1String("/browse/") + issueKey, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Names come in the order of the QSet, which is not defined, so the text may differ between runs.
// A null name is skipped and leaves no doubled separator.
template <class T>
static QString joinedNames(const QSet<T *> &objects, const QString &separator)
{
    QStringList names;
    for (T *object : objects) {
        if (!object->name().isNull())
            names.append(object->name());
    }
    return names.join(separator);
}

QString Issue::joinedComponents(const QString &separator) const
{
    return joinedNames(components(), separator);
}

QString Issue::joinedFixVersions(const QString &separator) const
{
    return joinedNames(fixVersions(), separator);
}

QString Issue::joinedAffectedVersions(const QString &separator) const
{
    return joinedNames(affectedVersions(), separator);
}

QList<ZuvoComment *> Issue::sortedComments() const
{
    const QSet<ZuvoComment *> set = comments();
    QList<ZuvoComment *> list(set.begin(), set.end());
    std::stable_sort(list.begin(), list.end(), [](ZuvoComment *a, ZuvoComment *b) { return a->id() < b->id(); });
    return list;
}

// A failed fetch and an empty result both become nullopt, so callers cannot tell them apart.
static std::optional<QList<CustomField *>> nonEmpty(const ImportResult<QList<CustomField *>> &fields)
{
    if (!fields || fields.value().isEmpty())
        return std::nullopt;
    return fields.value();
}

std::optional<QList<CustomField *>> Issue::editMetas() const
{
    if (!issueType() || !project() || !managedObjectContext())
        return std::nullopt;
    // The pair false, true is what the import passes to parseMetaJSON() for editmeta fields;
    // createMetas() passes it reversed.
    return nonEmpty(CustomField::findAll(issueType(), project(), false, true, *managedObjectContext()));
}

std::optional<QList<CustomField *>> Issue::createMetas() const
{
    if (!issueType() || !project() || !managedObjectContext())
        return std::nullopt;
    return nonEmpty(CustomField::findAll(issueType(), project(), true, false, *managedObjectContext()));
}

std::optional<QList<CustomField *>> Issue::nonSystemEditMetas() const
{
    if (!issueType() || !project() || !managedObjectContext())
        return std::nullopt;
    return nonEmpty(CustomField::findAllBySystem(issueType(), project(), false, true, false, *managedObjectContext()));
}

std::optional<QList<CustomField *>> Issue::requiredEditMetas() const
{
    if (!issueType() || !project() || !managedObjectContext())
        return std::nullopt;
    // The first two flags are those of editMetas(); the third keeps to required fields.
    return nonEmpty(
        CustomField::findAllByRequired(issueType(), project(), false, true, true, *managedObjectContext()));
}
