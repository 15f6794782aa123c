#pragma once

#include "Operations/SearchFetchOperation.h"

// Every issue of one project, newest update first: the first step of a full project
// synchronisation. When it ends it removes the project's leftover waiting issues.
class FetchProjectIssuesOperation final : public SearchFetchOperation,
                                          public OperationFactory<FetchProjectIssuesOperation>
{
public:
    // Deletes the project's issues left "being created", except those whose creation
    // is under way. No save.
    static std::optional<ZuvoDataKitError> deleteIssuesBeingCreated(
        qint64 projectId, ManagedObjectContext &context);

private:
    friend OperationFactory<FetchProjectIssuesOperation>;
    FetchProjectIssuesOperation(MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        qint64 projectId, ManagedObjectContext *workerContext, Progress progress, Completion completion);
    std::variant<QString, ZuvoDataKitError> query() override;
    std::optional<ZuvoDataKitError> tidy() override;

    qint64 m_projectId;
};
