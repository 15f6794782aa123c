#pragma once

class Query;
class QString;

// What the search asks of the central view beyond what every outline of issues asks of
// it (IssueOutlinePresenterDelegate): keeping a query as an issue list, and the end of a search.
class SearchPresenterDelegate
{
public:
    virtual ~SearchPresenterDelegate() = default;

    virtual void saveIssueList(const QString &name, const Query &query) = 0;
    // Both answers of the search are in (or failed): the central view shows its mode again
    // and restarts its automatic synchronisation.
    virtual void searchDidFinish() = 0;
};
