/*
 * Supplies just the query to the inherited search, and is created through its factory, as the
 * constructor is private.
 */
#pragma once

#include "Operations/SearchFetchOperation.h"

// The issues that match the query of one saved issue list.
class FetchIssuesForJQLQueryOperation final : public SearchFetchOperation,
                                              public OperationFactory<FetchIssuesForJQLQueryOperation>
{
private:
    friend OperationFactory<FetchIssuesForJQLQueryOperation>;
    FetchIssuesForJQLQueryOperation(JiraAPIClientProtocol &jiraAPIClient, const QString &issueListUUID,
        ManagedObjectContext *workerContext, Progress progress, Completion completion);
    std::variant<QString, ZuvoDataKitError> query() override;

    // Held as a UUID, so the list is looked up afresh when query() runs.
    QString m_issueListUUID;
};
