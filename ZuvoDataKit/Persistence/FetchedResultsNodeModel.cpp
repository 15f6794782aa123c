/*
 * Keeps a tree of rows in step with content that a subclass builds from a context. The first
 * successful performFetch() resets the model and switches on updates; from then on refresh() and
 * contextChanged() build the content again and pass it through apply() to sync(), which turns the
 * difference into removals, moves, insertions and data changes. Model indexes carry the address of
 * their Node, so a node stays the same object for as long as its row lives. When a build fails,
 * the rows remain as they were.
 */
#include "Persistence/FetchedResultsNodeModel.h"

#include "Persistence/FetchRequest.h"
#include "Persistence/KeyPath.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PredicateNode.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

// One row, or the hidden root that the invalid index stands for. A node owns its children, so
// deleting it frees the whole subtree.
struct FetchedResultsNodeModel::Node
{
    // Null for a section row, which is then known by its section text.
    ManagedObject *object = nullptr;
    QString section;
    bool leaf = true;
    Node *parent = nullptr;
    QList<Node *> children;

    ~Node() { qDeleteAll(children); }
};

namespace {

// Identifies a row among its siblings: its object, or its section name.
struct RowKey
{
    const void *object = nullptr;
    QString section;

    friend bool operator==(const RowKey &a, const RowKey &b)
    {
        // Objects match by address alone; the section text counts only when neither side has an
        // object.
        return a.object == b.object && (a.object || a.section == b.section);
    }
};

size_t qHash(const RowKey &key, size_t seed = 0)
{
    // Hashes just the part that operator== compares, as equal keys must have equal hashes.
    return key.object ? ::qHash(quintptr(key.object), seed) : ::qHash(key.section, seed);
}

// Takes a Node or an Entry, so that existing rows and wanted content can be compared by the same
// key.
template <class T>
RowKey keyOf(const T &item)
{
    return item.object ? RowKey{item.object, {}} : RowKey{nullptr, item.section};
}

} // namespace

FetchedResultsNodeModel::FetchedResultsNodeModel(ManagedObjectContext *context, QObject *parent)
    : QAbstractItemModel(parent), m_context(context), m_root(new Node)
{
    if (context)
        connect(context, &ManagedObjectContext::objectsDidChange, this, &FetchedResultsNodeModel::contextChanged);
}

FetchedResultsNodeModel::~FetchedResultsNodeModel()
{
    delete m_root;
}

void FetchedResultsNodeModel::setDisplayKeyPath(const QString &keyPath)
{
    m_displayKeyPath = keyPath;
    // Goes down level by level because one dataChanged signal can cover rows of a single parent
    // only.
    std::function<void(const QModelIndex &)> announce = [&](const QModelIndex &parent) {
        const int rows = rowCount(parent);
        if (rows == 0)
            return;
        emit dataChanged(index(0, 0, parent), index(rows - 1, 0, parent), {Qt::DisplayRole});
        for (int r = 0; r < rows; ++r)
            announce(index(r, 0, parent));
    };
    announce(QModelIndex());
}

PersistenceResult<void> FetchedResultsNodeModel::performFetch()
{
    // Built before the reset begins, so that a failure returns with the old rows and the old
    // indexes intact.
    auto content = buildContent();
    if (!content.ok())
        return content.error();
    beginResetModel();
    delete m_root;
    m_root = new Node;
    std::function<void(Node *, const QList<Entry> &)> build = [&build](Node *node, const QList<Entry> &entries) {
        // Among siblings the first entry with a key wins, since sync() finds rows by key. The same
        // object may still appear under different parents.
        QSet<RowKey> seen;
        for (const auto &entry : entries) {
            if (seen.contains(keyOf(entry)))
                continue;
            seen.insert(keyOf(entry));
            auto *child = new Node{entry.object, entry.section, entry.leaf, node, {}};
            node->children.append(child);
            build(child, entry.children);
        }
    };
    build(m_root, content.value());
    // Set before endResetModel(), so that a slot answering modelReset can already call refresh().
    m_fetched = true;
    endResetModel();
    return {};
}

void FetchedResultsNodeModel::refresh()
{
    if (!m_fetched)
        return;
    auto content = buildContent();
    if (!content.ok()) {
        emit fetchFailed(content.error());
        return;
    }
    // No changed objects are named here, so a row that stays emits dataChanged only if its leaf
    // flag differs.
    apply(content.value(), {});
    emit contentChanged();
}

void FetchedResultsNodeModel::contextChanged(const ObjectsDidChangeNotification &note)
{
    if (!m_fetched || note.isEmpty())
        return;
    // An empty set means no restriction: any change in the context then leads to a rebuild.
    // Otherwise one object of a relevant entity is enough.
    const QSet<QString> relevant = relevantEntities();
    if (!relevant.isEmpty()) {
        bool touched = false;
        for (const auto *set : {&note.inserted, &note.updated, &note.refreshed, &note.deleted}) {
            for (const ManagedObject *o : *set) {
                if (relevant.contains(o->entity().name)) {
                    touched = true;
                    break;
                }
            }
            if (touched)
                break;
        }
        if (!touched)
            return;
    }
    auto content = buildContent();
    if (!content.ok()) {
        emit fetchFailed(content.error());
        return;
    }
    // These rows may keep their place and yet show other values, which comparing keys cannot
    // reveal. Inserted and deleted objects are left to that comparison.
    QSet<ManagedObject *> changed = note.updated;
    changed.unite(note.refreshed);
    apply(content.value(), changed);
    emit contentChanged();
}

void FetchedResultsNodeModel::apply(const QList<Entry> &content, const QSet<ManagedObject *> &changed)
{
    sync(m_root, QModelIndex(), content, changed);
}

// Brings the children of one node in line with target, then recurses. The steps depend on their
// order: removal leaves only wanted rows, reordering puts those in wanted order, and insertion can
// then use wanted positions as row numbers. Rows A B C D with target D B E become B D, then D B,
// then D B E.
void FetchedResultsNodeModel::sync(Node *node, const QModelIndex &parentIndex, const QList<Entry> &target,
                                   const QSet<ManagedObject *> &changed)
{
    // The target without repeated rows, and where each row should go.
    QList<const Entry *> wanted;
    QHash<RowKey, int> wantedAt;
    for (const auto &entry : target) {
        const RowKey key = keyOf(entry);
        if (wantedAt.contains(key))
            continue;
        // A repeated key keeps its first position; later entries with it are dropped, children
        // included.
        wantedAt.insert(key, int(wanted.size()));
        wanted.append(&entry);
    }

    // 1. Rows that go, in runs from the bottom.
    auto &children = node->children;
    // Working upwards keeps the numbers of the rows still to be checked. With A x y B and x, y
    // unwanted, i stops at 2, moves up to 1, and rows 1 to 2 go in one signal.
    for (int i = int(children.size()) - 1; i >= 0; --i) {
        if (wantedAt.contains(keyOf(*children[i])))
            continue;
        const int last = i;
        while (i > 0 && !wantedAt.contains(keyOf(*children[i - 1])))
            --i;
        // Must come before the nodes are deleted: Qt walks parent() of persistent indexes here to
        // find those inside the removed subtree.
        beginRemoveRows(parentIndex, i, last);
        for (int k = i; k <= last; ++k)
            delete children[k];
        children.remove(i, last - i + 1);
        endRemoveRows();
    }

    // 2. Rows that stay but in another order: one layout change.
    QList<Node *> reordered = children;
    // After step 1 every child left has an entry in wantedAt, so value() never falls back to its
    // default of 0.
    std::stable_sort(reordered.begin(), reordered.end(), [&wantedAt](const Node *a, const Node *b) {
        return wantedAt.value(keyOf(*a)) < wantedAt.value(keyOf(*b));
    });
    if (reordered != children) {
        // An empty list tells views that the whole model may be affected; it is used when the
        // root's own rows move.
        const QList<QPersistentModelIndex> parents =
            parentIndex.isValid() ? QList<QPersistentModelIndex>{QPersistentModelIndex(parentIndex)}
                                  : QList<QPersistentModelIndex>{};
        emit layoutAboutToBeChanged(parents);
        QHash<const Node *, int> newRow;
        for (int r = 0; r < reordered.size(); ++r)
            newRow.insert(reordered[r], r);
        // Read after layoutAboutToBeChanged(), because views and proxy models may create
        // persistent indexes in answer to that signal.
        const QModelIndexList persistent = persistentIndexList();
        QModelIndexList from, to;
        for (const QModelIndex &p : persistent) {
            const Node *n = static_cast<const Node *>(p.internalPointer());
            // Only direct children of this node get new row numbers. Indexes further down keep
            // their row and node pointer, and so stay valid.
            if (n && n->parent == node && newRow.contains(n)) {
                from.append(p);
                to.append(createIndex(newRow.value(n), p.column(), p.internalPointer()));
            }
        }
        children = reordered;
        changePersistentIndexList(from, to);
        emit layoutChanged(parents);
    }

    // 3. New rows, in runs, each with its whole subtree.
    QSet<Node *> inserted;
    // Builds a node with all its descendants, dropping repeated siblings as elsewhere. The
    // insertion of the top row covers the subtree, so there are no signals for the levels below.
    std::function<Node *(const Entry &, Node *)> make = [&make](const Entry &entry, Node *parent) {
        auto *n = new Node{entry.object, entry.section, entry.leaf, parent, {}};
        QSet<RowKey> seen;
        for (const auto &child : entry.children) {
            if (!seen.contains(keyOf(child))) {
                seen.insert(keyOf(child));
                n->children.append(make(child, n));
            }
        }
        return n;
    };
    QSet<RowKey> present;
    for (const Node *c : std::as_const(children))
        present.insert(keyOf(*c));
    // Everything before t is already in place, so t is both the wanted position and the row to
    // insert at. With row B and wanted A B C D, A goes in at row 0, B is passed over, and C and D
    // go in together as rows 2 to 3.
    for (int t = 0; t < wanted.size(); ++t) {
        if (present.contains(keyOf(*wanted[t])))
            continue;
        int end = t + 1;
        while (end < wanted.size() && !present.contains(keyOf(*wanted[end])))
            ++end;
        beginInsertRows(parentIndex, t, end - 1);
        for (int k = t; k < end; ++k) {
            Node *n = make(*wanted[k], node);
            children.insert(k, n);
            inserted.insert(n);
        }
        endInsertRows();
        // The loop's own increment then continues at end, the first position after the run.
        t = end - 1;
    }

    // 4. Rows that stayed: changed objects, then their own children.
    for (int r = 0; r < children.size(); ++r) {
        Node *child = children[r];
        // Built from the new content a moment ago, subtree included, so there is nothing left to
        // compare.
        if (inserted.contains(child))
            continue;
        // By now children and wanted hold the same keys in the same order, so row r belongs to
        // wanted[r].
        const Entry &entry = *wanted[r];
        const QModelIndex childIndex = createIndex(r, 0, child);
        // A section row has no object to look up in changed, so only its leaf flag can cause a
        // signal.
        if (child->leaf != entry.leaf || (child->object && changed.contains(child->object))) {
            child->leaf = entry.leaf;
            emit dataChanged(childIndex, childIndex);
        }
        sync(child, childIndex, entry.children, changed);
    }
}

// Maps the invalid index to the root, which lets top-level rows be handled like others. The
// index's model is not checked here; callers taking foreign indexes do that first.
FetchedResultsNodeModel::Node *FetchedResultsNodeModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root;
}

// A linear search among the siblings, because nodes do not store their row, which shifts with each
// insertion or removal. The root gives -1.
int FetchedResultsNodeModel::rowOf(const Node *node) const
{
    return node->parent ? int(node->parent->children.indexOf(const_cast<Node *>(node))) : -1;
}

ManagedObject *FetchedResultsNodeModel::objectAt(const QModelIndex &index) const
{
    return index.isValid() && index.model() == this ? nodeOf(index)->object : nullptr;
}

QModelIndex FetchedResultsNodeModel::indexOf(const ManagedObject *object) const
{
    if (!object)
        return {};
    // Depth first, in row order: an object shown under two sections is found in the upper one.
    std::function<QModelIndex(const Node *)> find = [&](const Node *node) -> QModelIndex {
        for (int r = 0; r < node->children.size(); ++r) {
            const Node *child = node->children[r];
            if (child->object == object)
                return createIndex(r, 0, child);
            const QModelIndex below = find(child);
            if (below.isValid())
                return below;
        }
        return {};
    };
    return find(m_root);
}

QModelIndex FetchedResultsNodeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0 || (parent.isValid() && parent.model() != this))
        return {};
    const Node *node = nodeOf(parent);
    if (row >= node->children.size())
        return {};
    return createIndex(row, column, node->children[row]);
}

QModelIndex FetchedResultsNodeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const Node *parentNode = nodeOf(child)->parent;
    // The root is no row itself, so its children report the invalid index as their parent.
    if (!parentNode || parentNode == m_root)
        return {};
    return createIndex(rowOf(parentNode), 0, parentNode);
}

int FetchedResultsNodeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int FetchedResultsNodeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool FetchedResultsNodeModel::hasChildren(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return false;
    const Node *node = nodeOf(parent);
    // A non-leaf row claims children even while it has none, so that a view can still show it as
    // expandable. The root claims them only when it has rows.
    return !node->children.isEmpty() || (parent.isValid() && !node->leaf);
}

QVariant FetchedResultsNodeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return {};
    const Node *node = nodeOf(index);
    switch (role) {
    case ObjectRole:
        return QVariant::fromValue(node->object);
    case SectionNameRole:
        // Object rows give an invalid value, which tells them apart from section rows.
        return node->object ? QVariant() : QVariant(node->section);
    case Qt::DisplayRole:
        if (!node->object)
            return node->section;
        if (m_displayKeyPath.isEmpty())
            return {};
        return valueForKeyPath(node->object, m_displayKeyPath);
    case Qt::AccessibleTextRole:
    case Qt::AccessibleDescriptionRole:
        // The role is passed on, so one callback can answer both text and description.
        return m_accessibleText ? QVariant(m_accessibleText(index, role)) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> FetchedResultsNodeModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractItemModel::roleNames();
    names.insert(ObjectRole, "object");
    names.insert(SectionNameRole, "sectionName");
    return names;
}

QList<ManagedObject *> FetchedResultsNodeModel::sortedObjects(QList<ManagedObject *> objects,
                                                              const QList<SortDescriptor> &sorts)
{
    if (sorts.isEmpty() || objects.size() < 2)
        return objects;
    struct Keyed
    {
        ManagedObject *object;
        QVariantList keys;
    };
    // Key paths are read once per object here, not again at each comparison of the sort.
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(objects.size()));
    for (auto *o : objects) {
        Keyed k{o, {}};
        for (const auto &sd : sorts)
            k.keys.append(valueForKeyPath(o, sd.keyPath));
        keyed.push_back(std::move(k));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&sorts](const Keyed &a, const Keyed &b) {
        for (int i = 0; i < sorts.size(); ++i) {
            // The first key that differs decides. With the first key descending and the second
            // ascending, (2, 5) comes before (1, 0), and (2, 3) before (2, 5).
            const int c = compareValues(a.keys[i], b.keys[i]);
            if (c != 0)
                return sorts[i].ascending ? c < 0 : c > 0;
        }
        // Equal in all keys: neither goes first, and the stable sort keeps the order they came in.
        return false;
    });
    QList<ManagedObject *> sorted;
    sorted.reserve(objects.size());
    for (const auto &k : keyed)
        sorted.append(k.object);
    return sorted;
}

// Finds the entities whose changes can affect a fetch, by following the key paths of its sorts and
// predicate, and any extra ones, through the model. An unknown entity name gives a set of just
// that name.
QSet<QString> FetchedResultsNodeModel::entitiesReadBy(const ModelDescription &model, const QString &entityName,
                                                      const FetchRequest &request, const QStringList &keyPaths)
{
    QSet<QString> names{entityName};
    const EntityDescription *root = model.entity(entityName);
    if (!root)
        return names;
    QList<QStringList> paths;
    for (const auto &keyPath : keyPaths)
        paths.append(keyPath.split(QLatin1Char('.')));
    for (const auto &sd : request.sortDescriptors())
        paths.append(sd.keyPath.split(QLatin1Char('.')));
    // Visits the whole predicate tree; a comparison node holds its key path already split into
    // keys.
    std::function<void(const PredicateTree::Node &)> collect = [&](const PredicateTree::Node &node) {
        if (node.kind == PredicateTree::Kind::Comparison)
            paths.append(node.keyPath);
        for (const auto &child : node.children)
            collect(*child);
    };
    collect(request.predicate().node());
    for (const auto &path : std::as_const(paths)) {
        const EntityDescription *e = root;
        // Each relationship on the way adds its destination, and the first other key ends the
        // path. A path "a.b.name" with relationships a and b adds the destinations of both and
        // stops at "name".
        for (const auto &key : path) {
            const auto *rel = e->relationship(key);
            if (!rel || !rel->destination)
                break;
            e = rel->destination;
            names.insert(e->name);
        }
    }
    return names;
}

// Makes the text that names a section row and, through RowKey, also identifies it. Equal values
// must therefore give equal text, whatever the user's locale or time zone.
QString FetchedResultsNodeModel::sectionName(const QVariant &value)
{
    using PredicateTree::ValueKind;
    switch (PredicateTree::kindOf(value)) {
    case ValueKind::Number:
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        // The shortest digits that read back as the same double: 0.1 gives "0.1". A float is
        // widened first, so 0.1f gives "0.10000000149011612".
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        return QString::number(value.toLongLong());
    case ValueKind::String:
        return value.toString();
    case ValueKind::Date:
        // In UTC, so one instant gives one name whichever zone the value carries; milliseconds
        // keep dates within the same second apart.
        return value.toDateTime().toUTC().toString(Qt::ISODateWithMs);
    case ValueKind::Object:
        return QString::number(value.value<ManagedObject *>()->objectID().rowId);
    default:
        return QStringLiteral("");
    }
}
