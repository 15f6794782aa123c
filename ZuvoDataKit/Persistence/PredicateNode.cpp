/*
 * Sorts QVariants into the kinds that comparisons know and brings constants into the few forms
 * that a tree's nodes hold. normalizedConstant() asks kindOf() for the kind and rebuilds the value
 * in that kind's form, calling itself for the items of a general list. Short integers, floats,
 * local times and typed lists are thus gone before a comparison sees the constant. A type added to
 * kindOf() needs a matching form in normalizedConstant().
 */
#include "Persistence/PredicateNode.h"

#include "Persistence/ManagedObject.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace PredicateTree {

ValueKind kindOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return ValueKind::Nil;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return ValueKind::Number;
    case QMetaType::QString:
        // A null string counts as nil while an empty one is a String, so "" and nil stay apart in
        // comparisons.
        return value.toString().isNull() ? ValueKind::Nil : ValueKind::String;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? ValueKind::Date : ValueKind::Nil;
    case QMetaType::QByteArray:
        return value.toByteArray().isNull() ? ValueKind::Nil : ValueKind::Blob;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return ValueKind::List;
    default:
        break;
    }
    // The type must be exactly ManagedObject *: a QVariant made from a pointer to a derived class
    // has another meta type and ends up as Other, which normalizedConstant() refuses.
    if (value.metaType() == QMetaType::fromType<ManagedObject *>())
        return value.value<ManagedObject *>() ? ValueKind::Object : ValueKind::Nil;
    if (value.metaType() == QMetaType::fromType<QList<ManagedObject *>>())
        return ValueKind::List;
    return ValueKind::Other;
}

QVariant normalizedConstant(const QVariant &value, bool *ok)
{
    *ok = true;
    switch (kindOf(value)) {
    case ValueKind::Nil:
        return QVariant();
    case ValueKind::Number:
        // A bool stays a bool although its kind is Number, so that the parser can still refuse it
        // as the seconds of a CAST.
        if (value.typeId() == QMetaType::Bool)
            return value.toBool();
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return value.toDouble();
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
            const qulonglong u = value.toULongLong();
            // A value past the qint64 maximum would turn negative in toLongLong(), so it becomes a
            // double at the cost of its low digits: 18446744073709551615 is kept as about
            // 1.8447e19.
            if (u > qulonglong(std::numeric_limits<qint64>::max()))
                return double(u);
        }
        return value.toLongLong();
    case ValueKind::String:
        return value.toString();
    case ValueKind::Date:
        return value.toDateTime().toUTC();
    case ValueKind::Blob:
        return value.toByteArray();
    case ValueKind::Object:
        return QVariant::fromValue(value.value<ManagedObject *>());
    case ValueKind::List: {
        QVariantList out;
        if (value.metaType() == QMetaType::fromType<QList<ManagedObject *>>()) {
            const auto objects = value.value<QList<ManagedObject *>>();
            out.reserve(objects.size());
            // A null pointer in the list becomes a nil item, so the list keeps its length.
            for (auto *o : objects)
                out.append(o ? QVariant::fromValue(o) : QVariant());
            return out;
        }
        if (value.typeId() == QMetaType::QStringList) {
            const auto strings = value.toStringList();
            out.reserve(strings.size());
            for (const auto &s : strings)
                out.append(s);
            return out;
        }
        const auto items = value.toList();
        // A list of 64-bit integers (ids, mostly) is in its normal form already: kept as it is.
        if (value.typeId() == QMetaType::QVariantList
            && std::all_of(items.cbegin(), items.cend(),
                           [](const QVariant &item) { return item.typeId() == QMetaType::LongLong; }))
            return value;
        out.reserve(items.size());
        for (const auto &item : items) {
            // The items share *ok with the outer call, so one unsupported item refuses the whole
            // list. A list as an item is refused too, which keeps lists one level deep.
            QVariant n = normalizedConstant(item, ok);
            if (!*ok || kindOf(n) == ValueKind::List) {
                *ok = false;
                return {};
            }
            out.append(std::move(n));
        }
        return out;
    }
    case ValueKind::Other:
        break;
    }
    *ok = false;
    return {};
}

} // namespace PredicateTree
