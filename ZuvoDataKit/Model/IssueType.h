#pragma once

#include "Model/ImportError.h"
#include "Model/IssueTypeBase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class Project;

class IssueType : public IssueTypeBase
{
public:
    using IssueTypeBase::IssueTypeBase;

    static ImportResult<IssueType *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<QList<IssueType *>> find(const QList<qint64> &ids, ManagedObjectContext &in);
    static ImportResult<QList<IssueType *>> findAll(ManagedObjectContext &in);
    static ImportResult<IssueType *> findOrCreate(qint64 id, ManagedObjectContext &in);
    static IssueType *create(qint64 id, ManagedObjectContext &context);

    // Overwrites name, selfUrl, summary, iconUrl, subtask and avatarId from an issue type
    // object; leaves the id and the relationships alone.
    void parse(const QJsonObject &dictionary);

    // An issue's "issuetype": found or created by "id" (number or decimal string), then
    // refreshed. The project is not linked. nullptr without a usable id.
    static ImportResult<IssueType *> parseIssueTypeFieldJSON(
        const QJsonObject &issueTypeDictionary, Project *project, ManagedObjectContext &context);
    // The values of a dictionary of issue type objects (keys not read); stored issue types
    // unchanged, new ones filled.
    static ImportResult<QList<IssueType *>> parseJSON(
        const QJsonObject &dictionary, ManagedObjectContext &context);
    // One project's "issuetypes" of a create-metadata answer: the issue types (stored ones
    // unchanged) with their create-screen fields for that project. The field "issuetype"
    // of every issue type offers all issue types of the array.
    static ImportResult<QList<IssueType *>> parseCreateMetaJSON(
        const QJsonArray &issueTypesArray, Project *project, ManagedObjectContext &context);
};
