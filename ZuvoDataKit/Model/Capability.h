#pragma once

#include "Model/CapabilityBase.h"
#include "Model/ImportError.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class Board;

// A feature a board has switched on or off (sprints, backlog, ...), identified by its
// name within its board.
class Capability : public CapabilityBase
{
public:
    using CapabilityBase::CapabilityBase;

    enum class Name { backlog, reports, parallelSprints, sprints, reopenSprints };
    static QString rawValue(Name name);
    static std::optional<Name> nameFromRawValue(const QString &rawValue);

    // Always a new capability, not linked to a board; "name", "enabled" and "toggleable"
    // are required (parsing error, nothing inserted).
    static ImportResult<Capability *> create(const QJsonObject &dictionary, ManagedObjectContext &context);
    static ImportResult<Capability *> find(Name name, const Board *board, ManagedObjectContext &in);
    static ImportResult<Capability *> findOrCreate(Name name, Board *board, ManagedObjectContext &in);
};
