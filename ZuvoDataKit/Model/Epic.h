#pragma once

#include "Model/EpicBase.h"
#include "Model/ImportError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// An epic, identified by its key. Boards share epics: the board fetches add and remove
// epics from a board's set without taking them from other boards.
class Epic : public EpicBase
{
public:
    using EpicBase::EpicBase;

    static Epic *create(const QString &key, ManagedObjectContext &context);
    // "key" (text) is required: parsing error, nothing inserted.
    static ImportResult<Epic *> create(const QJsonObject &dictionary, ManagedObjectContext &context);
    // One page of a board's epic list: stored epics first, then new ones, each key once,
    // every one overwritten from its element (a later element of the same key wins).
    static ImportResult<QList<Epic *>> parseJSON(const QJsonArray &epicsArray, ManagedObjectContext &context);

    // The epic with exactly this key (case-sensitive), or nullptr.
    static ImportResult<Epic *> find(const QString &key, ManagedObjectContext &in);
    static ImportResult<QList<Epic *>> find(const QStringList &keys, ManagedObjectContext &in);
    static ImportResult<Epic *> findOrCreate(const QString &key, ManagedObjectContext &in);
    static ImportResult<QList<Epic *>> findAll(ManagedObjectContext &in);

    // Overwrites every attribute from the object: a missing key clears it (id 0, done
    // true); the colour is the palette key of "color", else kept, else "color_1"; an empty
    // name becomes the key.
    void parseJSON(const QJsonObject &dictionary);
};
