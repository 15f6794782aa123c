/*
 * Looks up saved issue lists by uuid and makes new ones, whose uuid is written without braces in
 * upper case, the spelling a lookup has to use.
 */
#include "Model/IssueList.h"

#include "Model/ModelFetch.h"

#include <QUuid>

ImportResult<IssueList *> IssueList::find(const QString &uuid, ManagedObjectContext &in)
{
    return ModelFetch::first<IssueList>(in, Predicate::fromFormat(QStringLiteral("uuid == %@"), {uuid}));
}

IssueList *IssueList::create(const QString &name, const QString &query, ManagedObjectContext &context)
{
    IssueList *list = insertNew(context);
    list->setUuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    list->setName(name);
    list->setQuery(query);
    return list;
}
