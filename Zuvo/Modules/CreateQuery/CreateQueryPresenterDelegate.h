#pragma once

#include <QString>

class Query;

// What the query builder hands over: a list or a quick filter to save, or the end of the
// sheet.
class CreateQueryPresenterDelegate
{
public:
    virtual ~CreateQueryPresenterDelegate() = default;

    virtual void saveIssueList(const QString &name, const Query &query) = 0;
    virtual void saveQuickFilter(const QString &name, const Query &query) = 0;
    virtual void createQueryDidClose() = 0;
};
