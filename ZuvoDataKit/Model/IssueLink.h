#pragma once

#include "Model/ImportError.h"
#include "Model/IssueImportTypes.h"
#include "Model/IssueLinkBase.h"

#include <QJsonArray>

class Issue;

// A typed link from its source issue to its destination issue, stored once whichever of
// the two issues it is read from.
class IssueLink : public IssueLinkBase
{
public:
    using IssueLinkBase::IssueLinkBase;

    // An issue's "issuelinks", each link found or made by id and overwritten; the issue
    // being read is the end that the link object leaves out. Input order.
    static ImportResult<QList<IssueLink *>> parseJSON(const QJsonArray &issueLinksArray, Issue *issue,
                                                      ManagedObjectContext &context);
    // The same of a list read beforehand (read()).
    static ImportResult<QList<IssueLink *>> parseJSON(const QList<IssueLinkValues> &links, Issue *issue,
                                                      ManagedObjectContext &context);
    // The objects of "issuelinks", in order; parseJSON reads those with a decimal "id" (one
    // met again is read again).
    static QList<IssueLinkValues> read(const QJsonArray &issueLinksArray);

    static ImportResult<IssueLink *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<IssueLink *> findOrCreate(qint64 id, ManagedObjectContext &in);
    static IssueLink *create(qint64 id, ManagedObjectContext &context);
};
