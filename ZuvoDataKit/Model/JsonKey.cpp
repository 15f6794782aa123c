#include "Model/JsonKey.h"

#include <QCborMap>

JsonKey::JsonKey(const char *name) : m_name(name), m_key(QLatin1String(name)) { }

QJsonValue JsonKey::in(const QJsonObject &object) const
{
    const qsizetype place = m_place.load(std::memory_order_relaxed);
    if (place >= 0 && place < object.size()) {
        // A map on the object's own data (no copy), whose keys can be compared in place.
        const QCborMap map = QCborMap::fromJsonObject(object);
        if ((map.constBegin() + place).key() == m_key)
            return (object.constBegin() + place).value();
    }
    const auto found = object.constFind(m_name);
    if (found == object.constEnd())
        return QJsonValue(QJsonValue::Undefined);
    m_place.store(found - object.constBegin(), std::memory_order_relaxed);
    return found.value();
}
