#pragma once

#include "Model/ImportError.h"
#include "Model/ProjectBase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class Board;
class Issue;
class Sprint;

class Project : public ProjectBase
{
public:
    using ProjectBase::ProjectBase;

    // A project object ("id" as a decimal string only): found or created, then key, name,
    // type and avatar overwritten. nullptr without a usable id.
    static ImportResult<Project *> parseDetailedDictionary(
        const QJsonObject &dictionary, ManagedObjectContext &context);
    // The values of a dictionary of project objects (keys not read); stops with a custom
    // error at the first value that is not an object or cannot be read.
    static ImportResult<QList<Project *>> parseProjectsJSON(
        const QJsonObject &dictionary, ManagedObjectContext &context);
    // The "projects" of a create-metadata answer: each project (found, or created with
    // only its id) gets exactly the issue types listed, with their create-screen fields.
    static ImportResult<void> parseCreateProjectsMetaArray(
        const QJsonArray &projectsArray, ManagedObjectContext &context);

    static Project *create(qint64 id, ManagedObjectContext &context);
    static ImportResult<Project *> findOrCreate(qint64 id, ManagedObjectContext &in);
    static ImportResult<Project *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<Project *> find(const QString &name, ManagedObjectContext &in);
    // Every project; empty when there is none.
    static ImportResult<QList<Project *>> findAll(ManagedObjectContext &in);

    // The ids of the project's issues; empty when it has none.
    ImportResult<QList<qint64>> allIssueIds(ManagedObjectContext &in) const;
    bool hasPermissionToCreateIssues() const;
    bool hasBeenFullySyncedOnce() const { return lastFullSync() != 0; }
    QList<Board *> boardsAsArray() const;
    QList<Issue *> issuesAsArray() const;
    // The sprints of the project's issues, each once, whatever their state.
    QList<Sprint *> activeSprints() const;
};
