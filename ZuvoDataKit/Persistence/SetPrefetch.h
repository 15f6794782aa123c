#pragma once

#include <QList>
#include <QString>

class ManagedObject;
class ManagedObjectContext;

// Reads the named to-many relationship of each of the objects (all of one entity, of the
// context) that has not read it yet, with one statement for a few hundred of them rather
// than one each: for an import about to replace the sets of many stored objects. asFaults
// reads who is in them (what a change of a set needs), not their values. On a failure the
// sets stay unread and are read one by one when used.
void prefetchToMany(ManagedObjectContext &context, const QList<ManagedObject *> &objects,
                    const QString &relationship, bool asFaults = true);
