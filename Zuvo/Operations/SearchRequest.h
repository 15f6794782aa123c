#pragma once

#include "NetworkKit/JiraAPIClientProtocol.h"
#include "Operations/IssueSearchPage.h"

// Sends one page of a JQL search: from an offset on server sites, with the previous
// page's token on cloud sites (the client picks the endpoint by account type).
void sendSearchRequest(JiraAPIClientProtocol &client, const QString &jql, const SearchCursor &cursor,
    JiraAPIClientProtocol::Completion block);
