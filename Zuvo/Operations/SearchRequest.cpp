/*
 * Chooses the client call by the cursor alone: once there is a page token, startAt is ignored.
 */
#include "Operations/SearchRequest.h"

void sendSearchRequest(JiraAPIClientProtocol &client, const QString &jql, const SearchCursor &cursor,
    JiraAPIClientProtocol::Completion block)
{
    if (cursor.nextPageToken.isEmpty())
        client.search(jql, cursor.startAt, std::move(block));
    else
        client.searchNextPage(jql, cursor.nextPageToken, std::move(block));
}
