#include "SearchRequest.h"

#include "Query.h"

QString jqlForStoredQuery(const QString &storedQuery)
{
    return Query(storedQuery).jqlString();
}
