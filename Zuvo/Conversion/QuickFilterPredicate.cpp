/*
 * Converts the query of each chosen quick filter with queryPredicate and joins the resulting
 * conditions into one predicate with andPredicate.
 */
#include "Conversion/QuickFilterPredicate.h"

#include "Conversion/Query.h"
#include "Model/QuickFilter.h"
#include "Conversion/ConversionLog.h"

Predicate quickFilterPredicate(const QList<QuickFilter *> &quickFilters, ManagedObject *currentUser)
{
    QList<Predicate> conditions;
    for (QuickFilter *filter : quickFilters) {
        if (!filter || filter->query().isEmpty())
            continue;
        const auto converted = queryPredicate(filter->query(), currentUser);
        if (!converted) {
            qCWarning(lcConversion) << "The quick filter" << filter->name()
                                    << "is left out: its query does not read:" << converted.error().message;
            continue;
        }
        // A query can convert without an error and still yield no predicate, hence this second
        // test before dereferencing.
        if (converted.value())
            conditions.append(*converted.value());
    }
    return Predicate::andPredicate(conditions);
}
