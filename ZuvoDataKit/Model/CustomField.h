#pragma once

#include "Model/CustomFieldBase.h"
#include "Model/CustomFieldSystem.h"
#include "Model/CustomFieldValueType.h"
#include "Model/ImportError.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

class CustomFieldValue;
class Issue;
class IssueType;
class Project;

// The create-screen or edit-screen metadata of one field, for one project and issue type.
// Identified by key, issue type id, project id and the two screen flags.
class CustomField : public CustomFieldBase
{
public:
    using CustomFieldBase::CustomFieldBase;
    using CustomFieldBase::values;

    // The schema "custom" keys of Jira's agile fields.
    struct Key
    {
        struct Greenhopper
        {
            static QString sprint() { return QStringLiteral("com.pyxis.greenhopper.jira:gh-sprint"); }
            static QString epic() { return QStringLiteral("com.pyxis.greenhopper.jira:gh-epic-link"); }
            static QString lexoRank() { return QStringLiteral("com.pyxis.greenhopper.jira:gh-lexo-rank"); }
        };
    };

    // Reads a field metadata object (field key -> description) for one issue type, project
    // and screen: finds the stored fields with one fetch, creates the missing ones, then
    // updates all of them. New fields first (in creation order), then the stored ones.
    static ImportResult<QList<CustomField *>> parseMetaJSON(const QJsonObject &metaFieldDictionary,
        IssueType *issueType, Project *project, bool isCreateMeta, bool isEditMeta,
        ManagedObjectContext &context);

    // Keeps the entries that are objects with a text key and a schema object, keyed by
    // field key; gives each its entry name as "key" and marks the agile sprint and epic
    // link fields ("system", picker address). Pure.
    static QJsonObject sanitize(const QJsonObject &metaFieldDictionary);

    static ImportResult<CustomField *> find(const QString &key, const IssueType *issueType,
        const Project *project, bool isCreateMeta, bool isEditMeta, ManagedObjectContext &in);
    static ImportResult<QList<CustomField *>> find(const QStringList &keys, const IssueType *issueType,
        const Project *project, bool isCreateMeta, bool isEditMeta, ManagedObjectContext &in);
    static ImportResult<QList<CustomField *>> findAll(const IssueType *issueType, const Project *project,
        bool isCreateMeta, bool isEditMeta, ManagedObjectContext &in);
    // System fields (`system` set) or the others, by name.
    static ImportResult<QList<CustomField *>> findAllBySystem(const IssueType *issueType,
        const Project *project, bool isCreateMeta, bool isEditMeta, bool system, ManagedObjectContext &in);
    // Required fields or the others, by name.
    static ImportResult<QList<CustomField *>> findAllByRequired(const IssueType *issueType,
        const Project *project, bool isCreateMeta, bool isEditMeta, bool isRequired,
        ManagedObjectContext &in);

    static CustomField *create(const QString &key, const QString &name, IssueType *issueType,
        Project *project, bool isCreateMeta, bool isEditMeta, ManagedObjectContext &context);

    // This field's values on the given issue.
    QList<CustomFieldValue *> values(const Issue *issue) const;

    std::optional<CustomFieldSystem> systemToEnum() const;
    std::optional<CustomFieldValueType> typeToEnum() const;
    std::optional<CustomFieldValueType> itemToEnum() const;
};
