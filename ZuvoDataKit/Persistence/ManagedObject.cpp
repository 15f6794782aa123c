#include "Persistence/ManagedObject.h"

#include "Persistence/ManagedObjectContext_p.h"
#include "Support/ZuvoLog.h"

#include <QDebug>
#include <QVarLengthArray>

#include <algorithm>
#include <memory>
#include <type_traits>

// Sets are small on one side of most relationships (an issue's labels) and large on the
// other (a label's issues): a list is fastest for the first, a hash for the second.
static constexpr qsizetype indexThreshold = 24;

size_t qHash(const ObjectId &id, size_t seed)
{
    return qHashMulti(seed, id.entity, id.rowId, id.temporaryId);
}

const QList<ManagedObject *> &ManagedObject::ObjectSet::items() const
{
    static const QList<ManagedObject *> none;
    return d ? d->items : none;
}

bool ManagedObject::ObjectSet::contains(const ManagedObject *o) const
{
    if (!d)
        return false;
    if (d->index)
        return d->index->contains(const_cast<ManagedObject *>(o));
    return d->items.contains(const_cast<ManagedObject *>(o));
}

bool ManagedObject::ObjectSet::insert(ManagedObject *o)
{
    if (!d)
        d = std::make_unique<Data>();
    auto &items = d->items;
    if (auto *index = d->index.get()) {
        // One look-up in a large set: the slot is made, or found.
        const qsizetype before = index->size();
        qsizetype &at = (*index)[o];
        if (index->size() == before)
            return false;
        at = items.size();
        items.append(o);
        return true;
    }
    if (items.contains(o))
        return false;
    items.append(o);
    if (items.size() > indexThreshold) {
        d->index = std::make_unique<QHash<ManagedObject *, qsizetype>>();
        d->index->reserve(items.size() * 2);
        for (qsizetype i = 0; i < items.size(); ++i)
            d->index->insert(items[i], i);
    }
    return true;
}

void ManagedObject::ObjectSet::reserve(qsizetype size)
{
    if (size <= 0)
        return;
    if (!d)
        d = std::make_unique<Data>();
    if (!d->index)
        d->items.reserve(size);
}

void ManagedObject::ObjectSet::assign(QList<ManagedObject *> &&distinct)
{
    if (distinct.isEmpty()) {
        d.reset();
        return;
    }
    if (!d)
        d = std::make_unique<Data>();
    d->items = std::move(distinct);
    d->index.reset();
    const auto &items = d->items;
    if (items.size() > indexThreshold) {
        d->index = std::make_unique<QHash<ManagedObject *, qsizetype>>();
        d->index->reserve(items.size() * 2);
        for (qsizetype i = 0; i < items.size(); ++i)
            d->index->insert(items[i], i);
    }
}

bool ManagedObject::ObjectSet::remove(ManagedObject *o)
{
    if (!d)
        return false;
    auto &items = d->items;
    auto *index = d->index.get();
    qsizetype at;
    if (index) {
        auto it = index->find(o);
        if (it == index->end())
            return false;
        at = *it;
        index->erase(it);
    } else {
        at = items.indexOf(o);
        if (at < 0)
            return false;
    }
    // Order does not matter in a set: the last member fills the hole.
    const qsizetype last = items.size() - 1;
    if (at != last) {
        items[at] = items[last];
        if (index)
            (*index)[items[at]] = at;
    }
    items.removeLast();
    return true;
}

namespace {

// The room asked for by makeWithSlotRoom(), then the allocation that holds it until the
// object's constructor takes it.
struct SlotRoom
{
    size_t wanted = 0;
    bool smallOnly = false;
    size_t size = 0;
    void *object = nullptr;
    char *block = nullptr;
};

// The blocks of objects made together (makeTogether()): the objects still to be made, and
// the block being filled, with the context's hold on it; then the last object made and its
// block until its constructor takes it.
struct ObjectsTogether
{
    size_t count = 0;
    KeptRowBlock *block = nullptr;
    void *object = nullptr;
    KeptRowBlock *objectBlock = nullptr;

    void letGo()
    {
        if (block)
            KeptRowBlock::release(block);
        block = nullptr;
    }
};

// Both, in one thread-local variable: one look-up of the thread's variables per object made.
struct Making
{
    SlotRoom room;
    ObjectsTogether together;
};
thread_local Making t_making;

// The allocator keeps freed blocks of up to about 1 KB in lists by size and hands them out
// at once; a larger one is looked for among free chunks of every size, which takes longer
// than two small blocks (the object, then its values when it reads its row).
constexpr size_t smallAllocation = 1024;

} // namespace

void *ManagedObject::operator new(std::size_t size)
{
    Making &making = t_making;
    SlotRoom &room = making.room;
    constexpr size_t align = alignof(std::max_align_t);
    const size_t at = (size + align - 1) / align * align;
    if (!room.wanted && making.together.count > 0) {
        ObjectsTogether &together = making.together;
        if (!together.block || together.block->size - together.block->used < at) {
            together.letGo();
            // Blocks of a few dozen objects, as those of kept rows.
            constexpr size_t blockSize = 16 * 1024;
            const size_t objects = std::clamp<size_t>(blockSize / at, 1, together.count);
            together.block = KeptRowBlock::make(objects * at);
        }
        void *p = together.block->rows() + together.block->used;
        together.block->used += at;
        ++together.block->holders;
        together.object = p;
        together.objectBlock = together.block;
        if (--together.count == 0)
            together.letGo();
        return p;
    }
    if (!room.wanted)
        return ::operator new(size);
    if (room.smallOnly && at + room.wanted > smallAllocation) {
        room.wanted = 0;
        return ::operator new(size);
    }
    char *p = static_cast<char *>(::operator new(at + room.wanted));
    room.size = room.wanted;
    room.wanted = 0;
    room.object = p;
    room.block = p + at;
    return p;
}

void ManagedObject::operator delete(ManagedObject *object, std::destroying_delete_t)
{
    KeptRowBlock *block = object->m_ownBlock;
    object->~ManagedObject();
    if (block)
        KeptRowBlock::release(block);
    else
        ::operator delete(object);
}

void ManagedObject::operator delete(void *pointer)
{
    ObjectsTogether &together = t_making.together;
    if (together.object == pointer) {
        together.object = nullptr;
        KeptRowBlock::release(together.objectBlock);
        return;
    }
    ::operator delete(pointer);
}

void ManagedObject::makeTogether(size_t count)
{
    ObjectsTogether &together = t_making.together;
    together.count = count;
    if (count == 0)
        together.letGo();
}

size_t ManagedObject::slotBlockSize(const EntityDescription &entity)
{
    return size_t(entity.attributes.size()) * sizeof(QVariant) + size_t(entity.relationships.size()) * sizeof(Link);
}

bool ManagedObject::slotsNeverInSmallRoom(const EntityDescription &entity)
{
    return sizeof(ManagedObject) + slotBlockSize(entity) > smallAllocation;
}

void ManagedObject::makeWithSlotRoom(const EntityDescription &entity, bool smallOnly)
{
    SlotRoom &room = t_making.room;
    room.wanted = slotBlockSize(entity);
    room.smallOnly = smallOnly;
}

ManagedObject::ManagedObject(const EntityDescription &entity, ManagedObjectContext *context)
    : m_entity(&entity), m_context(context)
{
    // Values come from the store, or for a new object from the context's defaults; both
    // they and the relationship slots are made on first use, in the room made with the
    // object when there is room for them.
    Making &making = t_making;
    SlotRoom &room = making.room;
    if (room.object == this && room.size == slotBlockSize(entity))
        m_slotRoom = room.block;
    room.object = nullptr;
    room.block = nullptr;
    ObjectsTogether &together = making.together;
    if (together.object == this) {
        m_ownBlock = together.objectBlock;
        together.object = nullptr;
    }
}

ManagedObject::~ManagedObject()
{
    if (m_links) {
        std::destroy_n(m_links, m_entity->relationships.size());
        if (!m_slotRoom && !m_linksInValueBlock)
            ::operator delete(m_links);
    }
    if (m_values) {
        if (!m_valuesKept)
            std::destroy_n(m_values, m_entity->attributes.size());
        if (m_keptRows)
            KeptRowBlock::release(m_keptRows);
        else if (!m_slotRoom)
            ::operator delete(m_values);
    }
    if (m_slotRoomOwned)
        ::operator delete(m_slotRoom);
}

void ManagedObject::makeValues() const
{
    if (m_valuesKept && m_keptRows) {
        // The row lies among other objects' rows: the values are made from it into room
        // for the slots made now, as if made with the object, and the to-one targets go
        // into the room of the relationship slots while those are not made yet; then the
        // row is let go.
        const char *row = reinterpret_cast<const char *>(m_values);
        const int attributes = int(m_entity->attributes.size());
        char *block;
        if (m_links) {
            block = static_cast<char *>(::operator new(size_t(attributes) * sizeof(QVariant)));
        } else {
            block = static_cast<char *>(::operator new(slotBlockSize(*m_entity)));
            auto *ids = reinterpret_cast<qint64 *>(block + size_t(attributes) * sizeof(QVariant));
            for (int toOne = 0; toOne < m_entity->toOneCount; ++toOne)
                ids[toOne] = StoreValues::keptToOne(row, attributes, toOne);
            m_toOnesInRoom = true;
            m_slotRoom = block;
            m_slotRoomOwned = true;
        }
        StoreValues::readKeptRow(m_entity->attributes.constData(), attributes, row, reinterpret_cast<QVariant *>(block));
        m_values = reinterpret_cast<QVariant *>(block);
        m_valuesKept = false;
        KeptRowBlock::release(m_keptRows);
        m_keptRows = nullptr;
        return;
    }
    if (m_valuesKept) {
        // The to-one targets go before the values take the kept row's place: as row ids
        // into the room of the relationship slots, or else into the slots.
        if (!m_links && m_slotRoom) {
            const char *row = reinterpret_cast<const char *>(m_values);
            const int attributes = int(m_entity->attributes.size());
            auto *ids = reinterpret_cast<qint64 *>(m_slotRoom + size_t(attributes) * sizeof(QVariant));
            for (int toOne = 0; toOne < m_entity->toOneCount; ++toOne)
                ids[toOne] = StoreValues::keptToOne(row, attributes, toOne);
            m_toOnesInRoom = true;
        } else {
            makeSlots(false, true);
        }
        StoreValues::readKeptRow(m_entity->attributes.constData(), int(m_entity->attributes.size()),
                                 reinterpret_cast<char *>(m_values));
        m_valuesKept = false;
        return;
    }
    makeSlots(true, false);
}

void ManagedObject::makeSlots(bool values, bool links, bool nullValues) const
{
    values = values && !m_values;
    links = links && !m_links;
    if (!values && !links)
        return;
    const size_t valueCount = size_t(m_entity->attributes.size());
    const size_t linkCount = size_t(m_entity->relationships.size());
    static_assert(sizeof(QVariant) % alignof(Link) == 0);
    // Never null, even when empty (operator new of no bytes gives a block of its own).
    char *valueBlock = m_slotRoom;
    char *linkBlock = m_slotRoom ? m_slotRoom + valueCount * sizeof(QVariant) : nullptr;
    if (!m_slotRoom && values) {
        valueBlock = static_cast<char *>(::operator new(valueCount * sizeof(QVariant) + (links ? linkCount * sizeof(Link) : 0)));
        linkBlock = valueBlock + valueCount * sizeof(QVariant);
        m_linksInValueBlock = links;
    } else if (!m_slotRoom) {
        linkBlock = static_cast<char *>(::operator new(linkCount * sizeof(Link)));
    }
    if (values) {
        m_values = reinterpret_cast<QVariant *>(valueBlock);
        if (nullValues)
            std::uninitialized_value_construct_n(m_values, valueCount);
    }
    if (links) {
        // The to-one targets kept for the slots, taken before the slots are made over them.
        QVarLengthArray<qint64, 32> toOnes;
        if (m_valuesKept) {
            const char *row = reinterpret_cast<const char *>(m_values);
            for (int toOne = 0; toOne < m_entity->toOneCount; ++toOne)
                toOnes.append(StoreValues::keptToOne(row, int(valueCount), toOne));
        } else if (m_toOnesInRoom) {
            const auto *ids = reinterpret_cast<const qint64 *>(linkBlock);
            toOnes.append(ids, m_entity->toOneCount);
            m_toOnesInRoom = false;
        }
        m_links = reinterpret_cast<Link *>(linkBlock);
        std::uninitialized_default_construct_n(m_links, linkCount);
        if (!toOnes.isEmpty()) {
            int toOne = 0;
            for (const auto &r : m_entity->relationships)
                if (!r.toMany)
                    m_links[size_t(r.index)].storedRowId = toOnes[toOne++];
        }
    }
}

ObjectId ManagedObject::objectID() const
{
    return ObjectId{m_entity, m_rowId, m_rowId ? 0 : m_temporaryId};
}

bool ManagedObject::isInserted() const
{
    return m_flags & Inserted;
}

bool ManagedObject::isUpdated() const
{
    return !(m_flags & (Inserted | Deleted | Gone | Discarded)) && m_changed.any();
}

bool ManagedObject::isDeleted() const
{
    return m_flags & (Deleted | Gone | Discarded);
}

bool ManagedObject::isFault() const
{
    return m_flags & Fault;
}

bool ManagedObject::hasChanges() const
{
    return (m_flags & (Inserted | Deleted)) || (!(m_flags & (Gone | Discarded)) && m_changed.any());
}

QStringList ManagedObject::changedKeys() const
{
    QStringList keys;
    const int attributes = int(m_entity->attributes.size());
    for (int i = 0; i < keyCount(); ++i) {
        if (!m_changed.test(size_t(i)))
            continue;
        keys << (i < attributes ? m_entity->attributes[i].name : m_entity->relationships[i - attributes].name);
    }
    return keys;
}

QVariant ManagedObject::valueForKey(const QString &key) const
{
    if (const auto *a = m_entity->attribute(key))
        return primitiveValue(a->index);
    if (const auto *r = m_entity->relationship(key)) {
        if (r->toMany)
            return QVariant::fromValue(toMany(r->index));
        return QVariant::fromValue<ManagedObject *>(toOne(r->index));
    }
    return {};
}

void ManagedObject::setValueForKey(const QString &key, const QVariant &value)
{
    if (const auto *a = m_entity->attribute(key)) {
        setPrimitiveValue(a->index, value);
        return;
    }
    if (const auto *r = m_entity->relationship(key)) {
        if (r->toMany)
            setToMany(r->index, value.value<QList<ManagedObject *>>());
        else
            setToOne(r->index, value.value<ManagedObject *>());
    }
}

const QVariant &ManagedObject::primitiveValueRef(int attributeIndex) const
{
    Q_ASSERT(attributeIndex >= 0 && attributeIndex < m_entity->attributes.size());
    if (m_flags & Fault)
        m_context->d->fireFault(const_cast<ManagedObject *>(this));
    return values()[size_t(attributeIndex)];
}

QVariant ManagedObject::primitiveValue(int attributeIndex) const
{
    if (attributeIndex < 0 || attributeIndex >= m_entity->attributes.size())
        return {};
    return primitiveValueRef(attributeIndex);
}

void ManagedObject::setPrimitiveValue(int attributeIndex, const QVariant &value)
{
    if (attributeIndex < 0 || attributeIndex >= m_entity->attributes.size())
        return;
    if (m_flags & (Gone | Discarded))
        return;
    const auto type = m_entity->attributes[attributeIndex].type;
    QVariant v = StoreValues::normalized(type, value);
    const QVariant &current = primitiveValueRef(attributeIndex);
    if (StoreValues::same(current, v))
        return;
    assignValue(attributeIndex, std::move(v));
}

template <class Store>
void ManagedObject::changeValue(int attributeIndex, const QVariant &v, Store &&store)
{
    auto *d = m_context->d.get();
    // Back to the value as read: nothing to save any more.
    const bool reverts = !(m_flags & (Inserted | Deleted)) && !d->trackingSuspended
        && m_changed.test(size_t(attributeIndex)) && m_committed
        && StoreValues::same(m_committed[size_t(attributeIndex)], v);
    if (!reverts)
        d->willChange(this, attributeIndex);
    else
        ++m_changeStamp;
    store();
    if (reverts)
        d->didRevert(this, attributeIndex);
}

void ManagedObject::assignValue(int attributeIndex, QVariant &&v)
{
    changeValue(attributeIndex, v, [&] { values()[size_t(attributeIndex)] = std::move(v); });
}

namespace {

// Whether a current value (in the value form: a text, date or blob that is unset, null or
// invalid is a null QVariant) is the value, as StoreValues::same() tells of its value form.
template <class T>
bool holdsScalar(const QVariant &current, const T &value)
{
    return current.metaType() == QMetaType::fromType<T>() && *static_cast<const T *>(current.constData()) == value;
}

template <class T>
bool holdsValue(const QVariant &current, const T &value, bool unset)
{
    if (unset)
        return current.isNull();
    return !current.isNull() && holdsScalar(current, value);
}

bool holds(const QVariant &current, qint64 value) { return holdsScalar(current, value); }
bool holds(const QVariant &current, qint32 value) { return holdsScalar(current, value); }
bool holds(const QVariant &current, double value) { return holdsScalar(current, value); }
bool holds(const QVariant &current, float value) { return holdsScalar(current, value); }
bool holds(const QVariant &current, bool value) { return holdsScalar(current, value); }
bool holds(const QVariant &current, const QString &value) { return holdsValue(current, value, value.isNull()); }
bool holds(const QVariant &current, const QDateTime &value) { return holdsValue(current, value, !value.isValid()); }
bool holds(const QVariant &current, const QByteArray &value) { return holdsValue(current, value, value.isNull()); }

// The value form of a value of the attribute's type, made by QVariant's constructor of the
// type (fromValue() goes through the type's generic copy).
template <class T>
QVariant valueForm(const T &value)
{
    return QVariant(value);
}
template <>
QVariant valueForm(const qint64 &value)
{
    return QVariant(qlonglong(value));
}
template <>
QVariant valueForm(const QString &value)
{
    return value.isNull() ? QVariant() : QVariant(value);
}
template <>
QVariant valueForm(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    return QVariant(value.timeSpec() == Qt::UTC ? value : value.toUTC());
}
template <>
QVariant valueForm(const QByteArray &value)
{
    return value.isNull() ? QVariant() : QVariant(value);
}

// The attribute type whose values are numbers of type T.
template <class T>
constexpr AttributeType numberType()
{
    if constexpr (std::is_same_v<T, qint64>)
        return AttributeType::Int64;
    else if constexpr (std::is_same_v<T, qint32>)
        return AttributeType::Int32;
    else if constexpr (std::is_same_v<T, bool>)
        return AttributeType::Bool;
    else if constexpr (std::is_same_v<T, double>)
        return AttributeType::Double;
    else {
        static_assert(std::is_same_v<T, float>);
        return AttributeType::Float;
    }
}

// A number a kept row holds, of an attribute of numberType<T>(), as the value form of the
// kept value converts (see readKeptRow()).
template <class T>
T keptNumber(const char *row, int count, int index)
{
    if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
        return T(StoreValues::keptReal(row, count, index));
    else if constexpr (std::is_same_v<T, bool>)
        return StoreValues::keptInteger(row, count, index) != 0;
    else
        return T(StoreValues::keptInteger(row, count, index));
}

} // namespace

template <class T>
bool ManagedObject::keptValueIs(int attributeIndex, const T &value) const
{
    // As the value form of the kept value would compare (see readKeptRow() and holds()).
    const char *row = reinterpret_cast<const char *>(m_values);
    const int count = int(m_entity->attributes.size());
    const AttributeType type = m_entity->attributes[attributeIndex].type;
    if constexpr (std::is_same_v<T, QString>) {
        return type == AttributeType::String && StoreValues::keptTextIs(row, count, attributeIndex, value);
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        if (type != AttributeType::Transformable)
            return false;
        if (StoreValues::keptIsNull(row, count, attributeIndex))
            return value.isNull();
        return !value.isNull() && QByteArrayView(value) == StoreValues::keptBytes(row, count, attributeIndex);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        if (type != AttributeType::Date)
            return false;
        if (StoreValues::keptIsNull(row, count, attributeIndex))
            return !value.isValid();
        return value.isValid() && StoreValues::dateFromStore(StoreValues::keptReal(row, count, attributeIndex)) == value;
    } else {
        return type == numberType<T>() && keptNumber<T>(row, count, attributeIndex) == value;
    }
}

template <class T>
bool ManagedObject::keepNumber(int attributeIndex, const T &value)
{
    const AttributeType type = m_entity->attributes[attributeIndex].type;
    if (type != numberType<T>())
        return false;
    // As assignValue() does, with the number put in the kept row in place of the one there.
    changeValue(attributeIndex, valueForm(value), [&] {
        char *row = reinterpret_cast<char *>(m_values);
        const int count = int(m_entity->attributes.size());
        if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
            StoreValues::keepNumber(row, count, attributeIndex, type, 0, double(value));
        else
            StoreValues::keepNumber(row, count, attributeIndex, type, qint64(value), 0);
    });
    return true;
}

QVariant ManagedObject::currentValue(int attributeIndex) const
{
    if (m_valuesKept && !(m_flags & Fault))
        return StoreValues::readKeptValue(m_entity->attributes[attributeIndex], int(m_entity->attributes.size()),
                                          reinterpret_cast<const char *>(m_values));
    return values()[size_t(attributeIndex)];
}

template <class T>
void ManagedObject::setTypedValue(int attributeIndex, const T &value)
{
    if (m_flags & (Gone | Discarded))
        return;
    // A kept row holds the values as stored and the numbers set since: a value set as it is
    // there changes nothing, and the values need not be made to tell; a number set otherwise
    // takes its place there, so that the values still need not be made.
    if (m_valuesKept && !(m_flags & Fault)) {
        if (keptValueIs(attributeIndex, value))
            return;
        if constexpr (!std::is_same_v<T, QString> && !std::is_same_v<T, QDateTime> && !std::is_same_v<T, QByteArray>) {
            if (keepNumber(attributeIndex, value))
                return;
        }
    }
    if (holds(primitiveValueRef(attributeIndex), value))
        return;
    assignValue(attributeIndex, valueForm(value));
}

template <class T>
T ManagedObject::scalarValue(int attributeIndex) const
{
    if (m_valuesKept && !(m_flags & Fault)) {
        const char *row = reinterpret_cast<const char *>(m_values);
        const int count = int(m_entity->attributes.size());
        if (m_entity->attributes[attributeIndex].type == numberType<T>())
            return keptNumber<T>(row, count, attributeIndex);
    }
    const QVariant &v = primitiveValueRef(attributeIndex);
    if constexpr (std::is_same_v<T, qint64>)
        return v.toLongLong();
    else if constexpr (std::is_same_v<T, qint32>)
        return v.toInt();
    else if constexpr (std::is_same_v<T, double>)
        return v.toDouble();
    else if constexpr (std::is_same_v<T, float>)
        return v.toFloat();
    else
        return v.toBool();
}

template qint64 ManagedObject::scalarValue(int) const;
template qint32 ManagedObject::scalarValue(int) const;
template double ManagedObject::scalarValue(int) const;
template float ManagedObject::scalarValue(int) const;
template bool ManagedObject::scalarValue(int) const;

template void ManagedObject::setTypedValue(int, const qint64 &);
template void ManagedObject::setTypedValue(int, const qint32 &);
template void ManagedObject::setTypedValue(int, const double &);
template void ManagedObject::setTypedValue(int, const float &);
template void ManagedObject::setTypedValue(int, const bool &);
template void ManagedObject::setTypedValue(int, const QString &);
template void ManagedObject::setTypedValue(int, const QDateTime &);
template void ManagedObject::setTypedValue(int, const QByteArray &);

// ---- relationships -------------------------------------------------------------------

ManagedObject *ManagedObject::toOne(int r) const
{
    if (r < 0 || r >= m_entity->relationships.size() || m_entity->relationships[r].toMany)
        return nullptr;
    Link &l = links()[size_t(r)];
    if (!l.resolved) {
        if (m_flags & Fault)
            m_context->d->fireFault(const_cast<ManagedObject *>(this));
        if (!l.resolved) {
            l.object = l.storedRowId ? m_context->d->objectForRow(*m_entity->relationships[r].destination, l.storedRowId)
                                     : nullptr;
            l.resolved = true;
        }
    }
    // A row the other context deleted before its save reached us reads as no target.
    if (l.object && (l.object->m_flags & Gone)) {
        l.object = nullptr;
        l.storedRowId = 0;
    }
    return l.object;
}

void ManagedObject::forEachInToMany(int r, const std::function<void(ManagedObject *)> &f) const
{
    if (r < 0 || r >= m_entity->relationships.size() || !m_entity->relationships[r].toMany)
        return;
    Link &l = links()[size_t(r)];
    if (!l.loaded)
        m_context->d->loadToMany(const_cast<ManagedObject *>(this), r);
    for (auto *o : std::as_const(l.set.items()))
        f(o);
}

QList<ManagedObject *> ManagedObject::toMany(int r) const
{
    if (r < 0 || r >= m_entity->relationships.size() || !m_entity->relationships[r].toMany)
        return {};
    Link &l = links()[size_t(r)];
    if (!l.loaded)
        m_context->d->loadToMany(const_cast<ManagedObject *>(this), r);
    return l.set.items();
}

int ManagedObject::toManyCount(int r) const
{
    if (r < 0 || r >= m_entity->relationships.size() || !m_entity->relationships[r].toMany)
        return 0;
    Link &l = links()[size_t(r)];
    if (!l.loaded)
        m_context->d->loadToMany(const_cast<ManagedObject *>(this), r);
    return int(l.set.items().size());
}

bool ManagedObject::toManyContains(int r, const ManagedObject *object) const
{
    if (!object || r < 0 || r >= m_entity->relationships.size() || !m_entity->relationships[r].toMany)
        return false;
    Link &l = links()[size_t(r)];
    if (!l.loaded)
        m_context->d->loadToMany(const_cast<ManagedObject *>(this), r);
    return l.set.contains(object);
}

namespace {

bool usable(const ManagedObject *self, const ManagedObject *other, const RelationshipDescription &r)
{
    if (!other)
        return true;
    if (other->managedObjectContext() != self->managedObjectContext()) {
        qCWarning(lcStore, "ManagedObject: %s.%s set to an object of another context; ignored", qPrintable(r.entity->name),
                 qPrintable(r.name));
        return false;
    }
    if (&other->entity() != r.destination) {
        qCWarning(lcStore, "ManagedObject: %s.%s set to a %s; ignored", qPrintable(r.entity->name), qPrintable(r.name),
                 qPrintable(other->entity().name));
        return false;
    }
    if (other->isDeleted()) {
        qCWarning(lcStore, "ManagedObject: %s.%s set to a deleted object; ignored", qPrintable(r.entity->name),
                 qPrintable(r.name));
        return false;
    }
    return true;
}

} // namespace

void ManagedObject::setToOne(int r, ManagedObject *target)
{
    if (r < 0 || r >= m_entity->relationships.size() || m_entity->relationships[r].toMany)
        return;
    const RelationshipDescription &rel = m_entity->relationships[r];
    if ((m_flags & (Gone | Discarded)) || !usable(this, target, rel))
        return;
    if ((m_flags & Deleted) && target)
        return;
    ManagedObject *old = toOne(r);
    if (old == target)
        return;
    auto *d = m_context->d.get();
    const RelationshipDescription &inv = *rel.inverse;
    const int invKey = int(rel.destination->attributes.size()) + inv.index;
    // An inverse to-many that is not loaded stays so: it is read with this change when
    // first used (loadToMany), so setting an issue's assignee never reads all the issues
    // of the assignee.
    if (old) {
        if (inv.toMany) {
            d->willChange(old, invKey);
            if (const Link *ol = old->linkIfMade(inv.index); ol && ol->loaded)
                old->links()[size_t(inv.index)].set.remove(this);
        } else {
            // The old partner of a one-to-one loses us.
            d->pointToOne(old, inv.index, nullptr);
        }
    }
    if (target) {
        if (inv.toMany) {
            d->willChange(target, invKey);
            if (const Link *tl = target->linkIfMade(inv.index); tl && tl->loaded)
                target->links()[size_t(inv.index)].set.insert(this);
            else
                d->notePendingTarget(target, inv.index, this);
        } else {
            // A one-to-one: the target's old partner is left without one.
            ManagedObject *partner = target->toOne(inv.index);
            if (partner && partner != this)
                d->pointToOne(partner, r, nullptr);
            d->pointToOne(target, inv.index, this);
        }
    }
    d->pointToOne(this, r, target);
}

void ManagedObject::addToMany(int r, ManagedObject *object)
{
    if (!object || r < 0 || r >= m_entity->relationships.size() || !m_entity->relationships[r].toMany)
        return;
    const RelationshipDescription &rel = m_entity->relationships[r];
    if ((m_flags & (Deleted | Gone | Discarded)) || !usable(this, object, rel))
        return;
    const RelationshipDescription &inv = *rel.inverse;
    if (!inv.toMany) {
        object->setToOne(inv.index, this);
        return;
    }
    auto *d = m_context->d.get();
    // A stored object's set that is not loaded stays so: it is read with the change when
    // first used. A new object's own set is made now (from the unsaved changes: no read),
    // rather than noting the change for it apart.
    if (!m_rowId && !links()[size_t(r)].loaded)
        d->loadToMany(this, r, true);
    if (d->isMember(this, r, object))
        return;
    d->willChange(this, int(m_entity->attributes.size()) + r);
    d->willChange(object, int(rel.destination->attributes.size()) + inv.index);
    if (Link &l = links()[size_t(r)]; l.loaded)
        l.set.insert(object);
    if (const Link *ol = object->linkIfMade(inv.index); ol && ol->loaded)
        object->links()[size_t(inv.index)].set.insert(this);
    d->noteJoin(rel, this, object, true);
}

void ManagedObject::removeFromToMany(int r, ManagedObject *object)
{
    if (!object || r < 0 || r >= m_entity->relationships.size() || !m_entity->relationships[r].toMany)
        return;
    if (m_flags & (Gone | Discarded))
        return;
    const RelationshipDescription &rel = m_entity->relationships[r];
    const RelationshipDescription &inv = *rel.inverse;
    auto *d = m_context->d.get();
    // Neither is a set that is not loaded read for a removal (a field's values, one for
    // every issue): the member tells whether it is in it.
    if (!d->isMember(this, r, object))
        return;
    if (!inv.toMany) {
        object->setToOne(inv.index, nullptr);
        return;
    }
    d->willChange(this, int(m_entity->attributes.size()) + r);
    d->willChange(object, int(rel.destination->attributes.size()) + inv.index);
    if (Link &l = links()[size_t(r)]; l.loaded)
        l.set.remove(object);
    if (const Link *ol = object->linkIfMade(inv.index); ol && ol->loaded)
        object->links()[size_t(inv.index)].set.remove(this);
    d->noteJoin(rel, this, object, false);
}

void ManagedObject::setToMany(int r, const QList<ManagedObject *> &objects)
{
    if (r < 0 || r >= m_entity->relationships.size() || !m_entity->relationships[r].toMany)
        return;
    Link &l = links()[size_t(r)];
    if (!l.loaded)
        m_context->d->loadToMany(this, r, true); // who is in it, not their values
    // The same members again (every later sync of an unchanged issue) change nothing: the set
    // holds each object of the list and no other (a member's to-one already names this one).
    // A long list, or one with an object twice, takes the general way.
    if (l.loaded && l.set.items().size() == objects.size() && objects.size() <= 16) {
        bool same = true;
        for (qsizetype i = 0; same && i < objects.size(); ++i) {
            same = l.set.contains(objects[i]);
            for (qsizetype j = 0; same && j < i; ++j)
                same = objects[j] != objects[i];
        }
        if (same)
            return;
    }
    // Members that stay are looked up in the new list itself while it is short (most
    // sets: an issue's labels), in a hash of it otherwise; a set that is empty (a new
    // object's) loses none, and is given its room at once.
    if (l.loaded && l.set.items().isEmpty() && objects.size() > 1)
        l.set.reserve(objects.size());
    if (const QList<ManagedObject *> current = l.set.items(); !current.isEmpty()) {
        if (objects.size() <= indexThreshold) {
            for (auto *o : current)
                if (!objects.contains(o))
                    removeFromToMany(r, o);
        } else {
            const QSet<ManagedObject *> wanted(objects.begin(), objects.end());
            for (auto *o : current)
                if (!wanted.contains(o))
                    removeFromToMany(r, o);
        }
    }
    for (auto *o : objects)
        addToMany(r, o);
}
