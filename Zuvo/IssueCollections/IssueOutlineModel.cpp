/*
 * Shows issues in sections, with subtasks nested under their issues. The base class fetches the
 * sections; buildContent() then adds the sections that are to show although empty, runs the
 * optional subtask fetch and hangs its results under the parents. The model's indexes thus have up
 * to three levels: section, issue and subtask. relevantEntities() names what this content depends
 * on and must be kept in step with what buildContent() reads.
 */
#include "IssueCollections/IssueOutlineModel.h"

#include "Model/Issue.h"
#include "Persistence/ManagedObjectContext.h"

#include <QHash>
#include <QSet>

IssueOutlineModel::IssueOutlineModel(ManagedObjectContext *context, FetchRequest request, QString sectionKeyPath,
    std::optional<FetchRequest> subtaskRequest, QObject *parent)
    : FetchedResultsSectionModel(context, std::move(request), std::move(sectionKeyPath), parent)
    , m_subtaskRequest(std::move(subtaskRequest))
{ }

Issue *IssueOutlineModel::issueAt(const QModelIndex &index) const
{
    ManagedObject *object = objectAt(index);
    // A row may hold something other than an issue, or no object, as a section does; the entity
    // name is checked because static_cast would not notice.
    return object && object->entity().name == Issue::entityName() ? static_cast<Issue *>(object) : nullptr;
}

int IssueOutlineModel::sectionOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    QModelIndex top = index;
    // Climbs from a subtask or issue to the top-level row, which is the section; an index of a
    // section gives its own row.
    while (top.parent().isValid())
        top = top.parent();
    return top.row();
}

QList<Issue *> IssueOutlineModel::issuesInSection(int section) const
{
    QList<Issue *> issues;
    for (ManagedObject *object : objectsInSection(section))
        issues.append(static_cast<Issue *>(object));
    return issues;
}

PersistenceResult<void> IssueOutlineModel::performFetchKeepingRows()
{
    // The first call has to fetch and can fail; once fetched, refresh() is used and the call
    // reports success.
    if (!hasFetched())
        return performFetch();
    refresh();
    return {};
}

int IssueOutlineModel::numberOfObjects() const
{
    int count = 0;
    // Counts the direct rows of each section, so nested subtasks are not included.
    for (int section = 0; section < sectionCount(); ++section)
        count += rowCount(index(section, 0));
    return count;
}

void IssueOutlineModel::setSectionsShownEmpty(std::function<QStringList()> names, QSet<QString> entities)
{
    // The function is kept and asked again at each build, so whatever it captures must live as
    // long as the model uses it.
    m_sectionsShownEmpty = std::move(names);
    m_sectionsShownEmptyEntities = std::move(entities);
}

void IssueOutlineModel::addSectionsShownEmpty(QList<Entry> &sections) const
{
    if (!m_sectionsShownEmpty)
        return;
    // Names already in use are noted so that no section appears twice; added names join the set,
    // which also covers a name given twice.
    QSet<QString> present;
    for (const Entry &section : std::as_const(sections))
        present.insert(section.section);
    for (const QString &name : m_sectionsShownEmpty()) {
        bool isNumber = false;
        const qint64 id = name.toLongLong(&isNumber);
        // The place is found by number, so a name that is not a whole number is skipped.
        if (!isNumber || present.contains(name))
            continue;
        present.insert(name);
        qsizetype at = 0;
        while (at < sections.size()) {
            const QString &shown = sections.at(at).section;
            bool shownIsNumber = false;
            const qint64 shownId = shown.toLongLong(&shownIsNumber);
            // Stops at the first smaller number or at the nameless section, which stays last. With
            // "30", "10" and "" shown, "20" passes 30, stops at 10 and goes in at index 1. This
            // needs sections in falling order, as the sprint grouping gives them.
            if (shown.isEmpty() || (shownIsNumber && shownId < id))
                break;
            ++at;
        }
        sections.insert(at, Entry { nullptr, name, false, {} });
    }
}

PersistenceResult<QList<FetchedResultsNodeModel::Entry>> IssueOutlineModel::buildContent()
{
    auto sections = FetchedResultsSectionModel::buildContent();
    // Done before the early return below, so the empty sections also appear in a model without
    // subtasks.
    if (sections.ok())
        addSectionsShownEmpty(sections.value());
    if (!sections.ok() || !m_subtaskRequest || !context())
        return sections;
    auto subtasks = context()->execute(*m_subtaskRequest);
    // A failed subtask fetch fails the whole build instead of showing issues without their
    // subtasks.
    if (!subtasks.ok())
        return subtasks.error();
    QHash<const ManagedObject *, QList<Entry>> byParent;
    for (ManagedObject *object : std::as_const(subtasks.value())) {
        auto *subtask = static_cast<Issue *>(object);
        // Groups the subtasks by parent in the order of the fetch; one without a parent has no
        // place and is left out.
        if (const Issue *parent = subtask->parent())
            byParent[parent].append(Entry { subtask, {}, true, {} });
    }
    QList<Entry> content = sections.value();
    if (byParent.isEmpty())
        return content;
    // A fetch that matches subtasks too (a project's issues, say) would show each of them
    // twice: it stands under its issue only, and on its own only when its issue is not shown.
    QSet<const ManagedObject *> shown;
    // Collected in full before anything is removed, since a subtask and its parent may be in
    // different sections.
    for (const Entry &section : std::as_const(content)) {
        for (const Entry &issue : section.children)
            shown.insert(issue.object);
    }
    for (Entry &section : content) {
        section.children.removeIf([&](const Entry &issue) {
            const Issue *parent = static_cast<const Issue *>(issue.object)->parent();
            // An entry goes only if its parent is shown and the second fetch found subtasks for
            // that parent. If ABC-2's parent ABC-1 is filtered out, ABC-2 keeps its own row.
            return parent && shown.contains(parent) && byParent.contains(parent);
        });
        for (Entry &issue : section.children) {
            const auto found = byParent.constFind(issue.object);
            if (found == byParent.constEnd())
                continue;
            issue.children = *found;
            // An entry with children must not be marked as a leaf. Subtasks keep their mark, as
            // nesting stops at this level.
            issue.leaf = false;
        }
    }
    return content;
}

QSet<QString> IssueOutlineModel::relevantEntities() const
{
    QSet<QString> entities = FetchedResultsSectionModel::relevantEntities();
    // The subtask fetch reads entities that the base class's request may not, so they are added,
    // along with those the caller named for the empty sections.
    if (m_subtaskRequest && context())
        entities.unite(entitiesReadBy(context()->model(), m_subtaskRequest->entityName(), *m_subtaskRequest));
    if (m_sectionsShownEmpty)
        entities.unite(m_sectionsShownEmptyEntities);
    return entities;
}
