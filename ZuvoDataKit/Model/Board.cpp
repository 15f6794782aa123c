/*
 * Creates and finds boards, and answers questions about one board from its relations. The static
 * finders run predicates against the given context, while the member functions mostly walk the
 * linked columns, sprints, capabilities and projects. create() inserts without a lookup, so code
 * that may meet a stored board goes through findOrCreate(). updateSprintCapability() writes the
 * capability that isSprintEnabled() reads later.
 */
#include "Model/Board.h"

#include "Model/Capability.h"
#include "Model/Column.h"
#include "Model/Issue.h"
#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"
#include "Model/Permission.h"
#include "Model/Project.h"
#include "Model/Sprint.h"

#include <QRegularExpression>

using namespace JSONValue;

namespace {

// Gives a null text when there is no nested object under objectKey, so a board sent without
// "filter" or "location" is still created.
QString nestedString(const QJsonObject &dictionary, const char *objectKey, const char *key)
{
    const auto nested = object(dictionary.value(QLatin1String(objectKey)));
    return nested ? string(nested->value(QLatin1String(key))) : QString();
}

// Predicate arguments travel as QVariant, where QList<Column *> and QList<Issue *> would be two
// different types. Each pointer is therefore upcast into one common list type.
template <class T>
QVariant objectsArgument(const QSet<T *> &objects)
{
    QList<ManagedObject *> list;
    list.reserve(objects.size());
    for (T *object : objects)
        list.append(object);
    return QVariant::fromValue(list);
}

// Fetches the matching issues as objects and copies out their ids; a failed fetch is passed on as
// the error, not as an empty list.
ImportResult<QList<qint64>> issueIds(ManagedObjectContext &in, const Predicate &predicate)
{
    auto issues = ModelFetch::all<Issue>(in, predicate);
    if (!issues)
        return issues.error();
    QList<qint64> ids;
    ids.reserve(issues.value().size());
    for (const Issue *issue : std::as_const(issues.value()))
        ids.append(issue->id());
    return ids;
}

} // namespace

ImportResult<Board *> Board::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const auto id = int64(dictionary.value(QLatin1String("id")));
    const auto name = optionalString(dictionary.value(QLatin1String("name")));
    if (!id || !name)
        return ImportError::parsing();
    Board *board = create(*name, *id, context);
    board->setFilterQuery(nestedString(dictionary, "filter", "query"));
    board->setLocationKey(nestedString(dictionary, "location", "locationKey"));
    board->setLocationType(nestedString(dictionary, "location", "type"));
    return board;
}

Board *Board::create(const QString &name, qint64 id, ManagedObjectContext &context)
{
    Board *board = insertNew(context);
    board->setId(id);
    board->setName(name);
    return board;
}

ImportResult<Board *> Board::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<Board>(id, in);
}

// The leaf flag has no effect. A board made here has only its id: name, filter query and location
// stay empty until something else fills them.
ImportResult<Board *> Board::findOrCreate(qint64 id, bool isLeaf, ManagedObjectContext &in)
{
    Q_UNUSED(isLeaf);
    auto found = find(id, in);
    // Returns both a failed lookup and a found board. Only a lookup that succeeded with a null
    // pointer goes on to insert, since after a failure the board might well be stored already.
    if (!found || found.value())
        return found;
    return create(QString(), id, in);
}

ImportResult<QList<Board *>> Board::findAll(ManagedObjectContext &in)
{
    return ModelFetch::all<Board>(in);
}

ImportResult<QList<Board *>> Board::findAllWith(const QString &locationKey, ManagedObjectContext &in)
{
    return ModelFetch::all<Board>(in, Predicate::fromFormat(QStringLiteral("locationKey == %@"), {locationKey}));
}

ImportResult<QList<Board *>> Board::findAllWithFilterQueryIncluding(const QString &projectKey,
                                                                  ManagedObjectContext &in)
{
    // With an empty key the pattern below would consist of its two look-arounds alone, which match
    // between any two non-word characters, such as the space and the equals sign in "a = b".
    if (projectKey.isEmpty())
        return QList<Board *>();
    // The store narrows the boards down to those that mention the key at all; the whole-word
    // test runs here, on the key escaped so that it matches only itself.
    auto candidates = ModelFetch::all<Board>(
        in, Predicate::fromFormat(QStringLiteral("filterQuery CONTAINS[cd] %@"), {projectKey}));
    if (!candidates)
        return candidates;
    // The look-arounds refuse a letter, digit or underscore directly before or after the key and
    // accept everything else, including either end of the query. For the key "AB", the text
    // "AB-12" counts, while "AB2" and "AB_2" do not.
    const QRegularExpression wholeKey(
        QStringLiteral("(?<![\\p{L}\\p{N}_])") + QRegularExpression::escape(projectKey)
            + QStringLiteral("(?![\\p{L}\\p{N}_])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QList<Board *> boards;
    for (Board *board : std::as_const(candidates.value())) {
        if (wholeKey.match(board->filterQuery()).hasMatch())
            boards.append(board);
    }
    return boards;
}

ImportResult<QList<Board *>> Board::findAllWithoutSidebarTreeNode(ManagedObjectContext &in)
{
    return ModelFetch::all<Board>(in, Predicate::fromFormat(QStringLiteral("treeNode.@count == 0")));
}

// An issue qualifies when at least one of its columns belongs to this board. A board without
// columns is answered at once, without a query on an empty list.
ImportResult<QList<qint64>> Board::allKanbanIssueIds(ManagedObjectContext &in) const
{
    const auto boardColumns = columns();
    if (boardColumns.isEmpty())
        return QList<qint64>();
    return issueIds(in, Predicate::fromFormat(QStringLiteral("ANY columns IN %@"), {objectsArgument(boardColumns)}));
}

// The relation already holds the issues, yet the ids come from a fetch in the given context, so
// this can fail where reading the relation could not.
ImportResult<QList<qint64>> Board::allBacklogIssueIds(ManagedObjectContext &in) const
{
    const auto backlogIssues = backlog();
    if (backlogIssues.isEmpty())
        return QList<qint64>();
    return issueIds(in, Predicate::fromFormat(QStringLiteral("self IN %@"), {objectsArgument(backlogIssues)}));
}

QList<Sprint *> Board::sprintsAsArray() const
{
    // Held in a local because both iterators must come from the same container; two calls of
    // sprints() might give two separate copies.
    const auto all = sprints();
    return QList<Sprint *>(all.cbegin(), all.cend());
}

QList<Sprint *> Board::activeAndFutureSprints() const
{
    QList<Sprint *> result;
    for (Sprint *sprint : sprintsAsArray()) {
        if (sprint->state() == QLatin1String("active") || sprint->state() == QLatin1String("future"))
            result.append(sprint);
    }
    return result;
}

// The first capability with the name decides. A board that has none with that name counts as
// having the feature switched off.
bool Board::isCapabilityEnabled(const QString &name) const
{
    for (const Capability *capability : capabilities()) {
        if (capability->name() == name)
            return capability->enabled();
    }
    return false;
}

bool Board::isBacklogEnabled() const
{
    return isCapabilityEnabled(Capability::rawValue(Capability::Name::backlog));
}

bool Board::isSprintEnabled() const
{
    return isCapabilityEnabled(Capability::rawValue(Capability::Name::sprints));
}

// One linked project that grants the permission is enough, even if the others deny it. A board
// without projects answers false.
bool Board::hasPermissionToCreateIssues() const
{
    for (const Project *project : projects()) {
        for (const Permission *permission : project->permissions()) {
            if (permission->key() == QLatin1String("CREATE_ISSUES") && permission->havePermission())
                return true;
        }
    }
    return false;
}

void Board::updateSprintCapability(bool hasSprintsData, ManagedObjectContext &context)
{
    const QString name = Capability::rawValue(Capability::Name::sprints);
    Capability *kept = nullptr;
    for (Capability *capability : capabilities()) {
        if (capability->name() != name)
            continue;
        // The first match stays and each further one is deleted. With three sprint capabilities,
        // one is kept and two go, whether or not sprint data was sent.
        if (!kept)
            kept = capability;
        else
            context.deleteObject(capability); // duplicates of older stores
    }
    if (!kept) {
        // Nothing needs storing here: without a capability isSprintEnabled() already answers
        // false.
        if (!hasSprintsData)
            return;
        kept = Capability::insertNew(context);
        kept->setName(name);
        kept->setBoard(this);
    }
    // Applies to a kept capability as well as a new one, so a board that stops sending sprint data
    // keeps its object with enabled set to false.
    kept->setEnabled(hasSprintsData);
    kept->setToggleable(false);
}
