#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/IssueSearchPage.h"
#include "Operations/MainViewFetchOperation.h"

#include <variant>

// The page loop of the project and issue-list searches: builds the query in the worker
// context, imports and saves each page, reports progress, and ends at the last page.
class SearchFetchOperation : public MainViewFetchOperation
{
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

protected:
    SearchFetchOperation(MainViewSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        ManagedObjectContext *workerContext, Progress progress, Completion completion);

    // The query, or the error that keeps the operation from sending it.
    virtual std::variant<QString, ZuvoDataKitError> query() = 0;
    // Runs in the worker context before the operation reports (not when cancelled).
    virtual std::optional<ZuvoDataKitError> tidy() { return std::nullopt; }

private:
    void runInWorker() override;
    void request(const SearchCursor &cursor);
    void handlePage(const ClientAnswer &answer, const SearchCursor &cursor);
    void finishRun(std::optional<ZuvoDataKitError> error);

    Progress m_progress;
    QString m_query;
};
