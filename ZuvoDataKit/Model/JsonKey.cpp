#include "Model/JsonKey.h"

#include <QCborMap>

#include <algorithm>

JsonKey::JsonKey(const char *name) : m_name(name), m_key(QLatin1String(name)) { }

JsonKey::JsonKey(const QString &name)
    : m_storage(name.toLatin1()), m_name(m_storage.constData(), m_storage.size()), m_key(m_name)
{
}

bool JsonKey::isLatin1(const QString &name)
{
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

QJsonValue JsonKey::in(const QJsonObject &object) const
{
    const qsizetype size = object.size();
    const qsizetype last = m_places[0].load(std::memory_order_relaxed);
    if (last >= 0) {
        // A map on the object's own data (no copy), whose keys can be compared in place.
        const QCborMap map = QCborMap::fromJsonObject(object);
        for (const auto &remembered : m_places) {
            const qsizetype place = remembered.load(std::memory_order_relaxed);
            if (place >= 0 && place < size && (map.constBegin() + place).key() == m_key)
                return (object.constBegin() + place).value();
        }
    }
    const auto found = object.constFind(m_name);
    if (found == object.constEnd()) {
        // Absent: the next object is searched at once, as mostly it lacks the key too.
        m_places[0].store(-1, std::memory_order_relaxed);
        return QJsonValue(QJsonValue::Undefined);
    }
    if (last >= 0)
        m_places[1].store(last, std::memory_order_relaxed);
    m_places[0].store(found - object.constBegin(), std::memory_order_relaxed);
    return found.value();
}
