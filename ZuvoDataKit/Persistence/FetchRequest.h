#pragma once

#include "Persistence/SortDescriptor.h"

#include <QList>
#include <QString>

#include "Persistence/Predicate.h"

// What to fetch: the objects of one entity that match a predicate, in the order of the
// sort descriptors, at most fetchLimit of them (0: no limit).
class FetchRequest
{
public:
    explicit FetchRequest(QString entityName);

    const QString &entityName() const { return m_entityName; }

    void setPredicate(Predicate predicate) { m_predicate = std::move(predicate); }
    const Predicate &predicate() const { return m_predicate; }

    void setSortDescriptors(QList<SortDescriptor> sortDescriptors) { m_sortDescriptors = std::move(sortDescriptors); }
    const QList<SortDescriptor> &sortDescriptors() const { return m_sortDescriptors; }

    void setFetchLimit(int limit) { m_fetchLimit = limit < 0 ? 0 : limit; }
    int fetchLimit() const { return m_fetchLimit; }

    // Faults: the matching objects without reading their values (each reads them on first
    // use), for a caller that only needs to know which objects they are.
    void setReturnsObjectsAsFaults(bool faults) { m_returnsObjectsAsFaults = faults; }
    bool returnsObjectsAsFaults() const { return m_returnsObjectsAsFaults; }

private:
    QString m_entityName;
    Predicate m_predicate;
    QList<SortDescriptor> m_sortDescriptors;
    int m_fetchLimit = 0;
    bool m_returnsObjectsAsFaults = false;
};
