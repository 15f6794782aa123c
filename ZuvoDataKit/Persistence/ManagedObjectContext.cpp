/*
 * Implements a context that maps rows of an SQLite store to objects, holding at most one
 * registered object per row. Reads pass through fillFromRow(), which keeps the row's bytes or
 * makes its values, while objects known by row id alone stay faults until fireFault() reads them.
 * Setters report through willChange(), pointToOne() and noteJoin(), whose records feed both the
 * next change notification and the next save. A save numbers the new objects, writes everything in
 * one transaction, settles the objects' state and queues the changes for the peer contexts to
 * merge. Unsaved changes are laid over what is read from the store, and the sets, counters and
 * object flags that describe them must be kept in step.
 */
#include "Persistence/ManagedObjectContext.h"

#include "Persistence/ManagedObjectContext_p.h"
#include "Persistence/PredicateFolding.h"
#include "Persistence/SetPrefetch.h"
#include "Persistence/SqlSchema.h"
#include "Support/ZuvoLog.h"

#include <QDebug>
#include <QMetaMethod>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

// Starts at 1 because a temporary id of 0 stands for an object without one. The counter is shared
// by the contexts of the process and atomic, so contexts on different threads cannot hand out the
// same id.
std::atomic<quint64> ManagedObjectContextPrivate::nextTemporaryId{1};

namespace {

// Keys number an entity's attributes first and its relationships after them, which is also the
// layout of the bits in m_changed. With 5 attributes, the relationship of index 2 has key 7.
int keyIndexOf(const RelationshipDescription &r)
{
    return int(r.entity->attributes.size()) + r.index;
}

// The reverse of keyIndexOf(): with 5 attributes, key 3 names attribute 3 and key 7 names
// relationship 2. The key must lie within the entity's attributes and relationships, as it is not
// checked here.
QString keyName(const EntityDescription &e, int key)
{
    const int attributes = int(e.attributes.size());
    return key < attributes ? e.attributes[key].name : e.relationships[key - attributes].name;
}

// The statement texts of one entity into statements of their own (the updates, made as
// they are met, are not copied).
void copyTexts(const EntityStatements &from, EntityStatements &to)
{
    to.columns = from.columns;
    to.insertSql = from.insertSql;
    to.selectSql = from.selectSql;
    to.deleteSql = from.deleteSql;
    to.existsSql = from.existsSql;
    to.maxRowIdSql = from.maxRowIdSql;
    to.insertRowsSql = from.insertRowsSql;
    // The entries are appended in the order of the relationships, since callers find them by
    // relationship index. The target must therefore come in with an empty list.
    for (const auto &per : from.relationships) {
        auto copy = std::make_unique<EntityStatements::PerRelationship>();
        copy->loadSql = per->loadSql;
        copy->loadIdsSql = per->loadIdsSql;
        copy->joinInsertSql = per->joinInsertSql;
        copy->joinInsertRowsSql = per->joinInsertRowsSql;
        copy->joinInsertCheckedSql = per->joinInsertCheckedSql;
        copy->joinDeleteSql = per->joinDeleteSql;
        copy->joinExistsSql = per->joinExistsSql;
        copy->joinDeleteAllSql = per->joinDeleteAllSql;
        copy->nullifySql = per->nullifySql;
        to.relationships.push_back(std::move(copy));
    }
}

// The statement texts of each entity of each model, for a limit of bound values: the same
// for every connection, so made once in the process and copied into the statements of each
// context (making them took a tenth of a first save on a store just opened).
class EntityTexts
{
public:
    bool copyInto(quint64 model, int entity, int variables, EntityStatements &to)
    {
        // The lock is held over the whole copy, so the entry is read while no other thread changes
        // the map. False leaves the target untouched, and sql() then builds the texts itself and
        // offers them to keep().
        QMutexLocker lock(&m_mutex);
        const auto it = m_texts.find({model, entity, variables});
        if (it == m_texts.end())
            return false;
        copyTexts(*it->second, to);
        return true;
    }
    void keep(quint64 model, int entity, int variables, const EntityStatements &from)
    {
        // The copy is made before the lock is taken, so other threads wait for the map insertion
        // alone. Two contexts may build the same texts at once; try_emplace() keeps those that
        // came first and drops the later ones, which are equal for an equal key.
        auto kept = std::make_unique<EntityStatements>();
        copyTexts(from, *kept);
        QMutexLocker lock(&m_mutex);
        m_texts.try_emplace({model, entity, variables}, std::move(kept));
    }

private:
    QMutex m_mutex;
    std::map<std::tuple<quint64, int, int>, std::unique_ptr<EntityStatements>> m_texts;
};

EntityTexts &entityTexts()
{
    // A function's static is made on the first call, once even when several threads make that call
    // together, so contexts on different threads can share it without further setup.
    static EntityTexts texts;
    return texts;
}

} // namespace

// ---- the private part ----------------------------------------------------------------

ManagedObjectContextPrivate::ManagedObjectContextPrivate(ManagedObjectContext *q, const ModelDescription &model)
    : q(q), model(&model)
{
    // These lists have one place per entity and are indexed by EntityDescription::index. They are
    // sized here and not grown later, so the model must keep its entities for as long as the
    // context lives.
    const size_t n = model.entities().size();
    registered.resize(n);
    pendingPerEntity.assign(n, 0);
    insertedByEntity.resize(n);
    changedByEntity.resize(n);
    newObjectValues.resize(n);
    statements.resize(n);
}

// The order matters. Holders of pins are told first, under their mutex, that the context is going,
// before any object is deleted. The objects go before the context lets go of the block of kept
// rows it was filling, and the prepared statements go before the connection they belong to is
// closed.
ManagedObjectContextPrivate::~ManagedObjectContextPrivate()
{
    {
        QMutexLocker lock(&pins->mutex);
        pins->contextAlive = false;
    }
    for (auto *o : objects)
        delete o;
    objects.clear();
    // This gives up the context's own hold on the block being filled. Rows placed in the block
    // were counted as further holders in keepInBlock(), so the memory goes with whichever hold is
    // given up last.
    if (keptRows)
        KeptRowBlock::release(keptRows);
    statements.clear();
    store.close();
}

// Makes one raw allocation with the header in front and room for the rows behind it. The header's
// size must be a multiple of the strictest alignment, or the first row after it would be
// misaligned. The size noted in the block counts the room for rows without the header.
KeptRowBlock *KeptRowBlock::make(size_t size)
{
    static_assert(sizeof(KeptRowBlock) % alignof(std::max_align_t) == 0);
    auto *block = new (::operator new(sizeof(KeptRowBlock) + size)) KeptRowBlock;
    block->size = size;
    return block;
}

// Gives up one hold; the last one frees the header and the rows together, as they are one
// allocation. The memory came from the global operator new, so it goes back through the matching
// global operator delete.
void KeptRowBlock::release(KeptRowBlock *block)
{
    if (--block->holders == 0)
        ::operator delete(block);
}

// The statements of an entity are set up on first use: the slot of this context is tried first,
// then the texts shared in the process, and only then are the texts built and offered for sharing.
// The prepared statements themselves belong to this context's connection and are not shared.
EntityStatements &ManagedObjectContextPrivate::sql(const EntityDescription &e)
{
    auto &slot = statements[size_t(e.index)];
    if (slot)
        return *slot;
    slot = std::make_unique<EntityStatements>();
    EntityStatements &s = *slot;
    // Passing -1 to sqlite3_limit() reads the connection's limit without changing it. The result,
    // capped at 32766, is part of the key under which the texts are shared, so connections with
    // different limits do not take each other's texts. Without an open store 999 is used.
    const int variables = store.handle() ? std::min(32766, sqlite3_limit(store.handle(), SQLITE_LIMIT_VARIABLE_NUMBER, -1))
                                         : 999;
    if (entityTexts().copyInto(model->serial(), e.index, variables, s))
        return s;
    const QString table = SqlSchema::table(e);
    const QString pk = SqlSchema::primaryKey();
    s.columns = StoreSchema::selectColumns(e, QStringLiteral("t0"));
    // The column order set here is a contract: primary key, attributes, to-one columns, then
    // folded copies. bindRow() and NewRows::column() supply their values by position in this same
    // order, so a column added or moved here has to be added or moved there too.
    QString names = pk, marks = QStringLiteral("?");
    for (const auto &a : e.attributes) {
        names += QLatin1Char(',') + SqlSchema::column(a);
        marks += QStringLiteral(",?");
    }
    // A to-many has no column in its owner's table: it is read through the inverse's column or
    // through the join table, so only to-ones are listed.
    for (const auto &r : e.relationships) {
        if (r.toMany)
            continue;
        names += QLatin1Char(',') + SqlSchema::column(r);
        marks += QStringLiteral(",?");
    }
    // Folded copies come last, in the order of the attributes they are made from. They are written
    // with the row but are not attributes, so they have no key of their own.
    for (const auto &a : e.attributes) {
        if (!a.folded)
            continue;
        names += QLatin1Char(',') + SqlSchema::foldedColumn(a);
        marks += QStringLiteral(",?");
    }
    s.insertSql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + names + QStringLiteral(") VALUES (")
        + marks + QLatin1Char(')');
    // OR FAIL: a conflict (never expected, the row ids are new) fails the save all the
    // same, and SQLite keeps no statement journal for the rows of the statement.
    const int columnCount = int(marks.size() + 1) / 2;
    // The marks read "?,?,?" for three columns, which is 5 characters, and (5 + 1) / 2 gives back
    // 3. An entity with more columns than StoreRows supports gets no text here, and writeChanges()
    // takes the empty text as the sign to insert its objects one by one.
    if (columnCount <= StoreRows::maxColumns)
        s.insertRowsSql = QStringLiteral("INSERT OR FAIL INTO ") + table + QStringLiteral(" (") + names
            + QStringLiteral(") ") + StoreRows::select(columnCount);
    s.selectSql = QStringLiteral("SELECT ") + s.columns + QStringLiteral(" FROM ") + table
        + QStringLiteral(" t0 WHERE t0.") + pk + QStringLiteral("=?");
    s.deleteSql = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + pk + QStringLiteral("=?");
    s.existsSql = QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + pk + QStringLiteral("=?");
    // Takes the larger of the recorded highest id and the highest id in the table, with 0 for
    // whichever is missing. If 40 is recorded and the rows 38 to 40 have since been deleted, the
    // table alone would give 37; the answer is still 40, so the ids of deleted rows are not handed
    // out again. The one bound value is the entity's name.
    s.maxRowIdSql = QStringLiteral("SELECT max(coalesce((SELECT \"Z_MAX\" FROM \"Z_PRIMARYKEY\" WHERE \"Z_ENTITY\"=?),0),"
                                   "coalesce((SELECT max(") + pk + QStringLiteral(") FROM ") + table
        + QStringLiteral("),0))");
    // Which texts exist depends on the kind of relationship, and an empty text tells the delete
    // code that a step does not apply. A to-one whose inverse is a to-many gets none, because its
    // column lies in the object's own row. An entry is still pushed for it, so that the list stays
    // indexed by relationship.
    for (const auto &r : e.relationships) {
        auto per = std::make_unique<EntityStatements::PerRelationship>();
        const EntityDescription &dest = *r.destination;
        const QString destColumns = StoreSchema::selectColumns(dest, QStringLiteral("t0"));
        // One-to-many: the members carry the owner's row id in the column of the inverse. Loading
        // the set therefore selects the members by that column, and deleting the owner clears it
        // in every row that still holds the id.
        if (r.toMany && !r.inverse->toMany) {
            per->loadSql = QStringLiteral("SELECT ") + destColumns + QStringLiteral(" FROM ") + SqlSchema::table(dest)
                + QStringLiteral(" t0 WHERE t0.") + SqlSchema::column(*r.inverse) + QStringLiteral("=?");
            per->loadIdsSql = QStringLiteral("SELECT t0.") + pk + QStringLiteral(" FROM ") + SqlSchema::table(dest)
                + QStringLiteral(" t0 WHERE t0.") + SqlSchema::column(*r.inverse) + QStringLiteral("=?");
            per->nullifySql = QStringLiteral("UPDATE ") + SqlSchema::table(dest) + QStringLiteral(" SET ")
                + SqlSchema::column(*r.inverse) + QStringLiteral("=NULL WHERE ") + SqlSchema::column(*r.inverse)
                + QStringLiteral("=?");
        } else if (r.isManyToMany()) {
            const QString join = SqlSchema::joinTable(r);
            const QString own = SqlSchema::joinOwnColumn(r);
            const QString other = SqlSchema::joinOtherColumn(r);
            // Many-to-many: the pairs lie in a join table, and "own" and "other" are its columns
            // seen from this side. The two directions of one relationship thus get texts with the
            // columns exchanged, each bound as own id first and other id second.
            per->loadSql = QStringLiteral("SELECT ") + destColumns + QStringLiteral(" FROM ") + join
                + QStringLiteral(" j JOIN ") + SqlSchema::table(dest) + QStringLiteral(" t0 ON t0.") + pk
                + QStringLiteral("=j.") + other + QStringLiteral(" WHERE j.") + own + QStringLiteral("=?");
            per->loadIdsSql = QStringLiteral("SELECT j.") + other + QStringLiteral(" FROM ") + join
                + QStringLiteral(" j WHERE j.") + own + QStringLiteral("=?");
            // Bound as (own, other) from this side.
            per->joinInsertSql = QStringLiteral("INSERT OR IGNORE INTO ") + join + QStringLiteral(" (") + own
                + QLatin1Char(',') + other + QStringLiteral(") VALUES (?,?)");
            per->joinInsertRowsSql = QStringLiteral("INSERT OR IGNORE INTO ") + join + QStringLiteral(" (") + own
                + QLatin1Char(',') + other + QStringLiteral(") ") + StoreRows::select(2);
            // Inserts the pair only when both rows exist, so no join row is left naming a row that
            // another context deleted. Each id is used twice, in the inserted values and in a
            // test, hence the numbered parameters: two bound values fill four places. A missing
            // row makes the statement insert nothing, which is not an error.
            per->joinInsertCheckedSql = QStringLiteral("INSERT OR IGNORE INTO ") + join + QStringLiteral(" (") + own
                + QLatin1Char(',') + other + QStringLiteral(") SELECT ?1,?2 WHERE EXISTS (SELECT 1 FROM ")
                + table + QStringLiteral(" WHERE ") + pk + QStringLiteral("=?1) AND EXISTS (SELECT 1 FROM ")
                + SqlSchema::table(dest) + QStringLiteral(" WHERE ") + pk + QStringLiteral("=?2)");
            per->joinDeleteSql = QStringLiteral("DELETE FROM ") + join + QStringLiteral(" WHERE ") + own
                + QStringLiteral("=? AND ") + other + QStringLiteral("=?");
            per->joinExistsSql = QStringLiteral("SELECT 1 FROM ") + join + QStringLiteral(" WHERE ") + own
                + QStringLiteral("=? AND ") + other + QStringLiteral("=?");
            per->joinDeleteAllSql = QStringLiteral("DELETE FROM ") + join + QStringLiteral(" WHERE ") + own
                + QStringLiteral("=?");
        } else if (!r.toMany && !r.inverse->toMany) {
            // One-to-one: the partner's column may point at us.
            per->nullifySql = QStringLiteral("UPDATE ") + SqlSchema::table(dest) + QStringLiteral(" SET ")
                + SqlSchema::column(*r.inverse) + QStringLiteral("=NULL WHERE ") + SqlSchema::column(*r.inverse)
                + QStringLiteral("=?");
        }
        s.relationships.push_back(std::move(per));
    }
    entityTexts().keep(model->serial(), e.index, variables, s);
    return s;
}

// Gives the values a new object starts with, made on the first insert of the entity and then
// copied for each further one. Scalars become 0 or false through normalized(), while strings,
// dates and blobs stay null QVariants. For an entity without attributes the list is simply empty.
const std::vector<QVariant> &ManagedObjectContextPrivate::newValues(const EntityDescription &e)
{
    std::vector<QVariant> &values = newObjectValues[size_t(e.index)];
    if (values.empty() && !e.attributes.isEmpty()) {
        values.resize(size_t(e.attributes.size()));
        for (qsizetype i = 0; i < e.attributes.size(); ++i)
            if (isScalar(e.attributes[i].type))
                values[size_t(i)] = StoreValues::normalized(e.attributes[i].type, QVariant());
    }
    return values;
}

// Makes an object through the factory of its entity and hands it to the context, which owns
// whatever is in objects. It sets no row id, flags or registration; those are left to the caller.
// An entity without a factory, or one whose factory returns null, ends the process.
ManagedObject *ManagedObjectContextPrivate::create(const EntityDescription &e)
{
    ManagedObject *o = e.factory ? e.factory(e, q) : nullptr;
    if (!o)
        qFatal("ManagedObjectContext: entity %s has no class", qPrintable(e.name));
    objects.push_back(o);
    return o;
}

void ManagedObjectContextPrivate::registerObject(ManagedObject *o)
{
    registered[size_t(o->m_entity->index)].insert(o->m_rowId, o);
}

// An unsaved object has row id 0 and was never entered. The entry is removed only if it names this
// very object, since the row may by then be registered to another one, which must stay reachable.
void ManagedObjectContextPrivate::unregisterObject(ManagedObject *o)
{
    if (!o->m_rowId)
        return;
    auto &map = registered[size_t(o->m_entity->index)];
    auto it = map.find(o->m_rowId);
    if (it != map.end() && *it == o)
        map.erase(it);
}

// Returns the object registered for the row, or makes a fault that knows nothing but its row id.
// The store is not asked, so a row that does not exist is noticed only when the fault is fired.
ManagedObject *ManagedObjectContextPrivate::objectForRow(const EntityDescription &e, qint64 rowId)
{
    auto &map = registered[size_t(e.index)];
    auto it = map.constFind(rowId);
    if (it != map.constEnd())
        return *it;
    ManagedObject *o = create(e);
    o->m_rowId = rowId;
    o->m_flags = ManagedObject::Fault;
    map.insert(rowId, o);
    return o;
}

// Fills an object from the current row of a statement. The column at first holds the row id, the
// attributes follow it, and the to-one targets start at toOneColumnBase(). With keepChanged,
// values and relationships with unsaved changes keep their current state and only what is
// remembered as stored is replaced. The change stamp moves even if the row turns out to hold the
// same values.
void ManagedObjectContextPrivate::fillFromRow(ManagedObject *o, sqlite3_stmt *s, int first, bool keepChanged)
{
    const EntityDescription &e = *o->m_entity;
    const int attributes = int(e.attributes.size());
    ++o->m_changeStamp;
    if (!keepChanged && !o->m_committed) {
        // Nothing to keep: the stored values straight into their slots.
        const AttributeDescription *descriptions = e.attributes.constData();
        if (!o->m_values) {
            // Slots just made: the row kept as the store gives it, its values made when
            // first read and its relationship slots when first used; else each value made
            // in its slot. Without room in the object, the row is kept after the rows
            // kept before it, in a block they share; so is a row too long for the room.
            const size_t size = size_t(attributes) * sizeof(QVariant);
            // Three ways are tried in turn: the row kept in the object's own room, or in the
            // shared block if it has none; a row too long for that room kept in the shared block;
            // and last, each value decoded at once. After either of the first two, m_values points
            // at row bytes and not at QVariants.
            bool kept;
            if (o->m_slotRoom) {
                kept = StoreValues::keepRow(s, first + 1, descriptions, attributes, e.toOneCount, o->m_slotRoom, size);
                if (kept) {
                    o->m_values = reinterpret_cast<QVariant *>(o->m_slotRoom);
                    o->m_valuesKept = true;
                }
            } else {
                kept = keepInBlock(o, s, first, size);
            }
            if (!kept && !keepLongRow(o, s, first, size)) {
                // The slots are asked for without null values, so their memory holds no QVariant
                // yet. The values must be constructed in place below; assigning would run on
                // objects that were never made.
                o->makeSlots(true, false, false);
                QVariant *values = o->m_values;
                for (int i = 0; i < attributes; ++i)
                    ::new (&values[i]) QVariant(StoreValues::read(s, first + 1 + i, descriptions[i].type));
            }
        } else {
            QVariant *values = o->values();
            for (int i = 0; i < attributes; ++i)
                values[i] = StoreValues::read(s, first + 1 + i, descriptions[i].type);
        }
    } else {
        for (int i = 0; i < attributes; ++i) {
            QVariant v = StoreValues::read(s, first + 1 + i, e.attributes[i].type);
            // An unsaved change wins over the newly read value, which becomes the stored value to
            // compare with. If a title was read as "A", set to "B" here and saved as "C" by
            // another context, the object goes on reading "B" and m_committed holds "C". The next
            // update then tests the row for "C".
            if (keepChanged && o->m_changed.test(size_t(i))) {
                if (o->m_committed)
                    o->m_committed[size_t(i)] = std::move(v);
                continue;
            }
            if (o->m_committed)
                o->m_committed[size_t(i)] = v;
            o->values()[size_t(i)] = std::move(v);
        }
    }
    o->m_flags &= quint8(~ManagedObject::Fault);
    if (o->m_valuesKept && !o->m_links)
        return; // the to-one targets are kept in the row too
    // The to-one columns are walked in the order of the relationships, leaving out to-manys. That
    // is the order in which the columns are selected, so the column number moves on for a changed
    // relationship as well, before it is skipped.
    int column = first + StoreSchema::toOneColumnBase(e);
    ManagedObject::Link *links = o->links();
    for (const auto &r : e.relationships) {
        if (r.toMany)
            continue;
        // SQLite gives 0 for a NULL column read as an integer, and row ids start at 1, so a target
        // of 0 means that the relationship is empty.
        const qint64 target = sqlite3_column_int64(s, column++);
        auto &l = links[size_t(r.index)];
        if (keepChanged && o->m_changed.test(size_t(attributes + r.index))) {
            l.storedRowId = target;
            continue;
        }
        // A link already resolved to the same stored row keeps its object pointer. In the other
        // cases the link goes back to being a row id, and the object is looked up when the
        // relationship is next used.
        if (!l.resolved || l.storedRowId != target) {
            l.storedRowId = target;
            l.resolved = false;
            l.object = nullptr;
        }
    }
}

// Copies the row behind the rows already in the current block and returns where it lies, or null
// when it does not fit in size bytes or cannot be kept. The block is handed back counted with one
// more holder, and the object that adopts the row takes over that hold.
char *ManagedObjectContextPrivate::keepInBlock(const EntityDescription &e, sqlite3_stmt *s, int first, size_t size,
                                               KeptRowBlock *&block)
{
    // Blocks of a few dozen rows: few allocations, and little kept alive by the one
    // object of a block whose values are never made.
    constexpr size_t blockSize = 16 * 1024;
    constexpr size_t align = alignof(std::max_align_t);
    // Each row takes a whole number of alignments (a long row's own size may be any).
    size = (size + align - 1) / align * align;
    // When the rest of the block is too small, the context lets go of it and starts another. The
    // old block lives on for as long as objects hold rows in it. A row longer than the usual 16
    // KiB gets a block made to its own size.
    if (!keptRows || keptRows->size - keptRows->used < size) {
        if (keptRows)
            KeptRowBlock::release(keptRows);
        keptRows = KeptRowBlock::make(std::max(blockSize, size));
    }
    char *row = keptRows->rows() + keptRows->used;
    if (!StoreValues::keepRow(s, first + 1, e.attributes.constData(), int(e.attributes.size()), e.toOneCount, row,
                              size))
        return nullptr;
    // The block moves on by what the row really took and not by the size reserved, rounded up so
    // that the next row is aligned: with an alignment of 16, a row of 100 bytes takes 112. When
    // keepRow() fails, neither counter has moved and the same place serves the next row.
    keptRows->used += (StoreValues::keptRowSize(row) + align - 1) / align * align;
    ++keptRows->holders;
    block = keptRows;
    return row;
}

// A second attempt for an object whose own room was too small, with the exact size of the row as
// the size to reserve. If the row would have fitted, length was not the reason for the refusal,
// and false sends the caller on to decode the values.
bool ManagedObjectContextPrivate::keepLongRow(ManagedObject *o, sqlite3_stmt *s, int first, size_t size)
{
    // Its texts (a comment's body, an issue's description) take less room as the store's
    // bytes than as values, and those the import only compares are never made. The object
    // then goes without its own room, as an object made without any.
    const EntityDescription &e = *o->m_entity;
    const size_t needed
        = StoreValues::keptRowSizeOf(s, first + 1, e.attributes.constData(), int(e.attributes.size()), e.toOneCount);
    if (needed <= size)
        return false;
    // The object has to look like one made without room while its row lies in the shared block, so
    // the pointer to its room is taken away first. It is put back if the attempt fails, because
    // the caller then makes the value slots in it.
    char *const room = std::exchange(o->m_slotRoom, nullptr);
    if (keepInBlock(o, s, first, needed))
        return true;
    o->m_slotRoom = room;
    return false;
}

bool ManagedObjectContextPrivate::keepInBlock(ManagedObject *o, sqlite3_stmt *s, int first, size_t size)
{
    KeptRowBlock *block = nullptr;
    char *row = keepInBlock(*o->m_entity, s, first, size, block);
    if (!row)
        return false;
    adoptKeptRow(o, row, block);
    return true;
}

// From here m_values points at the bytes of a row and not at QVariants, which m_valuesKept
// records. The pointer must not be indexed while that flag is set; values() turns the row into
// real values first. The block is noted so that the object's hold on it can be given up later.
void ManagedObjectContextPrivate::adoptKeptRow(ManagedObject *o, char *row, KeptRowBlock *block)
{
    o->m_values = reinterpret_cast<QVariant *>(row);
    o->m_valuesKept = true;
    o->m_keptRows = block;
}

// Makes an object for a row already copied into a block, without a statement at hand. The object
// is not registered here, so the caller has to enter it under its row id, or a later read of the
// row would make a second object.
ManagedObject *ManagedObjectContextPrivate::makeFromKeptRow(const EntityDescription &e, qint64 rowId, char *row,
                                                            KeptRowBlock *block)
{
    // As makeFromRow() makes an object without room: the row is its values and to-ones.
    ManagedObject *o = create(e);
    o->m_rowId = rowId;
    ++o->m_changeStamp;
    adoptKeptRow(o, row, block);
    o->m_flags &= quint8(~ManagedObject::Fault);
    return o;
}

ManagedObject *ManagedObjectContextPrivate::materialize(const EntityDescription &e, sqlite3_stmt *s, int first)
{
    const qint64 rowId = sqlite3_column_int64(s, first);
    auto &map = registered[size_t(e.index)];
    // One look-up: the slot is found, or made for the new object (making it registers nothing).
    const qsizetype before = map.size();
    // The index operator adds a null entry for an unknown row, and an unchanged size tells that
    // the row was already registered. The slot is a reference into the map, so nothing may insert
    // into this entity's map before it is assigned below.
    ManagedObject *&slot = map[rowId];
    if (map.size() == before) {
        ManagedObject *o = slot;
        // A registered object that is not a fault is returned as it is, even if the row read now
        // is newer. Refreshing objects already read is the work of loadRows(), which refills them.
        if (o->m_flags & ManagedObject::Fault)
            fillFromRow(o, s, first, true);
        return o;
    }
    slot = makeFromRow(e, s, first, rowId);
    return slot;
}

ManagedObject *ManagedObjectContextPrivate::makeFromRow(const EntityDescription &e, sqlite3_stmt *s, int first,
                                                        qint64 rowId)
{
    // A large object gets no room: its row goes to the block of kept rows (keepInBlock()).
    ManagedObject::makeWithSlotRoom(e, true);
    // makeWithSlotRoom() acts on the next object made on this thread, so nothing may make another
    // object between that call and this one.
    ManagedObject *o = create(e);
    o->m_rowId = rowId;
    fillFromRow(o, s, first, false);
    return o;
}

// Reads the values of a fault by its row id. True means the values are there, false that the row
// is gone or could not be read. After an SQL error the object stays a fault, so the next access
// tries again; after a missing row it is marked Gone and is not looked up again.
bool ManagedObjectContextPrivate::fireFault(ManagedObject *o)
{
    if (!(o->m_flags & ManagedObject::Fault))
        return true;
    EntityStatements &es = sql(*o->m_entity);
    sqlite3_stmt *s = es.select.get(store, es.selectSql);
    if (!s) {
        qCWarning(lcStore, "ManagedObjectContext: cannot read a %s: %s", qPrintable(o->m_entity->name),
                 qPrintable(store.lastError()));
        return false;
    }
    StatementScope scope(s);
    sqlite3_bind_int64(s, 1, o->m_rowId);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        // Relationships changed while it was a fault keep their unsaved values.
        fillFromRow(o, s, 0, true);
        return true;
    }
    if (rc == SQLITE_DONE) {
        // The row is gone: the object reads as deleted with empty values.
        o->m_flags = quint8((o->m_flags & ~ManagedObject::Fault) | ManagedObject::Gone);
        // The links are marked as resolved and loaded so that reading a relationship of the
        // vanished object does not go to the store. The object also leaves the map, so the row id
        // no longer leads to it.
        for (auto &r : o->m_entity->relationships) {
            auto &l = o->links()[size_t(r.index)];
            l.resolved = true;
            l.loaded = true;
        }
        unregisterObject(o);
        return false;
    }
    qCWarning(lcStore, "ManagedObjectContext: cannot read a %s: %s", qPrintable(o->m_entity->name),
             qPrintable(store.lastError()));
    return false;
}

// Reads the members of one to-many, unless they are loaded already. With asFaults only the row ids
// are selected and unknown members become faults; otherwise their rows are read along with them.
// After a failed read the set stays unloaded, and the next use tries again.
void ManagedObjectContextPrivate::loadToMany(ManagedObject *o, int r, bool asFaults)
{
    auto &l = o->links()[size_t(r)];
    if (l.loaded)
        return;
    // An object without a row in the store has no members to read. Marking the set as loaded gives
    // an empty set and keeps later calls from asking again.
    if (o->m_flags & (ManagedObject::Gone | ManagedObject::Discarded)) {
        l.loaded = true;
        return;
    }
    const RelationshipDescription &rel = o->m_entity->relationships[r];
    if (!o->m_rowId) {
        // Not stored yet: its members are the unsaved changes that name it.
        QList<ManagedObject *> members;
        addUnsavedMembers(o, rel, members);
        for (auto *m : std::as_const(members))
            l.set.insert(m);
        l.loaded = true;
        return;
    }
    auto &per = *sql(*o->m_entity).relationships[size_t(r)];
    sqlite3_stmt *s = asFaults ? per.loadIds.get(store, per.loadIdsSql) : per.load.get(store, per.loadSql);
    if (!s) {
        warnUnread(*o->m_entity, rel);
        return;
    }
    StatementScope scope(s);
    sqlite3_bind_int64(s, 1, o->m_rowId);
    int rc;
    QList<ManagedObject *> members;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        ManagedObject *m = asFaults ? objectForRow(*rel.destination, sqlite3_column_int64(s, 0))
                                    : materialize(*rel.destination, s, 0);
        // Members deleted in this context but not yet saved still have their rows, so the store
        // goes on naming them. They are left out here to match what the context shows.
        if (!(m->m_flags & (ManagedObject::Deleted | ManagedObject::Gone)))
            members.append(m);
    }
    // A read that broke off has given only part of the members. They are dropped, since a set
    // marked as loaded would be taken for complete.
    if (rc != SQLITE_DONE) {
        warnUnread(*o->m_entity, rel);
        return;
    }
    setReadMembers(o, r, std::move(members));
}

// Reads the same to-many of many objects with few statements. The owners are gathered by row id,
// split into ranges and lists of ids, and each member found is assigned to its owner through the
// last column of its row. The sets are filled after the last statement has succeeded, so an error
// leaves all of them unloaded.
void ManagedObjectContextPrivate::loadToManyOfEach(const QList<ManagedObject *> &objects, int r, bool asFaults)
{
    const EntityDescription *entity = nullptr;
    // The stored objects whose set is not read, with the members read for each; found by
    // row id through their place.
    QList<ManagedObject *> owners;
    QList<qint64> rows;
    QHash<qint64, qsizetype> placeOfRow;
    for (ManagedObject *o : objects) {
        if (!o || o->m_context != q || !o->m_rowId || (o->m_flags & (ManagedObject::Gone | ManagedObject::Discarded)))
            continue;
        // The first usable object decides the entity, and the relationship index is checked
        // against that entity. Objects of other entities are passed over below, as the index would
        // mean a different relationship for them.
        if (!entity) {
            entity = o->m_entity;
            if (r < 0 || r >= entity->relationships.size() || !entity->relationships[r].toMany)
                return;
            owners.reserve(objects.size());
            rows.reserve(objects.size());
            placeOfRow.reserve(objects.size());
        }
        if (o->m_entity != entity)
            continue;
        if (const ManagedObject::Link *l = o->linkIfMade(r); l && l->loaded)
            continue;
        // One look-up both finds and adds the row, with the grown size telling that it is new, so
        // an object listed twice is asked for once. The place must be kept by row id because rows
        // is sorted afterwards and no longer runs parallel to owners.
        const qsizetype before = placeOfRow.size();
        qsizetype &place = placeOfRow[o->m_rowId];
        if (placeOfRow.size() != before) {
            place = owners.size();
            owners.append(o);
            rows.append(o->m_rowId);
        }
    }
    if (owners.isEmpty())
        return;
    // In row order the store's look-ups of one statement fall near one another.
    std::sort(rows.begin(), rows.end());
    const RelationshipDescription &rel = entity->relationships[r];
    const EntityDescription &dest = *rel.destination;
    const QString pk = SqlSchema::primaryKey();
    // The members' columns (or row ids), then the row id of the object whose set they are in.
    QString head;
    // Both forms of the text end in exactly the five characters " IN (", which the range form
    // further down cuts off with chopped(5). Changing the ending here means changing that number
    // as well.
    if (!rel.inverse->toMany) {
        const QString owner = QStringLiteral("t0.") + SqlSchema::column(*rel.inverse);
        head = QStringLiteral("SELECT ")
            + (asFaults ? QStringLiteral("t0.") + pk : StoreSchema::selectColumns(dest, QStringLiteral("t0")))
            + QLatin1Char(',') + owner + QStringLiteral(" FROM ") + SqlSchema::table(dest) + QStringLiteral(" t0 WHERE ")
            + owner + QStringLiteral(" IN (");
    } else {
        const QString own = QStringLiteral("j.") + SqlSchema::joinOwnColumn(rel);
        const QString other = QStringLiteral("j.") + SqlSchema::joinOtherColumn(rel);
        head = QStringLiteral("SELECT ")
            + (asFaults ? other : StoreSchema::selectColumns(dest, QStringLiteral("t0"))) + QLatin1Char(',') + own
            + QStringLiteral(" FROM ") + SqlSchema::joinTable(rel) + QStringLiteral(" j ")
            + (asFaults ? QString()
                        : QStringLiteral("JOIN ") + SqlSchema::table(dest) + QStringLiteral(" t0 ON t0.") + pk
                            + QLatin1Char('=') + other + QLatin1Char(' '))
            + QStringLiteral("WHERE ") + own + QStringLiteral(" IN (");
    }
    // Owners whose row ids lie close together (as those stored together) are read as one
    // range of the index, whatever their number: the range may hold a few rows of other
    // objects, whose members are passed over. The others go in lists of a few lengths, so
    // that the statements are prepared once; unused places bind row 0, which no object has.
    constexpr qsizetype most = 256;
    constexpr qsizetype fewestInRange = 16;
    struct Batch
    {
        qsizetype start = 0, count = 0; // rows of a range
        QList<qint64> listed;            // or the rows of a list
    };
    QList<Batch> batches;
    QList<qint64> scattered;
    for (qsizetype start = 0; start < rows.size();) {
        // The longest run from here in which at most one row id in eight (and one more) is
        // another object's.
        qsizetype end = start + 1;
        // The left side counts the ids missing between the first and the candidate. For the ids 1
        // to 16 followed by 20, the span is 20 and the count 17, so 3 are missing and 17 / 8 + 1 =
        // 3 allows it. With 21 instead of 20 there would be 4 missing, and the run ends at 16.
        while (end < rows.size() && (rows[end] - rows[start] + 1) - (end + 1 - start) <= (end + 1 - start) / 8 + 1)
            ++end;
        // A run of 16 ids or fewer is not worth a statement of its own and joins the scattered
        // ids, which are cut into lists of up to 256. With 600 scattered ids the lists hold 256,
        // 256 and 88.
        if (end - start > fewestInRange) {
            batches.append(Batch{start, end - start, {}});
        } else {
            for (qsizetype i = start; i < end; ++i)
                scattered.append(rows[i]);
        }
        start = end;
    }
    for (qsizetype start = 0; start < scattered.size(); start += most)
        batches.append(Batch{0, 0, scattered.mid(start, std::min(most, scattered.size() - start))});
    // Each member read with its owner's place; the sets are made at the end, each at its size.
    std::vector<std::pair<qsizetype, ManagedObject *>> read;
    std::vector<qsizetype> counts(size_t(owners.size()), 0);
    QString sql;
    qsizetype sqlPlaces = 0;
    QString rangeSql;
    for (const Batch &batch : std::as_const(batches)) {
        // An empty list marks a batch as a range. A batch made as a list holds at least one id, so
        // the two cannot be confused.
        const bool range = batch.listed.isEmpty();
        const qsizetype n = batch.listed.size();
        // The number of places is rounded up to 16, 64 or 256. A list of 88 ids uses the text with
        // 256 places, and its last 168 places are bound to 0.
        const qsizetype places = range ? 2 : n <= 16 ? 16 : n <= 64 ? 64 : most;
        if (range) {
            if (rangeSql.isEmpty())
                rangeSql = head.chopped(5) + QStringLiteral(" BETWEEN ? AND ?");
        } else if (places != sqlPlaces) {
            sql = head;
            sql.reserve(head.size() + 2 * places);
            for (qsizetype i = 0; i < places; ++i)
                sql += i ? QStringLiteral(",?") : QStringLiteral("?");
            sql += QLatin1Char(')');
            sqlPlaces = places;
        }
        sqlite3_stmt *s = store.statement(range ? rangeSql : sql);
        if (!s) {
            warnUnread(*entity, rel);
            return;
        }
        StatementScope scope(s);
        if (range) {
            sqlite3_bind_int64(s, 1, rows[batch.start]);
            // The ids are sorted, so the first and last of the run are the bounds of the range,
            // both included by BETWEEN.
            sqlite3_bind_int64(s, 2, rows[batch.start + batch.count - 1]);
        } else {
            for (qsizetype i = 0; i < places; ++i)
                sqlite3_bind_int64(s, int(i + 1), i < n ? batch.listed[i] : 0);
        }
        // The owner's row id was put after the member's columns, whose number depends on the
        // entity and on asFaults, so it is found by counting from the end.
        const int ownerColumn = sqlite3_column_count(s) - 1;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            // A member of an object not asked for (in a range) is left for its own reading.
            const auto owner = placeOfRow.constFind(sqlite3_column_int64(s, ownerColumn));
            if (owner == placeOfRow.cend())
                continue;
            ManagedObject *m = asFaults ? objectForRow(dest, sqlite3_column_int64(s, 0)) : materialize(dest, s, 0);
            if (!(m->m_flags & (ManagedObject::Deleted | ManagedObject::Gone))) {
                const qsizetype place = owner.value();
                read.emplace_back(place, m);
                ++counts[size_t(place)];
            }
        }
        if (rc != SQLITE_DONE) {
            warnUnread(*entity, rel);
            return;
        }
    }
    // The counts gathered while reading give each list its final size, so no list grows step by
    // step. An owner for which nothing was read still gets an empty set below and is marked as
    // loaded.
    std::vector<QList<ManagedObject *>> members(size_t(owners.size()));
    for (size_t i = 0; i < members.size(); ++i)
        if (counts[i])
            members[i].reserve(counts[i]);
    for (const auto &[place, m] : read)
        members[size_t(place)].append(m);
    for (qsizetype i = 0; i < owners.size(); ++i)
        setReadMembers(owners[i], r, std::move(members[size_t(i)]));
}

void ManagedObjectContextPrivate::setReadMembers(ManagedObject *o, int r, QList<ManagedObject *> members)
{
    // The store's rows name each member once, and the unsaved changes keep it so.
    addUnsavedMembers(o, o->m_entity->relationships[r], members);
    ManagedObject::Link &l = o->links()[size_t(r)];
    l.set.assign(std::move(members));
    l.loaded = true;
}

void ManagedObjectContextPrivate::warnUnread(const EntityDescription &entity, const RelationshipDescription &rel)
{
    qCWarning(lcStore, "ManagedObjectContext: cannot read %s.%s: %s", qPrintable(entity.name), qPrintable(rel.name),
             qPrintable(store.lastError()));
}

// The store holds the set as last saved; this context's unsaved changes of the other side
// (a to-one set to o or away from it, a pair added or removed) apply on top.
void ManagedObjectContextPrivate::addUnsavedMembers(ManagedObject *o, const RelationshipDescription &rel,
                                                    QList<ManagedObject *> &members)
{
    // For a to-many whose inverse is a to-one, the unsaved state lies in the members' own links;
    // for a many-to-many it lies in the noted pairs. The two are laid over the members read from
    // the store in different ways, and in both the list stays free of duplicates.
    const RelationshipDescription &inv = *rel.inverse;
    const EntityDescription &dest = *rel.destination;
    if (!inv.toMany) {
        const size_t invKey = size_t(dest.attributes.size() + inv.index);
        if (pendingPerEntity[size_t(dest.index)] == 0)
            return;
        auto pointsHere = [&](const ManagedObject *m) {
            const auto *link = m->linkIfMade(inv.index);
            return link && link->resolved && link->object == o;
        };
        // Takes out the members whose to-one has an unsaved change to another object or to none,
        // although their stored column still names this one.
        members.removeIf([&](ManagedObject *m) { return m->m_changed.test(invKey) && !pointsHere(m); });
        // The candidates were noted when they were pointed at this object, and they may have been
        // pointed elsewhere or deleted since. Each is therefore tested against its current link,
        // and one that the store named already is not added twice.
        const QList<ManagedObject *> *candidates = pendingToOneTargets.find(o, rel.index);
        if (!candidates)
            return;
        QSet<ManagedObject *> present(members.cbegin(), members.cend());
        for (ManagedObject *m : *candidates)
            if (!(m->m_flags & (ManagedObject::Deleted | ManagedObject::Gone | ManagedObject::Discarded))
                && m->m_changed.test(invKey) && pointsHere(m) && !present.contains(m)) {
                members.append(m);
                present.insert(m);
            }
        return;
    }
    const auto named = joinChangesByObject.constFind(o);
    if (named == joinChangesByObject.cend())
        return;
    const RelationshipDescription &owner = SqlSchema::owningSide(rel);
    const bool owning = &owner == &rel;
    QSet<ManagedObject *> present(members.cbegin(), members.cend());
    // A pair can be listed more than once: added, removed and added again, it is noted anew after
    // the first two cancelled out. Each distinct pair needs to be applied once.
    QSet<JoinChange> seen;
    for (const JoinChange &change : *named) {
        if (change.owner != &owner || (owning ? change.source : change.destination) != o || seen.contains(change))
            continue;
        seen.insert(change);
        // The list by object only tells which pairs to look at. Whether a pair is added or removed
        // is read from joinChanges, and a pair missing there has cancelled out and is as the store
        // says.
        const auto it = joinChanges.constFind(change);
        if (it == joinChanges.cend())
            continue; // cancelled out
        ManagedObject *m = owning ? change.destination : change.source;
        if (it.value() && !present.contains(m)) {
            members.append(m);
            present.insert(m);
        } else if (!it.value() && present.remove(m)) {
            members.removeOne(m);
        }
    }
}

// Tells whether m is in the to-many of o without loading the set, asking what is at hand first:
// the loaded set, the member's to-one, the other side's loaded set, the unsaved pairs, and last
// the join table with one look-up. The answer has to agree with what loadToMany() would give.
bool ManagedObjectContextPrivate::isMember(ManagedObject *o, int r, ManagedObject *m)
{
    const ManagedObject::Link &l = o->links()[size_t(r)];
    if (l.loaded)
        return l.set.contains(m);
    const RelationshipDescription &rel = o->m_entity->relationships[r];
    const RelationshipDescription &inv = *rel.inverse;
    // What loadToMany would leave out.
    if (m->m_flags & (ManagedObject::Deleted | ManagedObject::Gone | ManagedObject::Discarded))
        return false;
    if (!inv.toMany)
        return m->toOne(inv.index) == o;
    if (const ManagedObject::Link *ml = m->linkIfMade(inv.index); ml && ml->loaded)
        return ml->set.contains(o);
    const RelationshipDescription &owner = SqlSchema::owningSide(rel);
    // Pairs are noted from the owning side, whichever side was changed, so the same pair has one
    // key. The two objects must be put in that order or the look-up would miss it.
    const JoinChange change = &owner == &rel ? JoinChange{&owner, o, m} : JoinChange{&owner, m, o};
    if (const auto it = joinChanges.constFind(change); it != joinChanges.cend())
        return it.value();
    // A join row needs the row ids of both sides. If either has not been saved, the unsaved pairs
    // looked at above were the last place the pair could be found.
    if (!o->m_rowId || !m->m_rowId || (o->m_flags & (ManagedObject::Gone | ManagedObject::Discarded)))
        return false;
    auto &per = *sql(*o->m_entity).relationships[size_t(r)];
    sqlite3_stmt *s = per.joinExists.get(store, per.joinExistsSql);
    if (!s) {
        qCWarning(lcStore, "ManagedObjectContext: cannot read %s.%s: %s", qPrintable(o->m_entity->name), qPrintable(rel.name),
                 qPrintable(store.lastError()));
        return false;
    }
    StatementScope scope(s);
    sqlite3_bind_int64(s, 1, o->m_rowId);
    sqlite3_bind_int64(s, 2, m->m_rowId);
    return sqlite3_step(s) == SQLITE_ROW;
}

void ManagedObjectContextPrivate::notePendingTarget(ManagedObject *target, int inverseIndex, ManagedObject *o)
{
    if (!trackingSuspended)
        pendingToOneTargets.note(target, inverseIndex, o);
}

// ---- change tracking -----------------------------------------------------------------

void ManagedObjectContextPrivate::noteEntityPending(const EntityDescription &e, int delta)
{
    // Counts the entity's objects with unsaved work. Inserting, first changing and deleting each
    // add one, so an object both changed and deleted counts twice, and whoever takes an object out
    // of one of those sets has to subtract it again. Zero lets addUnsavedMembers() stop early.
    pendingPerEntity[size_t(e.index)] += delta;
}

// m_changeNoted mirrors the object's membership in the changed sets, so repeated changes cost no
// look-up and the entity's count rises once per object. The flag, both sets and the count have to
// be changed together.
void ManagedObjectContextPrivate::markChangedObject(ManagedObject *o)
{
    if (o->m_changeNoted)
        return;
    o->m_changeNoted = true;
    changed.insert(o);
    changedByEntity[size_t(o->m_entity->index)].insert(o);
    noteEntityPending(*o->m_entity, 1);
}

// Takes back the change of one key whose value is again the stored one. Listeners are still told,
// because the value differs from what they last saw. Once no key is left, the object leaves the
// changed sets, its saved copies of stored values are dropped and the next save passes it over.
void ManagedObjectContextPrivate::didRevert(ManagedObject *o, int key)
{
    o->m_changed.reset(size_t(key));
    notePosted(o, key);
    if (o->m_changed.any() || !o->m_changeNoted)
        return;
    o->m_changeNoted = false;
    o->m_committed.reset();
    changed.remove(o);
    changedByEntity[size_t(o->m_entity->index)].remove(o);
    noteEntityPending(*o->m_entity, -1);
}

// Sets a to-one on this side alone, without touching the inverse. Pointing back at the stored
// target undoes the change: with stored row 7, moving to row 9 marks the key as changed, and
// moving back to 7 clears it. The same holds for clearing a relationship that was stored empty. A
// target without a row id cannot match the stored one.
void ManagedObjectContextPrivate::pointToOne(ManagedObject *o, int r, ManagedObject *target)
{
    const int key = int(o->m_entity->attributes.size()) + r;
    ManagedObject::Link &l = o->links()[size_t(r)];
    // What was read is known only of an object that is not a fault.
    const bool reverts = !(o->m_flags & (ManagedObject::Inserted | ManagedObject::Deleted | ManagedObject::Fault))
        && !trackingSuspended && o->m_changed.test(size_t(key))
        && (target ? target->m_rowId && target->m_rowId == l.storedRowId : l.storedRowId == 0);
    // willChange() moves the stamp itself. On the way back to the stored target it is not called,
    // so the stamp is moved here by hand.
    if (reverts)
        ++o->m_changeStamp;
    else
        willChange(o, key);
    l.object = target;
    l.resolved = true;
    if (reverts)
        didRevert(o, key);
}

// Must be called before the new value is written, since it copies the current value as the stored
// one. The stamp moves even when nothing is recorded, such as while tracking is suspended, because
// readers of the stamp care about the value and not about whether it will be saved.
void ManagedObjectContextPrivate::willChange(ManagedObject *o, int key)
{
    const int attributes = int(o->m_entity->attributes.size());
    if (key < attributes || !o->m_entity->relationships[key - attributes].toMany)
        ++o->m_changeStamp;
    if (trackingSuspended)
        return;
    if (o->m_flags & (ManagedObject::Gone | ManagedObject::Discarded | ManagedObject::Deleted))
        return;
    // A relationship of a fault changes without reading its values: the fault stays one.
    if ((o->m_flags & ManagedObject::Fault) && key < attributes)
        fireFault(o);
    if (!(o->m_flags & ManagedObject::Inserted)) {
        // The stored value of an attribute as it first changes; those of the others are
        // their current values, and copying them all made a copy of each text at every
        // first change (and let go of it at the save).
        if (key < attributes) {
            // The array has a place for every attribute, but only those of changed attributes are
            // filled; the others hold null and must not be read as stored values. The copy is
            // taken at the first change alone, as later ones would overwrite the stored value with
            // an unsaved one.
            if (!o->m_committed)
                o->m_committed.reset(new QVariant[size_t(attributes)]);
            if (!o->m_changed.test(size_t(key)))
                o->m_committed[size_t(key)] = o->currentValue(key);
        }
        // An inserted object does not come here: it is already in the inserted sets, and its whole
        // row will be written, so it needs neither stored values nor a place among the changed
        // ones.
        markChangedObject(o);
    }
    o->m_changed.set(size_t(key));
    if (!(o->m_flags & ManagedObject::InsertPending)) // a new object not announced yet: no key to note
        notePosted(o, key);
}

void ManagedObjectContextPrivate::noteJoin(const RelationshipDescription &r, ManagedObject *a, ManagedObject *b,
                                           bool added)
{
    if (trackingSuspended)
        return;
    const RelationshipDescription &owner = SqlSchema::owningSide(r);
    // The pair is written down from the owning side, so that adding b to a and adding a to b lead
    // to the same key and to a single join row.
    JoinChange change = &owner == &r ? JoinChange{&owner, a, b} : JoinChange{&owner, b, a};
    // One lookup for a new pair, the common case.
    const qsizetype before = joinChanges.size();
    bool &noted = joinChanges[change];
    if (joinChanges.size() != before) {
        noted = added;
        // Only a set that is not loaded reads its pairs' changes later (addUnsavedMembers); a
        // loaded one holds them, and stays loaded until the save, its key being changed.
        auto unloaded = [](const ManagedObject *o, const RelationshipDescription &r) {
            const ManagedObject::Link *l = o->linkIfMade(r.index);
            return !l || !l->loaded;
        };
        if (unloaded(change.source, owner))
            joinChangesByObject[change.source].append(change);
        if (unloaded(change.destination, *owner.inverse))
            joinChangesByObject[change.destination].append(change);
        return;
    }
    // An entry with the opposite sign means that the store is already right: a pair added and then
    // removed leaves nothing to write. The same change noted twice leaves the entry as it is.
    if (noted != added)
        joinChanges.remove(change); // an add and a remove of the same pair cancel out
}

// ---- notifications -------------------------------------------------------------------

void ManagedObjectContextPrivate::schedulePost()
{
    // Many changes share one notification: the first one queues the post and the rest find it
    // already scheduled. It runs from the context's event loop, after the code now running has
    // returned.
    if (postScheduled)
        return;
    postScheduled = true;
    QMetaObject::invokeMethod(q, [this] { postPendingChanges(); }, Qt::QueuedConnection);
}

void ManagedObjectContextPrivate::notePosted(ManagedObject *o, int key)
{
    if (o->m_flags & ManagedObject::InsertPending)
        return;
    // An import sets many keys of few objects over and over (the other side of each
    // to-one): one look-up tells a key already noted.
    ColumnMask &noted = postedKeys[o];
    if (noted.test(key))
        return;
    noted.set(key);
    // The key is remembered twice: as a bit in postedKeys for the quick test above, and by name in
    // the notification for the listeners. Both start afresh when the notification is sent.
    pending.updated.insert(o);
    pending.changedKeys[o].insert(keyName(*o->m_entity, key));
    schedulePost();
}

void ManagedObjectContextPrivate::noteInserted(ManagedObject *o)
{
    // The flag stands for membership in pending.inserted, so other code can test it without a
    // look-up. While it is set, changes to the object are not noted on their own, as the object
    // will be announced as a whole.
    o->m_flags |= ManagedObject::InsertPending;
    pending.inserted.insert(o);
    schedulePost();
}

void ManagedObjectContextPrivate::noteDeleted(ManagedObject *o)
{
    // A deletion replaces whatever was waiting to be said about the object, so a listener does not
    // find it both updated and deleted in one notification.
    pending.updated.remove(o);
    pending.refreshed.remove(o);
    pending.changedKeys.remove(o);
    postedKeys.remove(o);
    if (o->m_flags & ManagedObject::InsertPending) {
        // Nobody has heard of it yet.
        o->m_flags &= quint8(~ManagedObject::InsertPending);
        pending.inserted.remove(o);
        return;
    }
    pending.deleted.insert(o);
    schedulePost();
}

void ManagedObjectContextPrivate::noteRefreshed(ManagedObject *o, const QStringList &keys)
{
    if (o->m_flags & ManagedObject::InsertPending)
        return;
    pending.refreshed.insert(o);
    auto &set = pending.changedKeys[o];
    for (const auto &k : keys)
        set.insert(k);
    schedulePost();
}

void ManagedObjectContextPrivate::postPendingChanges()
{
    // Running as a block makes releaseUnused() follow once the listeners are done, when the
    // objects are no longer held by the notification.
    runBlock([this] {
        postScheduled = false;
        // The pending notes are moved out and the flag is cleared before the signal is sent.
        // Changes made by a listener thus go into a fresh notification and schedule a post of
        // their own.
        ObjectsDidChangeNotification note = std::move(pending);
        pending = {};
        postedKeys.clear();
        for (auto *o : std::as_const(note.inserted))
            o->m_flags &= quint8(~ManagedObject::InsertPending);
        if (!note.isEmpty())
            emit q->objectsDidChange(note);
    });
}

// ---- keeping only the objects in use -------------------------------------------------

void ManagedObjectContextPrivate::runBlock(const std::function<void()> &block)
{
    // Blocks may nest, and the depth tells the outermost one. Only its time is added to the busy
    // time, so nested blocks are not counted twice. Unused objects are let go of when the depth is
    // back to 0, since a block still running may hold plain pointers to them; that work counts as
    // busy time too.
    const bool outermost = blockDepth == 0;
    const auto start = outermost ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    ++blockDepth;
    block();
    if (--blockDepth == 0)
        releaseUnused();
    if (outermost)
        busyNanoseconds.fetch_add(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count(),
            std::memory_order_relaxed);
}

// Lets go of every object but those still needed: held by a reference, or in the
// notification not sent yet. Nothing happens while changes are unsaved (they and what
// they point at must stay) or inside a block. Kept objects give up their pointers to the
// others: to-ones go back to the stored row id, to-many sets are read again when used.
void ManagedObjectContextPrivate::releaseUnused()
{
    if (!keepsOnlyInUse || blockDepth > 0 || objects.empty())
        return;
    if (!inserted.isEmpty() || !changed.isEmpty() || !deleted.isEmpty() || !joinChanges.isEmpty())
        return;
    // Counted first: after an import every object is often still needed (in the notification
    // not sent yet), and then no list of them is made.
    size_t keptCount = 0;
    {
        // The mutex is held over the whole count, so that no reference is taken or dropped while
        // the objects are sorted into needed and released.
        QMutexLocker lock(&pins->mutex);
        for (ManagedObject *o : objects) {
            // InsertPending: in pending.inserted, told without a look-up.
            const bool needed = (o->m_flags & ManagedObject::InsertPending) || pins->counts.contains(o)
                || pending.updated.contains(o) || pending.refreshed.contains(o) || pending.deleted.contains(o);
            if (needed)
                ++keptCount;
            else
                o->m_flags |= ManagedObject::Released;
        }
    }
    if (keptCount == objects.size()) {
        return;
    }
    // With nothing to keep there are no pointers to mend, so the maps are emptied at once and the
    // objects are deleted without being unregistered one by one.
    if (keptCount == 0) {
        // Every object goes: nothing is left to point at them.
        for (auto &map : registered)
            map.clear();
        for (ManagedObject *o : objects)
            delete o;
        objects.clear();
        verifiedRows.clear();
        return;
    }
    // The kept objects are mended before any object is deleted, because the test reads the
    // Released flag through the very pointers that are about to dangle. Testing link 0 tells
    // whether the object has relationship slots at all.
    for (ManagedObject *o : objects) {
        if ((o->m_flags & ManagedObject::Released) || !o->linkIfMade(0))
            continue;
        const EntityDescription &e = *o->m_entity;
        for (const auto &r : e.relationships) {
            auto &l = o->links()[size_t(r.index)];
            if (r.toMany) {
                if (!l.loaded)
                    continue;
                const auto &members = l.set.items();
                // One released member is enough to drop the whole set, as a loaded set must be
                // complete. Its members are in the store, nothing being unsaved here, so it can be
                // read again.
                if (std::any_of(members.cbegin(), members.cend(),
                                [](const ManagedObject *m) { return m->m_flags & ManagedObject::Released; })) {
                    l.set.clear();
                    l.loaded = false;
                }
            } else if (l.resolved && l.object && (l.object->m_flags & ManagedObject::Released)) {
                l.object = nullptr;
                l.resolved = false;
            }
        }
    }
    std::vector<ManagedObject *> kept;
    kept.reserve(keptCount);
    for (ManagedObject *o : objects) {
        if (!(o->m_flags & ManagedObject::Released)) {
            kept.push_back(o);
            continue;
        }
        // The object's own row id is needed to find its entry, so it leaves the map before it is
        // deleted. Left in the map, the entry would hand out a freed object at the next look-up.
        unregisterObject(o);
        delete o;
    }
    objects = std::move(kept);
    verifiedRows.clear();
}

// ---- saving --------------------------------------------------------------------------

qint64 ManagedObjectContextPrivate::rowIdForSave(const ManagedObject *o) const
{
    // Gives the row id to write for an object in this save: its own, or the one handed to it while
    // the save is under way. The result is 0 for null and for objects deleted or dropped, which
    // callers take as NULL or as a pair to leave out.
    if (!o || (o->m_flags & (ManagedObject::Deleted | ManagedObject::Gone | ManagedObject::Discarded)))
        return 0;
    return o->m_rowId ? o->m_rowId : o->m_savingRowId;
}

namespace {

// Binds the folded copies of the entity's folded attributes from column on (all of them,
// or only those in the mask), advancing column.
template <class Value>
void bindFolded(sqlite3_stmt *s, int &column, const EntityDescription &e, Value value,
                StoreValues::BoundTexts &texts, const ColumnMask *mask = nullptr)
{
    // The columns follow the order of the attributes, as in the texts of the INSERT and UPDATE
    // statements. With a mask, an attribute outside it takes no column. A null text gets a null
    // copy and not the folded form of an empty string.
    for (const auto &a : e.attributes) {
        if (!a.folded || (mask && !mask->test(a.index)))
            continue;
        const QVariant &text = value(a.index);
        if (text.isNull())
            sqlite3_bind_null(s, column++);
        else
            StoreValues::bindText(s, column++, storedFoldedText(text.toString()), texts);
    }
}

// Binds an object's row for the INSERT (with Z_PK first) or UPDATE (Z_PK last) statement.
void bindRow(ManagedObjectContextPrivate *d, sqlite3_stmt *s, ManagedObject *o, bool pkFirst, bool *failed,
             StoreValues::BoundTexts &texts)
{
    // The values are bound by position, so the order here must be that of the names in insertSql.
    // A target that could not be checked is reported through failed, and the caller must then not
    // run the statement.
    const EntityDescription &e = o->entity();
    int column = 1;
    const qint64 rowId = d->rowIdForSave(o);
    if (pkFirst)
        sqlite3_bind_int64(s, column++, rowId);
    const QVariant *values = d->valuesRead(o);
    for (const auto &a : e.attributes)
        StoreValues::bind(s, column++, a.type, values[a.index], texts);
    for (const auto &r : e.relationships) {
        if (r.toMany)
            continue;
        const qint64 target = d->toOneRowForSave(o, r.index, failed);
        if (target)
            sqlite3_bind_int64(s, column++, target);
        else
            sqlite3_bind_null(s, column++);
    }
    bindFolded(s, column, e, [values](int attribute) -> const QVariant & { return values[attribute]; }, texts);
    if (!pkFirst)
        sqlite3_bind_int64(s, column, rowId);
}

} // namespace

const QVariant &ManagedObjectContextPrivate::valueRef(const ManagedObject *o, int attribute) const
{
    return valuesRead(o)[size_t(attribute)];
}

qint64 ManagedObjectContextPrivate::integerRead(const ManagedObject *o, int attribute) const
{
    if (o->m_flags & ManagedObject::Fault)
        const_cast<ManagedObjectContextPrivate *>(this)->fireFault(const_cast<ManagedObject *>(o));
    // As the generated getters read a number: from the kept row, else from the values.
    if (o->m_entity->attributes[attribute].type == AttributeType::Int32)
        return o->scalarValue<qint32>(attribute);
    return o->scalarValue<qint64>(attribute);
}

// Gives the object's values as an array indexed by attribute, after reading a fault from the
// store. Making the values counts as a read, hence the const casts. If the row cannot be read, the
// values are null ones.
const QVariant *ManagedObjectContextPrivate::valuesRead(const ManagedObject *o) const
{
    if (o->m_flags & ManagedObject::Fault)
        const_cast<ManagedObjectContextPrivate *>(this)->fireFault(const_cast<ManagedObject *>(o));
    return o->values();
}

// Gives the row id to write into a to-one's column, with 0 standing for NULL. A link not resolved
// was not changed, so its stored id is used unchecked. A stored target that differs from the one
// read is looked up first, as another context may have deleted its row, and a missing one is
// written as NULL.
qint64 ManagedObjectContextPrivate::toOneRowForSave(const ManagedObject *o, int r, bool *failed)
{
    const auto &l = o->links()[size_t(r)];
    if (!l.resolved)
        return l.storedRowId;
    const qint64 target = rowIdForSave(l.object);
    if (!target || l.object->m_savingRowId || target == l.storedRowId)
        return target; // new in this save, or as stored before
    return rowExists(*l.object->m_entity, target, failed) ? target : 0;
}

// The answers are remembered, as many objects of one save may point at the same row;
// writeChanges() clears them when its transaction begins. When the check itself fails the result
// is true and *failed is set, so callers have to test failed before they use the answer.
bool ManagedObjectContextPrivate::rowExists(const EntityDescription &e, qint64 rowId, bool *failed)
{
    const auto key = qMakePair(&e, rowId);
    auto it = verifiedRows.constFind(key);
    if (it != verifiedRows.constEnd())
        return *it;
    EntityStatements &es = sql(e);
    sqlite3_stmt *s = es.exists.get(store, es.existsSql);
    if (!s) {
        *failed = true;
        return true;
    }
    StatementScope scope(s);
    sqlite3_bind_int64(s, 1, rowId);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        *failed = true;
        return true;
    }
    verifiedRows.insert(key, rc == SQLITE_ROW);
    return rc == SQLITE_ROW;
}

// Finds or builds the UPDATE that writes exactly the columns in the mask, so the same set of
// changed keys reuses one statement. The returned reference holds only until a later call, since
// the statements of the entity are cleared once 64 have been made.
UpdateStatement &ManagedObjectContextPrivate::updateStatement(const EntityDescription &e, const ColumnMask &mask)
{
    EntityStatements &es = sql(e);
    auto it = es.updates.find(mask);
    if (it != es.updates.end())
        return *it->second;
    if (es.updates.size() >= 64)
        es.updates.clear();
    const int attributes = int(e.attributes.size());
    const int keys = attributes + int(e.relationships.size());
    QString sets, checks;
    // For the columns A and B the text becomes SET A=?,B=? WHERE the primary key is ? AND A IS ?
    // AND B IS ?. IS is needed in the checks because it holds for two NULLs, where = would not.
    // The values are bound in this order: new values, folded copies, row id, values as read.
    for (int k = 0; k < keys; ++k) {
        if (!mask.test(k))
            continue;
        const QString column
            = k < attributes ? SqlSchema::column(e.attributes[k]) : SqlSchema::column(e.relationships[k - attributes]);
        sets += (sets.isEmpty() ? QString() : QStringLiteral(",")) + column + QStringLiteral("=?");
        checks += QStringLiteral(" AND ") + column + QStringLiteral(" IS ?");
    }
    for (const auto &a : e.attributes)
        if (a.folded && mask.test(a.index))
            sets += QLatin1Char(',') + SqlSchema::foldedColumn(a) + QStringLiteral("=?");
    auto u = std::make_unique<UpdateStatement>();
    u->sql = QStringLiteral("UPDATE ") + SqlSchema::table(e) + QStringLiteral(" SET ") + sets + QStringLiteral(" WHERE ")
        + SqlSchema::primaryKey() + QStringLiteral("=?") + checks;
    return *es.updates.emplace(mask, std::move(u)).first->second;
}

// Writes the changed columns of one stored object, provided the row still has the values this
// context read. It first finds which keys really differ, then runs the update, and if no row was
// touched it asks the store why. A vanished row counts as success; a column changed by another
// save is reported as a conflict.
PersistenceResult<void> ManagedObjectContextPrivate::writeUpdate(ManagedObject *o, StoreValues::BoundTexts &texts)
{
    const EntityDescription &e = *o->m_entity;
    const int attributes = int(e.attributes.size());
    const int keys = attributes + int(e.relationships.size());
    // Only what differs from what this context read is written (a value set and set back
    // again, or one the other context saved alike meanwhile, is not).
    ColumnMask mask;
    bool checkFailed = false;
    // A row still kept has only numbers changed, set in it (ManagedObject::keepNumber()):
    // they are read from it one by one, the other values not made.
    const bool kept = o->m_valuesKept;
    QVariant keptValue;
    // For a kept row the value is put into one shared variable, so the returned reference is good
    // until the next call. It must be bound or compared before another value is asked for.
    auto current = [o, kept, &keptValue](int i) -> const QVariant & {
        if (!kept)
            return o->values()[size_t(i)];
        keptValue = o->currentValue(i);
        return keptValue;
    };
    for (int i = 0; i < attributes; ++i) {
        if (!o->m_changed.test(size_t(i)))
            continue;
        Q_ASSERT(o->m_committed);
        if (!StoreValues::same(current(i), o->m_committed[size_t(i)]))
            mask.set(i);
    }
    saveTargets.resize(size_t(e.relationships.size()));
    for (const auto &r : e.relationships) {
        const int k = attributes + r.index;
        if (r.toMany || !o->m_changed.test(size_t(k)))
            continue;
        // The target is remembered for the binding below, so that the column decided on here and
        // the value written there come from the same answer.
        const qint64 target = toOneRowForSave(o, r.index, &checkFailed);
        saveTargets[size_t(r.index)] = target;
        if (target != o->links()[size_t(r.index)].storedRowId)
            mask.set(k);
    }
    if (checkFailed)
        return store.error(QStringLiteral("Cannot update a %1").arg(e.name));
    // Values set and then set back leave nothing to write. An empty mask would also give an UPDATE
    // without any assignment, which is not valid SQL.
    if (mask.none())
        return {};

    // The values this context read of the written columns: the update holds only where
    // the row still has them.
    auto bindRead = [&](sqlite3_stmt *s, int column) {
        // Binds the values as read, in key order and from the given column on, and returns the
        // next free column. It serves both the checks of the UPDATE and the tests of the query
        // that explains a miss, whose order of columns is the same.
        for (int k = 0; k < keys; ++k) {
            if (!mask.test(k))
                continue;
            if (k < attributes) {
                StoreValues::bind(s, column++, e.attributes[k].type, o->m_committed[size_t(k)], texts);
            } else if (const qint64 read = o->links()[size_t(k - attributes)].storedRowId) {
                sqlite3_bind_int64(s, column++, read);
            } else {
                sqlite3_bind_null(s, column++);
            }
        }
        return column;
    };
    const qint64 rowId = o->m_rowId;
    UpdateStatement &u = updateStatement(e, mask);
    sqlite3_stmt *s = u.statement.get(store, u.sql);
    if (!s)
        return store.error(QStringLiteral("Cannot update a %1").arg(e.name));
    {
        StatementScope scope(s);
        texts.clear();
        int column = 1;
        for (int k = 0; k < keys; ++k) {
            if (!mask.test(k))
                continue;
            if (k < attributes)
                StoreValues::bind(s, column++, e.attributes[k].type, current(k), texts);
            else if (const qint64 target = saveTargets[size_t(k - attributes)])
                sqlite3_bind_int64(s, column++, target);
            else
                sqlite3_bind_null(s, column++);
        }
        // The folded copy of a changed text has to be written with it, or searches on the copy
        // would go on finding the old text. The mask limits this to the attributes written above.
        bindFolded(s, column, e, [o](int attribute) -> const QVariant & { return o->values()[size_t(attribute)]; },
                   texts, &mask);
        sqlite3_bind_int64(s, column++, rowId);
        bindRead(s, column);
        if (sqlite3_step(s) != SQLITE_DONE)
            return store.error(QStringLiteral("Cannot update a %1").arg(e.name));
        // Counts the rows the update touched: 1 when the row existed and its checked columns still
        // had the values as read, 0 when either was not so. Zero leads on to the query that tells
        // the two cases apart.
        if (sqlite3_changes(store.handle()) > 0)
            return {};
    }

    // Nothing updated: the row is gone (the other context deleted it; its merge follows),
    // or another save changed one of the columns since this context read them.
    QString tests;
    for (int k = 0; k < keys; ++k) {
        if (!mask.test(k))
            continue;
        const QString column
            = k < attributes ? SqlSchema::column(e.attributes[k]) : SqlSchema::column(e.relationships[k - attributes]);
        tests += (tests.isEmpty() ? QString() : QStringLiteral(",")) + column + QStringLiteral(" IS ?");
    }
    sqlite3_stmt *q = store.statement(QStringLiteral("SELECT ") + tests + QStringLiteral(" FROM ") + SqlSchema::table(e)
                                      + QStringLiteral(" WHERE ") + SqlSchema::primaryKey() + QStringLiteral("=?"));
    if (!q)
        return store.error(QStringLiteral("Cannot update a %1").arg(e.name));
    StatementScope scope(q);
    // bindRead() binds the tests from place 1 on and returns the place after them, which is where
    // the row id belongs. It runs before the outer bind, as it is that call's argument.
    sqlite3_bind_int64(q, bindRead(q, 1), rowId);
    const int rc = sqlite3_step(q);
    if (rc == SQLITE_DONE)
        return {};
    if (rc != SQLITE_ROW)
        return store.error(QStringLiteral("Cannot update a %1").arg(e.name));
    QStringList changedMeanwhile;
    int column = 0;
    // Each column of the answer is 1 where the row still has the value as read and 0 where it does
    // not. The column number must move on for each key in the mask and for no other, as one test
    // was selected per key in it.
    for (int k = 0; k < keys; ++k)
        if (mask.test(k) && !sqlite3_column_int(q, column++))
            changedMeanwhile.append(keyName(e, k));
    return PersistenceError::make(
        PersistenceError::Code::Conflict,
        QStringLiteral("Another save changed %1 of the %2 %3 since this context read it; nothing was saved")
            .arg(changedMeanwhile.join(QStringLiteral(", ")), e.name)
            .arg(rowId));
}

void ManagedObjectContextPrivate::prefetchAhead(const QList<ManagedObject *> &objects, qsizetype at)
{
    const qsizetype count = objects.size();
    // These are hints to the processor and change no result. The object eight places ahead is
    // asked for first; four steps later it should have arrived, so that its m_links can be read
    // cheaply to ask for the links as well.
    if (at + 8 < count) {
        __builtin_prefetch(objects[at + 8]);
        __builtin_prefetch(reinterpret_cast<const char *>(objects[at + 8]) + 64);
    }
    if (at + 4 < count)
        if (const void *links = objects[at + 4]->m_links)
            __builtin_prefetch(links, 1);
}

// The new objects of one entity as the rows of its insert, in the columns of bindRow().
class ManagedObjectContextPrivate::NewRows final : public StoreRows::Source
{
public:
    // Keeps references to the list and the texts, so both must outlive the source. The indexes of
    // the to-one and folded attributes are gathered in the order in which their columns were named
    // in the INSERT.
    NewRows(ManagedObjectContextPrivate *d, const EntityDescription &e, const QList<ManagedObject *> &objects,
            StoreValues::BoundTexts &texts)
        : m_d(d), m_entity(e), m_objects(objects), m_texts(texts), m_attributes(int(e.attributes.size()))
    {
        for (const auto &a : e.attributes) {
            if (a.folded)
                m_folded.push_back(a.index);
            if (a.type == AttributeType::String)
                m_textAttributes.push_back(a.index);
        }
        for (const auto &r : e.relationships)
            if (!r.toMany)
                m_toOnes.push_back(r.index);
    }

    // The row ids of the to-one targets, read before the statement runs (checking a target
    // is a statement of its own). False when one cannot be checked.
    bool readTargets()
    {
        // The targets lie in one flat array, row after row: with 3 to-ones, the second target of
        // the third object is at 2 * 3 + 1 = 7. column() finds them by the same calculation.
        const size_t toOnes = m_toOnes.size();
        m_targets.resize(size_t(m_objects.size()) * toOnes);
        bool failed = false;
        const qsizetype count = m_objects.size();
        for (qsizetype row = 0; row < count; ++row) {
            prefetchAhead(m_objects, row);
            for (size_t k = 0; k < toOnes; ++k)
                m_targets[size_t(row) * toOnes + k] = m_d->toOneRowForSave(m_objects[row], m_toOnes[k], &failed);
        }
        return !failed;
    }

    qsizetype rowCount() const override { return m_objects.size(); }

    void column(sqlite3_context *context, qsizetype row, int column) override
    {
        // SQLite asks for one column at a time, so the values of the current row are looked up
        // once and kept until another row is asked for. The texts handed out for a row live in
        // m_texts until then.
        if (row != m_row) {
            // SQLite is done with the texts of the row before.
            m_row = row;
            m_texts.clear();
            m_values = m_d->valuesRead(m_objects[row]);
            prefetch(row);
        }
        if (column == 0) {
            sqlite3_result_int64(context, m_d->rowIdForSave(m_objects[row]));
            return;
        }
        // The column number is reduced group by group. With 4 attributes and 2 to-ones, column 0
        // is the row id, 1 to 4 are attributes, 5 and 6 are to-one targets, and the folded copies
        // begin at 7.
        int i = column - 1;
        if (i < m_attributes) {
            StoreValues::result(context, m_entity.attributes[i].type, m_values[i], m_texts);
            return;
        }
        i -= m_attributes;
        if (size_t(i) < m_toOnes.size()) {
            if (const qint64 target = m_targets[size_t(row) * m_toOnes.size() + size_t(i)])
                sqlite3_result_int64(context, target);
            else
                sqlite3_result_null(context);
            return;
        }
        i -= int(m_toOnes.size());
        const QVariant &text = m_values[m_folded[size_t(i)]];
        if (text.isNull())
            sqlite3_result_null(context);
        else
            StoreValues::resultText(context, storedFoldedText(text.toString()), m_texts);
    }

private:
    // The objects were made long before (while the answer was read) and lie apart: what the
    // next rows read is asked of memory while SQLite writes this one. The object after next
    // and its values, and the texts of the next one, whose values that asked for.
    void prefetch(qsizetype row) const
    {
        if (row + 2 < m_objects.size()) {
            const ManagedObject *ahead = m_objects[row + 2];
            __builtin_prefetch(ahead);
            __builtin_prefetch(reinterpret_cast<const char *>(ahead) + 64);
            if (const char *values = reinterpret_cast<const char *>(ahead->m_values))
                for (int line = 0; line < m_attributes * int(sizeof(QVariant)); line += 64)
                    __builtin_prefetch(values + line);
        }
        if (row + 1 < m_objects.size()) {
            const ManagedObject *next = m_objects[row + 1];
            // While a row is kept, m_values points at its bytes and not at QVariants, so reading a
            // value through it here would be wrong. Such a row is left without a hint.
            if (!next->m_values || next->m_valuesKept)
                return;
            for (int a : m_textAttributes) {
                const QVariant &v = next->m_values[a];
                if (v.typeId() == QMetaType::QString)
                    __builtin_prefetch(static_cast<const QString *>(v.constData())->constData());
            }
        }
    }

    ManagedObjectContextPrivate *m_d;
    const EntityDescription &m_entity;
    const QList<ManagedObject *> &m_objects;
    StoreValues::BoundTexts &m_texts;
    const int m_attributes;
    std::vector<int> m_folded, m_toOnes, m_textAttributes;
    std::vector<qint64> m_targets; // per row, per to-one
    qsizetype m_row = -1;
    const QVariant *m_values = nullptr;
};

// Writes everything unsaved in one transaction: numbers for the new objects, then inserts,
// updates, deletes, join rows and the linked rows' statements. An error at any step rolls the
// whole of it back. What was written is listed in changes, and the new objects by entity in
// insertsByEntity; their final state is set by save() after the commit.
PersistenceResult<void> ManagedObjectContextPrivate::writeChanges(MergeChanges &changes, NewObjects &insertsByEntity)
{
    if (!store.isOpen())
        return PersistenceError::make(PersistenceError::Code::SqlError, QStringLiteral("The store is not loaded"));
    // Undoes the save on the store's side and takes back the row ids lent to the new objects.
    // Their flags and changes were not touched, so the context still holds its unsaved work and
    // can try again.
    auto abandon = [this](PersistenceError e) -> PersistenceError {
        store.exec("ROLLBACK");
        for (auto *o : std::as_const(inserted))
            o->m_savingRowId = 0;
        return e;
    };
    // The error is taken from the store as the argument of abandon(), so before ROLLBACK runs.
    // Read afterwards, it could describe the rollback instead of the statement that failed.
    auto failed = [this, &abandon](const QString &what) -> PersistenceError { return abandon(store.error(what)); };
    // Takes the write lock at the start, so no other connection can change the store between the
    // checks made in this save and the rows written after them.
    if (!store.exec("BEGIN IMMEDIATE"))
        return failed(QStringLiteral("Cannot start the save"));
    // Answers from an earlier save may be out of date, since another context can have deleted rows
    // in between. From here on they hold until the transaction ends.
    verifiedRows.clear();
    StoreValues::BoundTexts texts; // of the row (or rows) being written
    changes.inserted.reserve(inserted.size());

    // The new objects by entity in the order of insertion, which is mostly their order in
    // memory too. Temporary ids are handed out in turn, so those of one save lie close
    // together: the objects are placed by id, with no sort (ids far apart are sorted).
    insertsByEntity.clear();
    std::vector<ManagedObject *> all(inserted.cbegin(), inserted.cend());
    quint64 lowest = std::numeric_limits<quint64>::max(), highest = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (i + 8 < all.size())
            __builtin_prefetch(all[i + 8]); // each asked of memory a few before it is read
        lowest = std::min(lowest, all[i]->m_temporaryId);
        highest = std::max(highest, all[i]->m_temporaryId);
    }
    std::vector<QList<ManagedObject *>> byEntity(model->entities().size());
    for (const auto &e : model->entities())
        byEntity[size_t(e.index)].reserve(insertedByEntity[size_t(e.index)].size());
    // Ids span a table of up to four times the number of objects before sorting is chosen. For 100
    // objects with ids from 501 to 850 the difference is 349, below 400, so a table of 350 places
    // is filled. Places left null are ids that went to objects not in this save.
    if (!all.empty() && highest - lowest < 4 * quint64(all.size())) {
        std::vector<ManagedObject *> byId(size_t(highest - lowest + 1), nullptr);
        for (auto *o : all)
            byId[size_t(o->m_temporaryId - lowest)] = o;
        for (auto *o : byId)
            if (o)
                byEntity[size_t(o->m_entity->index)].append(o);
    } else {
        std::sort(all.begin(), all.end(),
                  [](const ManagedObject *a, const ManagedObject *b) { return a->m_temporaryId < b->m_temporaryId; });
        for (auto *o : all)
            byEntity[size_t(o->m_entity->index)].append(o);
    }
    for (const auto &e : model->entities())
        if (!byEntity[size_t(e.index)].isEmpty())
            insertsByEntity.emplace_back(&e, std::move(byEntity[size_t(e.index)]));
    // Row ids for the new objects, from a counter per entity that never goes back: each
    // entity's in the order of its list, from the first one on.
    std::vector<qint64> firstRowIds(model->entities().size(), 0);
    // The objects of every entity are numbered before the first row is inserted, because a new
    // object may point at a new one of another entity whose row comes later. Its column can then
    // be filled at once, and no second pass is needed.
    for (auto &[entity, list] : insertsByEntity) {
        const EntityDescription &e = *entity;
        EntityStatements &es = sql(e);
        sqlite3_stmt *s = es.maxRowId.get(store, es.maxRowIdSql);
        if (!s)
            return failed(QStringLiteral("Cannot number the new objects"));
        qint64 next = 0;
        {
            StatementScope scope(s);
            const QByteArray name = e.name.toUtf8();
            sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) != SQLITE_ROW)
                return failed(QStringLiteral("Cannot number the new objects"));
            next = sqlite3_column_int64(s, 0);
        }
        // If the highest id was 40 and three objects are new, they get 41, 42 and 43, and 43 is
        // recorded. Keeping the record in the same transaction means that a rollback takes the
        // numbers back with the rows.
        firstRowIds[size_t(e.index)] = next + 1;
        for (auto *o : list)
            o->m_savingRowId = ++next;
        sqlite3_stmt *u = store.statement(
            QStringLiteral("INSERT OR REPLACE INTO \"Z_PRIMARYKEY\" (\"Z_ENTITY\",\"Z_MAX\") VALUES (?,?)"));
        if (!u)
            return failed(QStringLiteral("Cannot number the new objects"));
        StatementScope scope(u);
        const QByteArray name = e.name.toUtf8();
        sqlite3_bind_text(u, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(u, 2, next);
        if (sqlite3_step(u) != SQLITE_DONE)
            return failed(QStringLiteral("Cannot number the new objects"));
    }

    for (const auto &[entity, list] : insertsByEntity) {
        const EntityDescription &e = *entity;
        EntityStatements &es = sql(e);
        // Several objects go through one statement that draws its rows from a source, while a
        // single one, or an entity with too many columns for that, goes through the plain INSERT
        // below.
        if (list.size() >= 2 && !es.insertRowsSql.isEmpty()) {
            NewRows rows(this, e, list, texts);
            if (!rows.readTargets())
                return failed(QStringLiteral("Cannot insert a %1").arg(e.name));
            sqlite3_stmt *m = es.insertRows.get(store, es.insertRowsSql);
            if (!m)
                return failed(QStringLiteral("Cannot insert a %1").arg(e.name));
            texts.clear();
            StoreRows::bind(m, 1, &rows);
            const int rc = sqlite3_step(m);
            // The bindings are cleared before the result is judged, as the statement outlives this
            // block and would otherwise keep a pointer to rows, which is a local.
            sqlite3_reset(m);
            sqlite3_clear_bindings(m);
            if (rc != SQLITE_DONE)
                return failed(QStringLiteral("Cannot insert a %1").arg(e.name));
            // The row ids follow each other: the objects need not be read again.
            const qint64 first = firstRowIds[size_t(e.index)];
            // The ids were handed out in the order of the list without gaps, so the object at
            // place i has the id first + i, the same as its m_savingRowId.
            for (qsizetype i = 0; i < list.size(); ++i)
                changes.inserted.append(ObjectId{&e, first + i, 0});
            continue;
        }
        sqlite3_stmt *s = es.insert.get(store, es.insertSql);
        if (!s)
            return failed(QStringLiteral("Cannot insert a %1").arg(e.name));
        for (auto *o : list) {
            sqlite3_reset(s);
            texts.clear();
            bool checkFailed = false;
            bindRow(this, s, o, true, &checkFailed, texts);
            if (checkFailed || sqlite3_step(s) != SQLITE_DONE) {
                sqlite3_reset(s);
                return failed(QStringLiteral("Cannot insert a %1").arg(e.name));
            }
            changes.inserted.append(ObjectId{&e, o->m_savingRowId, 0});
        }
        sqlite3_reset(s);
    }

    // Changes of stored objects, before the deletes: an object unlinked from one this save
    // deletes still reads as pointing at it.
    for (auto *o : std::as_const(changed)) {
        if (o->m_flags & (ManagedObject::Deleted | ManagedObject::Gone | ManagedObject::Discarded)
            || o->m_changed.none())
            continue;
        auto written = writeUpdate(o, texts);
        if (!written.ok())
            return abandon(written.error());
        // The object is reported as updated even when writeUpdate() found nothing to write or the
        // row gone; peers read the row again and settle on what the store holds. The keys are
        // taken now, before the object's change state is cleared.
        const ObjectId id = o->objectID();
        changes.updated.append(id);
        changes.changedKeys.insert(id, o->changedKeys());
    }

    // Deletes, with every join row and every column that pointed at them.
    for (auto *o : std::as_const(deleted)) {
        if (!o->m_rowId)
            continue;
        const EntityDescription &e = *o->m_entity;
        EntityStatements &es = sql(e);
        for (const auto &r : e.relationships) {
            auto &per = *es.relationships[size_t(r.index)];
            // An empty text means that the step does not apply to this kind of relationship. Where
            // it exists, the pairs or columns naming the object are cleared before its row is
            // deleted, so nothing in the store is left pointing at it.
            if (!per.joinDeleteAllSql.isEmpty()) {
                sqlite3_stmt *s = per.joinDeleteAll.get(store, per.joinDeleteAllSql);
                if (!s)
                    return failed(QStringLiteral("Cannot delete a %1").arg(e.name));
                StatementScope scope(s);
                sqlite3_bind_int64(s, 1, o->m_rowId);
                if (sqlite3_step(s) != SQLITE_DONE)
                    return failed(QStringLiteral("Cannot delete a %1").arg(e.name));
            }
            if (!per.nullifySql.isEmpty()) {
                sqlite3_stmt *s = per.nullify.get(store, per.nullifySql);
                if (!s)
                    return failed(QStringLiteral("Cannot delete a %1").arg(e.name));
                StatementScope scope(s);
                sqlite3_bind_int64(s, 1, o->m_rowId);
                if (sqlite3_step(s) != SQLITE_DONE)
                    return failed(QStringLiteral("Cannot delete a %1").arg(e.name));
            }
        }
        sqlite3_stmt *s = es.remove.get(store, es.deleteSql);
        if (!s)
            return failed(QStringLiteral("Cannot delete a %1").arg(e.name));
        StatementScope scope(s);
        sqlite3_bind_int64(s, 1, o->m_rowId);
        if (sqlite3_step(s) != SQLITE_DONE)
            return failed(QStringLiteral("Cannot delete a %1").arg(e.name));
        changes.deleted.append(o->objectID());
    }

    // Join rows in key order: the B-tree then grows at its end instead of all over.
    struct JoinRow
    {
        const RelationshipDescription *owner;
        qint64 source, destination;
        bool added, bothNew;
    };
    std::vector<JoinRow> joinRows;
    joinRows.reserve(size_t(joinChanges.size()));
    for (auto it = joinChanges.cbegin(); it != joinChanges.cend(); ++it) {
        const JoinChange &c = it.key();
        // A side that is deleted or dropped has row id 0, and its pair is left out: the rows of a
        // deleted object were already removed above, whatever was noted for the pair.
        const qint64 a = rowIdForSave(c.source), b = rowIdForSave(c.destination);
        if (a && b)
            joinRows.push_back({c.owner, a, b, it.value(), c.source->m_savingRowId && c.destination->m_savingRowId});
    }
    std::sort(joinRows.begin(), joinRows.end(), [](const JoinRow &x, const JoinRow &y) {
        if (x.owner != y.owner)
            return x.owner < y.owner;
        return x.source != y.source ? x.source < y.source : x.destination < y.destination;
    });
    // Runs of new pairs of one relationship go in one statement.
    class Pairs final : public StoreRows::Source
    {
    public:
        Pairs(const JoinRow *rows, qsizetype count) : m_rows(rows), m_count(count) {}
        qsizetype rowCount() const override { return m_count; }
        void column(sqlite3_context *context, qsizetype row, int column) override
        {
            sqlite3_result_int64(context, column == 0 ? m_rows[row].source : m_rows[row].destination);
        }

    private:
        const JoinRow *m_rows;
        qsizetype m_count;
    };
    // A pair can join a run when it is of the same relationship, is added and has both sides new
    // in this save. Rows just inserted need no check that they exist, and this is what allows the
    // plain statement for many rows.
    auto batchable = [&joinRows](size_t k, const RelationshipDescription *owner) {
        return k < joinRows.size() && joinRows[k].owner == owner && joinRows[k].added && joinRows[k].bothNew;
    };
    for (size_t i = 0; i < joinRows.size(); ++i) {
        const JoinRow &row = joinRows[i];
        auto &per = *sql(*row.owner->entity).relationships[size_t(row.owner->index)];
        size_t runEnd = i;
        while (batchable(runEnd, row.owner))
            ++runEnd;
        // Two or more such pairs go in one statement, and i is moved to the last of them, as the
        // loop itself steps on. With pairs at 0, 1 and 2 in a run, runEnd is 3, i becomes 2 and
        // the loop goes on with 3.
        if (runEnd >= i + 2) {
            sqlite3_stmt *m = per.joinInsertRows.get(store, per.joinInsertRowsSql);
            if (!m)
                return failed(QStringLiteral("Cannot save %1.%2").arg(row.owner->entity->name, row.owner->name));
            Pairs pairs(&joinRows[i], qsizetype(runEnd - i));
            StoreRows::bind(m, 1, &pairs);
            const int rc = sqlite3_step(m);
            sqlite3_reset(m);
            sqlite3_clear_bindings(m);
            if (rc != SQLITE_DONE)
                return failed(QStringLiteral("Cannot save %1.%2").arg(row.owner->entity->name, row.owner->name));
            i = runEnd - 1;
            continue;
        }
        sqlite3_stmt *s;
        if (row.added) {
            // A row this context did not just insert may have been deleted by the other one.
            s = row.bothNew ? per.joinInsert.get(store, per.joinInsertSql)
                            : per.joinInsertChecked.get(store, per.joinInsertCheckedSql);
        } else {
            s = per.joinDelete.get(store, per.joinDeleteSql);
        }
        if (!s)
            return failed(QStringLiteral("Cannot save %1.%2").arg(row.owner->entity->name, row.owner->name));
        // The texts were made from the owning side, so its id is bound first and the other side's
        // second, for adding and for removing alike.
        sqlite3_bind_int64(s, 1, row.source);
        sqlite3_bind_int64(s, 2, row.destination);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE)
            return failed(QStringLiteral("Cannot save %1.%2").arg(row.owner->entity->name, row.owner->name));
    }

    std::vector<AddedPair> addedPairs;
    for (const JoinRow &row : joinRows)
        if (row.added)
            addedPairs.push_back({row.owner, row.source, row.destination});
    // Runs last inside the transaction, when the rows and pairs it may refer to are written, so
    // that these statements are committed or rolled back with the save.
    auto linked = runLinkedRowsStatements(insertsByEntity, addedPairs);
    if (!linked.ok())
        return abandon(linked.error());

    if (!store.exec("COMMIT"))
        return failed(QStringLiteral("Cannot finish the save"));
    return {};
}

namespace {

QList<ManagedObjectContext::LinkedRowsStatements> &linkedRowsMakers()
{
    static QList<ManagedObjectContext::LinkedRowsStatements> makers;
    return makers;
}

QMutex &linkedRowsLock()
{
    static QMutex lock;
    return lock;
}

// Row ids as the one column of a StoreRows source.
class RowIds final : public StoreRows::Source
{
public:
    explicit RowIds(const std::vector<qint64> &ids) : m_ids(ids) {}
    qsizetype rowCount() const override { return qsizetype(m_ids.size()); }
    void column(sqlite3_context *context, qsizetype row, int) override { sqlite3_result_int64(context, m_ids[size_t(row)]); }

private:
    const std::vector<qint64> &m_ids;
};

} // namespace

// The makers are shared by the process, and the lock lets any thread add one. A context asks them
// once, in its first save that gets this far, so a maker added later has no effect on that
// context.
void ManagedObjectContext::addLinkedRowsStatements(LinkedRowsStatements maker)
{
    QMutexLocker locker(&linkedRowsLock());
    linkedRowsMakers().append(std::move(maker));
}

PersistenceResult<void> ManagedObjectContextPrivate::runLinkedRowsStatements(const NewObjects &insertsByEntity,
                                                                             const std::vector<AddedPair> &addedPairs)
{
    // The list is copied under the lock and the makers are called after it is released, so a maker
    // that itself adds another does not wait for a lock this thread holds.
    if (!linkedRowsStatements) {
        QList<ManagedObjectContext::LinkedRowsStatements> makers;
        {
            QMutexLocker locker(&linkedRowsLock());
            makers = linkedRowsMakers();
        }
        linkedRowsStatements.emplace();
        for (const auto &maker : std::as_const(makers))
            *linkedRowsStatements += maker(*model);
    }
    for (const auto &statement : std::as_const(*linkedRowsStatements)) {
        // Compiled first: while its table is not made yet, no row of it can name the rows,
        // and they are not collected.
        sqlite3_stmt *s = store.statement(statement.sql);
        if (!s) {
            if (QString::fromUtf8(sqlite3_errmsg(store.handle())).startsWith(QLatin1String("no such table")))
                continue;
            return store.error(QStringLiteral("Cannot save the rows' links"));
        }
        std::vector<qint64> ids;
        bool checkFailed = false;
        // Gathers the row ids at the far end of links this save added. A to-one contributes the
        // targets of the new objects of its entity; a to-many contributes one side of each added
        // pair. A changed to-one of a stored object adds nothing here.
        for (const RelationshipDescription *r : statement.relationships) {
            if (!r->toMany) {
                for (const auto &[entity, list] : insertsByEntity) {
                    if (entity != r->entity)
                        continue;
                    for (const ManagedObject *o : list)
                        if (const qint64 target = toOneRowForSave(o, r->index, &checkFailed))
                            ids.push_back(target);
                }
                continue;
            }
            // A pair is noted as source and destination of the owning side. For a relationship
            // that is itself the owning side the source is taken, and for its inverse the
            // destination.
            const RelationshipDescription &owner = SqlSchema::owningSide(*r);
            for (const AddedPair &pair : addedPairs)
                if (pair.owner == &owner)
                    ids.push_back(&owner == r ? pair.source : pair.destination);
        }
        if (checkFailed)
            return store.error(QStringLiteral("Cannot save the rows' links"));
        if (ids.empty())
            continue;
        // Each row id is passed once and in ascending order. unique() drops only neighbours that
        // are equal, so the sort has to come first.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        RowIds rows(ids);
        StoreRows::bind(s, 1, &rows);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        if (rc != SQLITE_DONE)
            return store.error(QStringLiteral("Cannot save the rows' links"));
    }
    return {};
}

// Empties the records of unsaved work as a whole, including the counts per entity. The objects'
// own flags and change bits are left alone, so callers have to clear those, and the notification
// still to be sent is kept.
void ManagedObjectContextPrivate::clearPendingWork()
{
    inserted.clear();
    changed.clear();
    deleted.clear();
    joinChanges.clear();
    joinChangesByObject.clear();
    pendingToOneTargets.clear();
    std::fill(pendingPerEntity.begin(), pendingPerEntity.end(), 0);
    for (auto &set : insertedByEntity)
        set.clear();
    for (auto &set : changedByEntity)
        set.clear();
}

void ManagedObjectContextPrivate::clearChangeState(ManagedObject *o)
{
    o->m_changed.reset();
    o->m_committed.reset();
    o->m_changeNoted = false;
}

PersistenceResult<void> ManagedObjectContextPrivate::save()
{
    // Without unsaved objects no transaction is opened, no signal is sent and the peers hear
    // nothing.
    if (inserted.isEmpty() && changed.isEmpty() && deleted.isEmpty())
        return {};
    MergeChanges changes;
    // A read scope's snapshot may be older than the newest save of the other context:
    // writing from it would fail (SQLITE_BUSY_SNAPSHOT). The write starts afresh and the
    // scope reads on from a new snapshot, which includes this save.
    store.suspendRead();
    NewObjects insertsByEntity;
    auto result = writeChanges(changes, insertsByEntity);
    store.resumeRead();
    // On failure the objects, sets and counts are as they were before the call, since everything
    // below that marks work as saved runs only after the commit.
    if (!result.ok())
        return result;

    SaveNotification note;
    // The new objects go into their maps at once: no map grows step by step.
    for (const auto &e : model->entities()) {
        auto &map = registered[size_t(e.index)];
        if (const qsizetype added = insertedByEntity[size_t(e.index)].size())
            map.reserve(map.size() + added);
    }
    // A to-one's row as stored now: a target new in this save may not have taken its
    // row id from m_savingRowId yet.
    auto settleLinks = [](ManagedObject *o) {
        // Brings storedRowId in line with the target the save wrote. The objects take their final
        // ids one after another, so a target further down the list still has its id in
        // m_savingRowId; both places are looked at, and an empty link becomes 0.
        if (!o->linkIfMade(0))
            return;
        for (const auto &r : o->m_entity->relationships) {
            auto &l = o->links()[size_t(r.index)];
            if (!r.toMany && l.resolved)
                l.storedRowId = l.object ? (l.object->m_rowId ? l.object->m_rowId : l.object->m_savingRowId) : 0;
        }
    };
    // One pass over the new objects, in the order of their rows.
    for (const auto &[entity, list] : insertsByEntity) {
        auto &map = registered[size_t(entity->index)];
        for (qsizetype i = 0; i < list.size(); ++i) {
            prefetchAhead(list, i);
            ManagedObject *o = list[i];
            // The id of the save becomes the permanent one and the object enters the map under it.
            // From here on the object counts as stored, so its later changes are tracked against
            // the values just written.
            o->m_rowId = o->m_savingRowId;
            o->m_savingRowId = 0;
            o->m_flags &= quint8(~ManagedObject::Inserted);
            map.insert(o->m_rowId, o);
            settleLinks(o);
            clearChangeState(o);
        }
    }
    for (auto *o : std::as_const(changed)) {
        if (o->m_flags & (ManagedObject::Deleted | ManagedObject::Gone | ManagedObject::Discarded))
            continue;
        settleLinks(o);
        clearChangeState(o);
        note.updated.insert(o);
    }
    for (auto *o : std::as_const(deleted)) {
        clearChangeState(o);
        if (!o->m_rowId)
            continue;
        // The object is unregistered by its row id, but its memory stays, since the context owns
        // it and others may still point at it. It goes on reading as deleted through the Gone
        // flag.
        unregisterObject(o);
        o->m_flags = quint8((o->m_flags & ~ManagedObject::Deleted) | ManagedObject::Gone);
        note.deleted.insert(o);
    }
    for (auto *o : std::as_const(changed))
        o->m_changeNoted = false;
    // The notification's set of the new objects, made at its size.
    note.inserted.reserve(inserted.size());
    for (ManagedObject *o : std::as_const(inserted))
        note.inserted.insert(o);
    // The records are cleared before the signal goes out, so a listener that changes objects or
    // saves again starts from a clean state and its new changes are not wiped.
    clearPendingWork();

    note.insertedIds = changes.inserted;
    note.updatedIds = changes.updated;
    note.deletedIds = changes.deleted;
    note.changedKeys = changes.changedKeys;
    emit q->didSave(note);
    // Each peer merges on its own thread, through its event loop, with its own copy of the
    // changes. The guarded pointer covers a peer that is destroyed before its turn comes.
    for (auto *peer : std::as_const(peers)) {
        QPointer<ManagedObjectContext> target(peer);
        peer->perform([target, changes] {
            if (target)
                target->d->merge(changes);
        });
    }
    return {};
}

// ---- merging and forgetting ----------------------------------------------------------

QList<ManagedObject *> ManagedObjectContextPrivate::loadRows(const EntityDescription &e, const QList<qint64> &rowIds)
{
    QList<ManagedObject *> loaded;
    // Ids are bound in chunks of 200, so a long list stays below the limit of bound values: 450
    // ids take three statements, of 200, 200 and 50. A chunk that cannot be prepared is logged and
    // passed over, so the result may lack rows that exist.
    constexpr qsizetype chunk = 200;
    for (qsizetype from = 0; from < rowIds.size(); from += chunk) {
        const qsizetype n = std::min(chunk, rowIds.size() - from);
        QString marks;
        for (qsizetype i = 0; i < n; ++i)
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
        sqlite3_stmt *s = store.statement(QStringLiteral("SELECT ") + sql(e).columns + QStringLiteral(" FROM ")
                                          + SqlSchema::table(e) + QStringLiteral(" t0 WHERE t0.")
                                          + SqlSchema::primaryKey() + QStringLiteral(" IN (") + marks
                                          + QLatin1Char(')'));
        if (!s) {
            qCWarning(lcStore, "ManagedObjectContext: cannot read saved %s objects: %s", qPrintable(e.name),
                     qPrintable(store.lastError()));
            continue;
        }
        StatementScope scope(s);
        for (qsizetype i = 0; i < n; ++i)
            sqlite3_bind_int64(s, int(i + 1), rowIds[from + i]);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const qint64 rowId = sqlite3_column_int64(s, 0);
            // Unlike materialize(), this refills an object that was already read, keeping its
            // unsaved changes; merging relies on it to bring in what another context saved. Ids
            // without a row are simply missing from the result.
            ManagedObject *o = registered[size_t(e.index)].value(rowId);
            if (o) {
                fillFromRow(o, s, 0, true);
            } else {
                o = materialize(e, s, 0);
            }
            loaded.append(o);
        }
    }
    return loaded;
}

// Reads the given objects again after another context saved them. An object whose row was not
// found is treated as deleted and forgotten at the end, after the loop over the list is done.
void ManagedObjectContextPrivate::refreshObjects(const EntityDescription &e, const QList<ManagedObject *> &list,
                                                 const QHash<ObjectId, QStringList> &keys)
{
    QList<qint64> rows;
    rows.reserve(list.size());
    for (auto *o : list)
        rows.append(o->m_rowId);
    const QList<ManagedObject *> read = loadRows(e, rows);
    QSet<ManagedObject *> seen(read.begin(), read.end());
    DoomedRows vanished;
    for (auto *o : list) {
        if (!seen.contains(o)) {
            // Deleted again since that save.
            vanished.rows[&e].insert(o->m_rowId);
            continue;
        }
        const QStringList changedKeys = keys.value(o->objectID());
        for (const auto &k : changedKeys) {
            const auto *r = e.relationship(k);
            if (!r || !r->toMany)
                continue;
            if (!o->linkIfMade(r->index) || o->m_changed.test(size_t(keyIndexOf(*r))))
                continue; // never read, or our unsaved change wins
            auto &l = o->links()[size_t(r->index)];
            // The members are not read now. Marking the set as unloaded makes the next use read it
            // from the store with this context's unsaved changes laid on top.
            l.loaded = false;
            l.set.clear();
        }
        noteRefreshed(o, changedKeys);
    }
    if (!vanished.rows.isEmpty())
        forget(vanished);
}

// Takes in what another context saved: deletions first, then the updated rows of objects known
// here, then the new rows. Tracking is suspended meanwhile, so what comes from the store is not
// recorded as this context's own change. Rows updated there but unknown here are passed over, as
// they are read when needed.
void ManagedObjectContextPrivate::merge(const MergeChanges &changes)
{
    if (!store.isOpen())
        return;
    store.renewRead(); // the rows of that save must be visible to a read scope
    ++trackingSuspended;
    DoomedRows doomed;
    for (const auto &id : changes.deleted)
        doomed.rows[id.entity].insert(id.rowId);
    if (!doomed.rows.isEmpty())
        forget(doomed);

    QHash<const EntityDescription *, QList<ManagedObject *>> refresh;
    for (const auto &id : changes.updated) {
        ManagedObject *o = registered[size_t(id.entity->index)].value(id.rowId);
        if (o)
            refresh[id.entity].append(o);
    }
    for (auto it = refresh.cbegin(); it != refresh.cend(); ++it)
        refreshObjects(*it.key(), it.value(), changes.changedKeys);

    // New rows matter to whoever listens for changes; a context nobody watches reads them
    // when it fetches them.
    static const QMetaMethod changeSignal = QMetaMethod::fromSignal(&ManagedObjectContext::objectsDidChange);
    QHash<const EntityDescription *, QList<qint64>> fresh;
    // A row may already be registered here, for example because it was fetched after that save.
    // Such an object is not announced as new.
    if (q->isSignalConnected(changeSignal))
        for (const auto &id : changes.inserted)
            if (!registered[size_t(id.entity->index)].contains(id.rowId))
                fresh[id.entity].append(id.rowId);
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
        for (auto *o : loadRows(*it.key(), it.value()))
            noteInserted(o);
    --trackingSuspended;
}

// Removes links to the doomed rows from the objects that remain. The objects of those rows must
// already be marked Gone, since loaded sets and resolved links are judged by that flag; links
// known only by row id are judged by the list of rows.
void ManagedObjectContextPrivate::purgeReferences(const DoomedRows &doomed)
{
    for (auto *o : objects) {
        // A row kept with its to-one targets has them to purge too.
        if (o->m_flags & (ManagedObject::Gone | ManagedObject::Discarded) || (!o->linkIfMade(0) && !o->toOnesKept()))
            continue;
        const EntityDescription &e = *o->m_entity;
        for (const auto &r : e.relationships) {
            if (!doomed.touches(r.destination))
                continue;
            if (!r.toMany)
                ++o->m_changeStamp;
            auto &l = o->links()[size_t(r.index)];
            if (r.toMany) {
                if (!l.loaded)
                    continue;
                QList<ManagedObject *> drop;
                // The members to drop are collected first and removed afterwards, because removing
                // from the set while walking its items would disturb the walk.
                for (auto *m : std::as_const(l.set.items()))
                    if (m->m_flags & ManagedObject::Gone)
                        drop.append(m);
                for (auto *m : drop)
                    l.set.remove(m);
            } else {
                // Three cases: a link resolved to a gone object is emptied; one not yet resolved
                // whose stored row is doomed becomes a resolved empty link, so no fault is made
                // for it; and one pointing elsewhere by an unsaved change keeps its target but
                // forgets the doomed stored row.
                if (l.resolved && l.object && (l.object->m_flags & ManagedObject::Gone)) {
                    l.object = nullptr;
                    if (l.storedRowId && doomed.contains(r.destination, l.storedRowId))
                        l.storedRowId = 0;
                } else if (!l.resolved && l.storedRowId && doomed.contains(r.destination, l.storedRowId)) {
                    l.storedRowId = 0;
                    l.object = nullptr;
                    l.resolved = true;
                } else if (l.storedRowId && doomed.contains(r.destination, l.storedRowId)) {
                    l.storedRowId = 0;
                }
            }
        }
    }
}

// Marks the objects of deleted rows as Gone and removes every trace of them from the context's
// records. It works for single rows and for whole entities. The order counts: the objects are
// marked first, then the noted pairs are dropped and the references purged, as both of these test
// the flag.
void ManagedObjectContextPrivate::forget(const DoomedRows &doomed)
{
    store.renewRead(); // a read scope must not find the rows again
    ++trackingSuspended;
    for (const auto &e : model->entities()) {
        if (!doomed.touches(&e))
            continue;
        QList<ManagedObject *> gone;
        auto &map = registered[size_t(e.index)];
        if (doomed.wholeEntities.contains(&e)) {
            gone = map.values();
            map.clear();
        } else {
            for (qint64 rowId : doomed.rows.value(&e)) {
                auto it = map.find(rowId);
                if (it == map.end())
                    continue;
                gone.append(*it);
                map.erase(it);
            }
        }
        for (auto *o : std::as_const(gone)) {
            // An object both changed and deleted here was counted twice for its entity, so each of
            // the two sets takes back its own count.
            if (o->m_changeNoted) {
                changed.remove(o);
                changedByEntity[size_t(e.index)].remove(o);
                noteEntityPending(e, -1);
            }
            if (deleted.remove(o))
                noteEntityPending(e, -1);
            // An object deleted in this context was already noted as deleted when that happened,
            // so listeners are told here only about those they have not heard of.
            const bool wasDeletedHere = o->m_flags & ManagedObject::Deleted;
            clearChangeState(o);
            o->m_flags = quint8((o->m_flags & ~(ManagedObject::Deleted | ManagedObject::Fault)) | ManagedObject::Gone);
            if (!wasDeletedHere)
                noteDeleted(o);
        }
    }
    // Join changes that name a gone object can no longer be written.
    for (auto it = joinChanges.begin(); it != joinChanges.end();) {
        if ((it.key().source->m_flags & ManagedObject::Gone) || (it.key().destination->m_flags & ManagedObject::Gone))
            it = joinChanges.erase(it);
        else
            ++it;
    }
    purgeReferences(doomed);
    --trackingSuspended;
}

// Goes back to the state last saved without reading the store at once. New objects become
// Discarded and are emptied, while changed and deleted ones get their stored values and links
// back. Listeners learn of it as deletions, refreshes and, for objects no longer deleted,
// insertions.
void ManagedObjectContextPrivate::rollback()
{
    ++trackingSuspended;
    for (auto *o : std::as_const(inserted)) {
        o->m_flags = quint8((o->m_flags & ~ManagedObject::Inserted) | ManagedObject::Discarded);
        clearChangeState(o);
        for (const auto &r : o->m_entity->relationships) {
            auto &l = o->links()[size_t(r.index)];
            l.object = nullptr;
            l.set.clear();
        }
        noteDeleted(o);
    }
    auto restore = [this](ManagedObject *o) {
        const EntityDescription &e = *o->m_entity;
        ++o->m_changeStamp;
        // The names are taken before clearChangeState() wipes the change bits they come from;
        // afterwards the notification would have nothing to report.
        QStringList keys = o->changedKeys();
        if (o->m_committed) {
            for (int i = 0; i < e.attributes.size(); ++i) {
                // Only changed attributes have a stored copy in m_committed. The places of the
                // others hold null, and copying them would wipe good values.
                if (o->m_changed.test(size_t(i)))
                    o->values()[size_t(i)] = o->m_committed[size_t(i)];
            }
        }
        for (const auto &r : e.relationships) {
            auto &l = o->links()[size_t(r.index)];
            if (r.toMany) {
                // Sets are dropped and links return to storedRowId, which changes do not touch.
                // Both are found again on next use, when the records of unsaved changes have been
                // emptied and the store alone decides.
                l.loaded = false;
                l.set.clear();
            } else {
                l.resolved = false;
                l.object = nullptr;
            }
        }
        clearChangeState(o);
        if (o->m_flags & ManagedObject::Deleted) {
            o->m_flags &= quint8(~ManagedObject::Deleted);
            noteInserted(o);
        } else if (!keys.isEmpty()) {
            noteRefreshed(o, keys);
        }
    };
    for (auto *o : std::as_const(changed))
        restore(o);
    for (auto *o : std::as_const(deleted))
        if (!o->m_changeNoted)
            restore(o);
    clearPendingWork();
    --trackingSuspended;
}

// Empties the context. Objects without a reference are deleted; referenced ones stay where they
// are, as faults if they have a row in the store and as Discarded otherwise. Unsaved work and the
// notification not yet sent are dropped, so nothing goes on naming a deleted object.
void ManagedObjectContextPrivate::reset()
{
    // Objects a reference holds stay (their pointers must not dangle), as faults read
    // anew from the store; an unsaved one reads as deleted.
    std::vector<ManagedObject *> held;
    {
        QMutexLocker lock(&pins->mutex);
        for (auto *o : objects) {
            if (pins->counts.contains(o))
                held.push_back(o);
            else
                delete o;
        }
    }
    objects = std::move(held);
    for (auto &map : registered)
        map.clear();
    for (auto *o : objects) {
        clearChangeState(o);
        const bool stored = o->m_rowId && !(o->m_flags & (ManagedObject::Gone | ManagedObject::Discarded));
        o->m_flags = stored ? quint8(ManagedObject::Fault) : quint8(ManagedObject::Discarded);
        o->m_savingRowId = 0;
        for (const auto &r : o->m_entity->relationships) {
            auto &l = o->links()[size_t(r.index)];
            l.set.clear();
            l.object = nullptr;
            // For a stored object the links are left open, to be read with its row. For one
            // without a row they are marked as resolved and loaded, so it reads as empty and does
            // not ask the store.
            l.resolved = !stored;
            l.loaded = !stored;
        }
        if (stored)
            registerObject(o);
    }
    clearPendingWork();
    pending = {};
    postedKeys.clear();
}

// ---- the context ---------------------------------------------------------------------

ManagedObjectContext::ManagedObjectContext(const ModelDescription &model, QObject *parent)
    : QObject(parent), d(std::make_unique<ManagedObjectContextPrivate>(this, model))
{
}

ManagedObjectContext::~ManagedObjectContext() = default;

const ModelDescription &ManagedObjectContext::model() const
{
    return *d->model;
}

sqlite3 *ManagedObjectContext::databaseHandle() const
{
    return d->store.handle();
}

// Queues the block even when called on the context's own thread, so it does not run before the
// caller returns to the event loop. The block is moved into the queued call and so outlives the
// caller's variables, but what it captures by reference does not.
void ManagedObjectContext::perform(std::function<void()> block)
{
    QMetaObject::invokeMethod(
        this, [this, block = std::move(block)] { d->runBlock(block); }, Qt::QueuedConnection);
}

void ManagedObjectContext::performAndWait(std::function<void()> block)
{
    // On the context's own thread the block runs directly, because waiting for a queued call there
    // would block the very thread that has to run it. From another thread the block can be
    // captured by reference, as the caller waits until it is done.
    if (QThread::currentThread() == thread()) {
        d->runBlock(block);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, &block] { d->runBlock(block); }, Qt::BlockingQueuedConnection);
}

void ManagedObjectContext::setKeepsOnlyObjectsInUse(bool keeps)
{
    d->keepsOnlyInUse = keeps;
}

bool ManagedObjectContext::keepsOnlyObjectsInUse() const
{
    return d->keepsOnlyInUse;
}

qsizetype ManagedObjectContext::registeredObjectCount() const
{
    return qsizetype(d->objects.size());
}

// The pins are shared and not borrowed, so a holder can still lock their mutex and see from
// contextAlive that the context is gone after it was destroyed.
std::shared_ptr<ObjectPins> ObjectPins::of(const ManagedObject *object)
{
    return object->m_context->d->pins;
}

ManagedObject *ManagedObjectContext::insertNewObject(const QString &entityName)
{
    const EntityDescription *e = d->model->entity(entityName);
    if (!e) {
        qCWarning(lcStore, "ManagedObjectContext: no entity %s", qPrintable(entityName));
        return nullptr;
    }
    return insertNewObject(*e);
}

// Makes a new object with its default values. It has a temporary id and no row id, is not
// registered, and is found through the inserted sets until a save gives it a row. Room for its
// slots has to be asked for right before it is made.
ManagedObject *ManagedObjectContext::insertNewObject(const EntityDescription &e)
{
    // Its slots in its own allocation, every value made once, as a copy of its default.
    ManagedObject::makeWithSlotRoom(e);
    ManagedObject *o = d->create(e);
    o->m_flags = ManagedObject::Inserted;
    o->m_temporaryId = ManagedObjectContextPrivate::nextTemporaryId.fetch_add(1, std::memory_order_relaxed);
    const std::vector<QVariant> &defaults = d->newValues(e);
    // The value slots are made as bare memory and then constructed as copies of the defaults. The
    // list of defaults must therefore have one value per attribute, or some slots would be left
    // without an object in them.
    o->makeSlots(true, true, false);
    std::uninitialized_copy(defaults.cbegin(), defaults.cend(), o->m_values);
    // Its to-ones point nowhere; its to-manys are read from the unsaved changes when first
    // used, so that adding to a new object's inverse set (a new tag's tickets) costs nothing
    // until someone reads it.
    for (qsizetype i = 0; i < e.relationships.size(); ++i)
        o->links()[size_t(i)].resolved = true;
    d->inserted.insert(o);
    d->insertedByEntity[size_t(e.index)].insert(o);
    d->noteEntityPending(e, 1);
    d->noteInserted(o);
    return o;
}

// Unlinks the object on all its relationships, marks it as deleted and then deletes the objects
// its rules cascade to. The row itself goes at the next save. Null, objects of another context and
// objects already deleted or gone are ignored.
void ManagedObjectContext::deleteObject(ManagedObject *o)
{
    if (!o || o->m_context != this)
        return;
    if (o->m_flags & (ManagedObject::Deleted | ManagedObject::Gone | ManagedObject::Discarded))
        return;
    // The relationships have to be known before they can be unlinked, so a fault is read first.
    // That read may find the row gone, in which case there is nothing left to delete.
    if (o->m_flags & ManagedObject::Fault)
        d->fireFault(o);
    if (o->m_flags & ManagedObject::Gone)
        return;
    const EntityDescription &e = *o->m_entity;
    // Unlink first (the other sides see the change), then mark; cascades follow.
    QList<ManagedObject *> cascade;
    for (const auto &r : e.relationships) {
        if (r.toMany) {
            const QList<ManagedObject *> members = o->toMany(r.index);
            // members is a copy of the set, so removing from the relationship inside the loop does
            // not disturb it. The members to cascade to are collected here, since the unlinking
            // takes away the only way to find them.
            for (auto *m : members) {
                o->removeFromToMany(r.index, m);
                if (r.deleteRule == DeleteRule::Cascade)
                    cascade.append(m);
            }
        } else if (ManagedObject *t = o->toOne(r.index)) {
            o->setToOne(r.index, nullptr);
            if (r.deleteRule == DeleteRule::Cascade)
                cascade.append(t);
        }
    }
    // An object that was never saved simply drops out of the inserted sets, and the save will not
    // hear of it. A stored one joins the deleted set and keeps its registration until the save
    // succeeds, so that rollback() can bring it back.
    if (o->m_flags & ManagedObject::Inserted) {
        d->inserted.remove(o);
        d->insertedByEntity[size_t(e.index)].remove(o);
        d->noteEntityPending(e, -1);
        o->m_flags = quint8((o->m_flags & ~ManagedObject::Inserted) | ManagedObject::Discarded);
        // Join changes of a never-saved object are moot.
        for (auto it = d->joinChanges.begin(); it != d->joinChanges.end();)
            it = (it.key().source == o || it.key().destination == o) ? d->joinChanges.erase(it) : std::next(it);
    } else {
        d->deleted.insert(o);
        d->noteEntityPending(e, 1);
        o->m_flags |= ManagedObject::Deleted;
    }
    d->noteDeleted(o);
    // The cascade runs after the object is marked, so a cycle ends by itself: if A leads to B and
    // B back to A, the second call for A returns at the test of its flags.
    for (auto *c : std::as_const(cascade))
        deleteObject(c);
}

// Finds the object of an id, reading its row if needed, and gives null when there is none. A
// temporary id is searched among the unsaved inserts one by one, so after a save the old temporary
// id no longer finds its object.
ManagedObject *ManagedObjectContext::existingObject(const ObjectId &id)
{
    if (id.isNull())
        return nullptr;
    if (id.isTemporary()) {
        for (auto *o : std::as_const(d->inserted))
            if (o->m_temporaryId == id.temporaryId && o->m_entity == id.entity)
                return o;
        return nullptr;
    }
    // The map is chosen by the entity's index, which means something only within this context's
    // model. An id from another model could otherwise lead to an unrelated object.
    if (id.entity->model != d->model)
        return nullptr;
    ManagedObject *o = d->registered[size_t(id.entity->index)].value(id.rowId);
    // An object deleted here but not yet saved is still registered and is returned; only one whose
    // row is gone gives null. A fault is read first, because that is how a missing row is noticed.
    if (o) {
        if (o->m_flags & ManagedObject::Fault)
            d->fireFault(o);
        return (o->m_flags & ManagedObject::Gone) ? nullptr : o;
    }
    const QList<ManagedObject *> loaded = d->loadRows(*id.entity, {id.rowId});
    return loaded.isEmpty() ? nullptr : loaded.first();
}

// Opens a read scope on the store for as long as this object lives; the destructor ends it. The
// scope keeps a plain pointer to the context, which must therefore outlive it.
ManagedObjectContext::ReadScope::ReadScope(ManagedObjectContext &context) : m_context(&context)
{
    m_context->d->store.beginReadScope();
}

ManagedObjectContext::ReadScope::~ReadScope()
{
    m_context->d->store.endReadScope();
}

PersistenceResult<void> ManagedObjectContext::save()
{
    return d->save();
}

bool ManagedObjectContext::hasChanges() const
{
    return !d->inserted.isEmpty() || !d->changed.isEmpty() || !d->deleted.isEmpty();
}

void ManagedObjectContext::rollback()
{
    d->rollback();
}

void ManagedObjectContext::reset()
{
    d->reset();
}

PersistenceResult<QList<ManagedObject *>> ManagedObjectContext::execute(const FetchRequest &request)
{
    return d->execute(request, false, nullptr);
}

void prefetchToMany(ManagedObjectContext &context, const QList<ManagedObject *> &objects, const QString &relationship,
                    bool asFaults)
{
    // The first object that is not null names the entity in which the relationship is looked up,
    // and the loop ends there. An unknown name does nothing, and objects of other entities are
    // passed over by loadToManyOfEach().
    for (ManagedObject *o : objects) {
        if (!o)
            continue;
        if (const RelationshipDescription *r = o->entity().relationship(relationship))
            ManagedObjectContextPrivate::of(context).loadToManyOfEach(objects, r->index, asFaults);
        return;
    }
}

PersistenceResult<int> ManagedObjectContext::count(const FetchRequest &request)
{
    int n = 0;
    auto result = d->execute(request, true, &n);
    if (!result.ok())
        return result.error();
    return n;
}

// Drops the indexes of relationships apart from the given ones. The note that they are missing is
// set only on success, and buildDeferredIndexes() does nothing without it.
PersistenceResult<void> ManagedObjectContext::deferRelationshipIndexes(
    const QSet<const RelationshipDescription *> &kept)
{
    if (!d->store.isOpen())
        return PersistenceError::make(PersistenceError::Code::SqlError, QStringLiteral("The store is not loaded"));
    // Written from the newest state, as a save is.
    d->store.suspendRead();
    auto dropped = StoreSchema::dropRelationshipIndexes(d->store, *d->model, kept);
    d->store.resumeRead();
    if (dropped.ok())
        d->indexesDeferred = true;
    return dropped;
}

PersistenceResult<void> ManagedObjectContext::buildDeferredIndexes()
{
    if (!d->indexesDeferred)
        return {};
    if (!d->store.isOpen())
        return PersistenceError::make(PersistenceError::Code::SqlError, QStringLiteral("The store is not loaded"));
    d->store.suspendRead();
    auto built = StoreSchema::createMissingIndexes(d->store, *d->model);
    d->store.resumeRead();
    // If building fails, the note stays set, so the call can be repeated and defersIndexes() goes
    // on telling that indexes are missing.
    if (built.ok())
        d->indexesDeferred = false;
    return built;
}

qint64 ManagedObjectContext::busyNanoseconds() const
{
    return d->busyNanoseconds.load(std::memory_order_relaxed);
}

bool ManagedObjectContext::defersIndexes() const
{
    return d->indexesDeferred;
}

// Answers without counting: any unsaved work on the entity gives false, even if it consists of
// deletions alone, and otherwise the store is asked for a single row. True thus means that there
// was no pending work and the table held no row; false does not prove that an object exists.
PersistenceResult<bool> ManagedObjectContext::hasNoObjects(const EntityDescription &entity)
{
    if (d->pendingPerEntity[size_t(entity.index)] > 0)
        return false;
    if (!d->store.isOpen())
        return PersistenceError::make(PersistenceError::Code::SqlError, QStringLiteral("The store is not loaded"));
    sqlite3_stmt *s = d->store.statement(QStringLiteral("SELECT 1 FROM ") + SqlSchema::table(entity)
                                         + QStringLiteral(" LIMIT 1"));
    if (!s)
        return d->store.error(QStringLiteral("Cannot fetch %1 objects").arg(entity.name));
    StatementScope scope(s);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return d->store.error(QStringLiteral("Cannot fetch %1 objects").arg(entity.name));
    // A step that ends at once with SQLITE_DONE found no row. Errors were returned above, so they
    // are not mistaken for an empty table.
    return rc == SQLITE_DONE;
}
