#pragma once

#include "Model/ImportError.h"
#include "Model/IssueComponentBase.h"
#include "Model/IssueImportTypes.h"

#include <QJsonArray>
#include <QJsonObject>

// A project component, shared by the issues that carry it; its values are those of its
// first reading.
class IssueComponent : public IssueComponentBase
{
public:
    using IssueComponentBase::IssueComponentBase;

    // Stored components come back unchanged, first; new ones are made from their element.
    static ImportResult<QList<IssueComponent *>> parseJSON(const QJsonArray &issueComponentsArray,
                                                           ManagedObjectContext &context);
    // The same of a list read beforehand (read()).
    static ImportResult<QList<IssueComponent *>> parseJSON(const ComponentsValues &components,
                                                           ManagedObjectContext &context);
    // "id" (a decimal text) is required; a parsing error inserts nothing.
    static ImportResult<IssueComponent *> create(const QJsonObject &dictionary, ManagedObjectContext &context);
    static ImportResult<IssueComponent *> create(const ComponentValues &values, ManagedObjectContext &context);

    // What a component object, or the objects of a list, say (elements of another type are
    // left out).
    static ComponentValues read(const QJsonObject &dictionary);
    static ComponentsValues read(const QJsonArray &issueComponentsArray);

    static ImportResult<IssueComponent *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<QList<IssueComponent *>> find(const QList<qint64> &ids, ManagedObjectContext &in);
};
