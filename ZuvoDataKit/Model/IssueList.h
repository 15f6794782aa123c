#pragma once

#include "Model/ImportError.h"
#include "Model/IssueListBase.h"

#include <QString>

// A saved issue list of the sidebar: a name and the stored query its JQL is made from.
class IssueList : public IssueListBase
{
public:
    using IssueListBase::IssueListBase;

    // The list with exactly this uuid (case-sensitive), or nullptr.
    static ImportResult<IssueList *> find(const QString &uuid, ManagedObjectContext &in);
    // A new list with a fresh upper-case UUID, not yet shown by a sidebar node.
    static IssueList *create(const QString &name, const QString &query, ManagedObjectContext &context);
};
