#pragma once

#include "Persistence/EntityDescription.h"

// How the model maps onto SQLite tables. Everything that writes SQL for the store
// (the context, the predicate compiler, batch deletes) names tables and columns here.
//
// - One table per entity, named as the entity, with the row id in "Z_PK".
// - One column per attribute, named as the attribute. Scalars are NOT NULL DEFAULT 0
//   (an unset scalar reads 0/false); strings, dates and blobs are NULL when unset.
//   Dates are REAL seconds since 2001-01-01 00:00:00 UTC.
// - One INTEGER column per to-one relationship, named as the relationship, holding the
//   destination's Z_PK or NULL. A one-to-one pair has a column on both sides.
// - A to-many whose inverse is to-one has no column: the rows are those of the
//   destination whose inverse column points back.
// - A folded string attribute has a second TEXT column "Z_FOLDED_<attribute>" with the
//   text folded for case and diacritics ([cd], foldPredicateText), NULL when the text is;
//   every write of the text writes it too, so a [cd] comparison reads it as it is.
//   The folded copy has a trigram index of its own, the FTS5 table
//   "Z_FTS_<Entity>_<attribute>" (external content: the entity's table, its rowid Z_PK),
//   kept by triggers of the entity's table, so that a [cd] CONTAINS of three characters
//   or more finds its rows without reading every one; an indexed folded attribute has an
//   index on the folded copy too, for [c] and [cd] BEGINSWITH.
// - A many-to-many pair has one join table "Z_<Entity>_<relationship>" of the pair's
//   owning side (see owningSide()), with columns "src" (owning entity's Z_PK) and
//   "dst" (the other entity's Z_PK).
namespace SqlSchema {

// Appends the identifier in double quotes, a quote in it doubled, to out.
inline void appendQuoted(QString &out, const QString &identifier)
{
    out += QLatin1Char('"');
    if (identifier.contains(QLatin1Char('"'))) {
        QString escaped = identifier;
        escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
        out += escaped;
    } else {
        out += identifier;
    }
    out += QLatin1Char('"');
}

inline QString quoted(const QString &identifier)
{
    QString text;
    text.reserve(identifier.size() + 2);
    appendQuoted(text, identifier);
    return text;
}

inline QString primaryKey() { return QStringLiteral("\"Z_PK\""); }

inline QString table(const EntityDescription &entity) { return quoted(entity.name); }

inline QString column(const AttributeDescription &attribute) { return quoted(attribute.name); }

inline QString column(const RelationshipDescription &toOne) { return quoted(toOne.name); }

inline QString foldedColumnName(const AttributeDescription &attribute) { return QStringLiteral("Z_FOLDED_") + attribute.name; }
inline QString foldedColumn(const AttributeDescription &attribute) { return quoted(foldedColumnName(attribute)); }
inline QString textIndexName(const EntityDescription &entity, const AttributeDescription &attribute)
{
    return QStringLiteral("Z_FTS_") + entity.name + QLatin1Char('_') + attribute.name;
}
inline QString textIndex(const EntityDescription &entity, const AttributeDescription &attribute)
{
    return quoted(textIndexName(entity, attribute));
}

// The side of a many-to-many pair that owns the join table (resolved with the model).
inline const RelationshipDescription &owningSide(const RelationshipDescription &manyToMany)
{
    return *manyToMany.joinOwner;
}

inline QString joinTable(const RelationshipDescription &manyToMany)
{
    const auto &owner = owningSide(manyToMany);
    return quoted(QLatin1String("Z_") + owner.entity->name + QLatin1Char('_') + owner.name);
}

// The join table's column holding this side's own Z_PK, and the one holding the other's.
inline QString joinOwnColumn(const RelationshipDescription &manyToMany)
{
    return &owningSide(manyToMany) == &manyToMany ? QStringLiteral("\"src\"") : QStringLiteral("\"dst\"");
}
inline QString joinOtherColumn(const RelationshipDescription &manyToMany)
{
    return &owningSide(manyToMany) == &manyToMany ? QStringLiteral("\"dst\"") : QStringLiteral("\"src\"");
}

// Reference date of stored dates: 2001-01-01 00:00:00 UTC, in Unix seconds.
constexpr qint64 referenceDateUnixSeconds = 978307200;

} // namespace SqlSchema
