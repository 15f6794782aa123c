#pragma once

#include "Model/CloudPrefix.h"
#include "Model/ImportError.h"
#include "Model/IssueTransitionBase.h"

#include <QJsonArray>
#include <QJsonObject>

class Issue;

// A workflow transition offered on one issue at its latest detailed reading. Its id is
// Jira's transition id, shared by many issues: every reading makes new objects.
class IssueTransition : public IssueTransitionBase
{
public:
    using IssueTransitionBase::IssueTransitionBase;

    CloudPrefix<IssueTransition> cloud() { return CloudPrefix<IssueTransition>(this); }
    ServerPrefix<IssueTransition> server() { return ServerPrefix<IssueTransition>(this); }

    // New transitions, one per element with a usable id, each with its target status, in
    // input order. The issue is not read; linking and deleting the old set are the caller's.
    static ImportResult<QList<IssueTransition *>> parseTransitionsForIssue(const QJsonArray &transitionsArray,
                                                                           Issue *issue,
                                                                           ManagedObjectContext &context);
    static IssueTransition *create(qint64 id, ManagedObjectContext &context);
    ImportResult<bool> parse(const QJsonObject &dictionary, Issue *issue, ManagedObjectContext &context);
};
