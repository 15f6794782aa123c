/*
 * Runs one search on the client and ends its answer in one of two callbacks: an error comes first,
 * even beside a body, then a missing body, then the data. The URL response is not looked at.
 */
#include "IssueCollections/IssueSearchRequest.h"

#include "NetworkKit/JiraAPIClientProtocol.h"

void searchIssues(JiraAPIClientProtocol *client, const QString &jql, std::function<void(const QByteArray &)> found,
    std::function<void(const ZuvoDataKitError &)> failed)
{
    if (!client) {
        // Without a client there is no answer to wait for.
        failed(ZuvoDataKitError::noAccount());
        return;
    }
    // Both callbacks move into the handler, which may outlive this call.
    client->search(jql, 0,
        [found = std::move(found), failed = std::move(failed)](const std::optional<QByteArray> &data,
            const std::optional<URLResponse> &, const std::optional<ZuvoDataKitError> &error) {
            if (error)
                failed(*error);
            else if (!data)
                failed(ZuvoDataKitError::empty());
            else
                found(*data);
        });
}
