#pragma once

#include <QString>
#include <QVariant>

class ManagedObject;

// Reads a dotted key path ("owner.displayName") on an object through its key-value API.
// To-one steps are followed; a nil object in the middle gives a null QVariant. A to-many
// step gives the list of the values reached from each of its objects (a QVariantList,
// flattened when more to-many steps follow). A final "@count" gives the number of objects
// of the to-many before it (null when the path breaks before it). "self" and "SELF" as a
// first component stand for the object itself.
QVariant valueForKeyPath(const ManagedObject *object, const QString &keyPath);

// The one ordering of values used by sorts and by the < <= > >= comparisons: nil first,
// numbers (bools as 0/1) by value, strings by Unicode code point (never locale order),
// dates by time, objects by their store identity. Values of different kinds order by
// kind. Returns a negative number, 0 or a positive number.
int compareValues(const QVariant &a, const QVariant &b);

// Code-point order of two strings (UTF-16 code-unit order differs for characters above
// U+FFFF); the order SQLite's BINARY collation gives to UTF-8 text.
int compareStringsByCodePoint(const QString &a, const QString &b);
