/*
 * Groups the objects of one fetch under section entries, so the content has two levels. The
 * setters store a new predicate or sort and leave the rest to refresh(); buildContent() then runs
 * the stored request, drops what the in-memory filter rejects and files the remaining objects by
 * section name. relevantEntities() must cover all that this pass reads, or a change that matters
 * would be skipped.
 */
#include "Persistence/FetchedResultsSectionModel.h"

#include "Persistence/KeyPath.h"
#include "Persistence/ManagedObjectContext.h"

FetchedResultsSectionModel::FetchedResultsSectionModel(ManagedObjectContext *context, FetchRequest request,
                                                       QString sectionKeyPath, QObject *parent)
    : FetchedResultsNodeModel(context, parent), m_request(std::move(request)),
      m_sectionKeyPath(std::move(sectionKeyPath))
{
}

void FetchedResultsSectionModel::setFetchPredicate(Predicate predicate)
{
    m_request.setPredicate(std::move(predicate));
    refresh();
}

void FetchedResultsSectionModel::setSortDescriptors(QList<SortDescriptor> sortDescriptors)
{
    m_request.setSortDescriptors(std::move(sortDescriptors));
    refresh();
}

void FetchedResultsSectionModel::setFilterPredicate(Predicate predicate)
{
    m_filter = std::move(predicate);
    refresh();
}

QString FetchedResultsSectionModel::sectionNameAt(int section) const
{
    return data(index(section, 0), SectionNameRole).toString();
}

QList<ManagedObject *> FetchedResultsSectionModel::objectsInSection(int section) const
{
    const QModelIndex parent = index(section, 0);
    QList<ManagedObject *> objects;
    // In Qt's item models an invalid parent means the root, so an out-of-range section has to stop
    // here.
    if (!parent.isValid())
        return objects;
    const int rows = rowCount(parent);
    for (int r = 0; r < rows; ++r)
        objects.append(objectAt(index(r, 0, parent)));
    return objects;
}

PersistenceResult<QList<FetchedResultsNodeModel::Entry>> FetchedResultsSectionModel::buildContent()
{
    if (!context())
        return PersistenceError::make(PersistenceError::Code::InvalidFetch, QStringLiteral("The model has no context"));
    auto fetched = context()->execute(m_request);
    if (!fetched.ok())
        return fetched.error();
    QList<Entry> sections;
    // Maps a name to its place in sections. For objects named B, A, B the result is B with two
    // objects, then A with one. A position stays right when the list grows, where a pointer to an
    // entry might not.
    QHash<QString, int> sectionIndex;
    for (auto *o : std::as_const(fetched.value())) {
        if (!m_filter.isAlwaysTrue() && !m_filter.evaluate(o))
            continue;
        const QString name = sectionName(valueForKeyPath(o, m_sectionKeyPath));
        auto it = sectionIndex.constFind(name);
        int at;
        if (it == sectionIndex.constEnd()) {
            at = int(sections.size());
            sectionIndex.insert(name, at);
            sections.append(Entry{nullptr, name, false, {}});
        } else {
            at = *it;
        }
        sections[at].children.append(Entry{o, {}, true, {}});
    }
    return sections;
}

QSet<QString> FetchedResultsSectionModel::relevantEntities() const
{
    if (!context())
        return {};
    FetchRequest withFilter = m_request;
    // The filter joins the predicate in this copy only so that the entities it reads are counted
    // too; the fetch itself runs without it.
    withFilter.setPredicate(Predicate::andPredicate({m_request.predicate(), m_filter}));
    return entitiesReadBy(context()->model(), m_request.entityName(), withFilter, {m_sectionKeyPath});
}
