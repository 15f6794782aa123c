/*
 * Maps the capability names of the enum to their texts and back, and creates or finds capabilities
 * in a context. Stored capabilities carry the text, not the enum value, so find() and
 * findOrCreate() convert with rawValue() first. create() reads JSON and leaves the board unset,
 * whereas findOrCreate() links the new object to its board.
 */
#include "Model/Capability.h"

#include "Model/Board.h"
#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"

#include <array>
#include <utility>

namespace {
// Both conversions search this one table, so a new enum value needs a row here; without it
// rawValue() returns a null text.
const std::array<std::pair<Capability::Name, const char *>, 5> kNames = {{
    {Capability::Name::backlog, "BACKLOG"},
    {Capability::Name::reports, "REPORTS"},
    {Capability::Name::parallelSprints, "PARALLEL_SPRINTS"},
    {Capability::Name::sprints, "SPRINTS"},
    {Capability::Name::reopenSprints, "REOPEN_SPRINTS"},
}};
}

QString Capability::rawValue(Name name)
{
    for (const auto &[value, text] : kNames) {
        if (value == name)
            return QString::fromLatin1(text);
    }
    return {};
}

// The comparison is exact: "SPRINTS" gives sprints, while "sprints" gives nullopt.
std::optional<Capability::Name> Capability::nameFromRawValue(const QString &rawValue)
{
    for (const auto &[value, text] : kNames) {
        if (rawValue == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

// The name is not checked against the table, so a capability with a name unknown to the enum is
// stored too.
ImportResult<Capability *> Capability::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const auto name = JSONValue::optionalString(dictionary.value(QLatin1String("name")));
    const auto enabled = JSONValue::boolOnly(dictionary.value(QLatin1String("enabled")));
    const auto toggleable = JSONValue::boolOnly(dictionary.value(QLatin1String("toggleable")));
    if (!name || !enabled || !toggleable)
        return ImportError::parsing();
    Capability *capability = insertNew(context);
    capability->setName(*name);
    capability->setEnabled(*enabled);
    capability->setToggleable(*toggleable);
    return capability;
}

ImportResult<Capability *> Capability::find(Name name, const Board *board, ManagedObjectContext &in)
{
    // The predicate argument must be a plain ManagedObject pointer, hence the upcast and the
    // const_cast; the board serves only as a value to compare with.
    return ModelFetch::first<Capability>(
        in, Predicate::fromFormat(QStringLiteral("name == %@ AND board == %@"),
                                  {rawValue(name), QVariant::fromValue(static_cast<ManagedObject *>(
                                                       const_cast<Board *>(board)))}));
}

ImportResult<Capability *> Capability::findOrCreate(Name name, Board *board, ManagedObjectContext &in)
{
    auto found = find(name, board, in);
    // A failed lookup is returned as it is, so that an error never leads to a second capability of
    // the same name.
    if (!found || found.value())
        return found;
    Capability *capability = insertNew(in);
    capability->setName(rawValue(name));
    capability->setBoard(board);
    return capability;
}
