#pragma once

#include "Model/CloudPrefix.h"
#include "Model/ImportError.h"
#include "Model/IssueTransitionBase.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

class Issue;

// A workflow transition offered on one issue at its latest detailed reading. Its id is
// Jira's transition id, shared by many issues: the objects are the issue's own.
class IssueTransition : public IssueTransitionBase
{
public:
    using IssueTransitionBase::IssueTransitionBase;

    CloudPrefix<IssueTransition> cloud() { return CloudPrefix<IssueTransition>(this); }
    ServerPrefix<IssueTransition> server() { return ServerPrefix<IssueTransition>(this); }

    // The transitions, one per element with a usable id, each with its target status, in
    // input order. An element whose id is among the reusable ones (the issue's transitions
    // of its last reading) is read into the first object of that id, which is taken out of
    // them; the others are new. Of the issue only its status is read, which keys the reading
    // for the next issue of that status in the same import; linking and deleting what is
    // left are the caller's.
    static ImportResult<QList<IssueTransition *>> parseTransitionsForIssue(
        const QJsonArray &transitionsArray, Issue *issue, ManagedObjectContext &context,
        QList<IssueTransition *> *reusable = nullptr);
    static IssueTransition *create(qint64 id, ManagedObjectContext &context);
};
