#pragma once

#include "Operations/ClientAnswer.h"

#include <optional>

class ManagedObjectContext;
class Project;

// The imports that the board and project permission and create-metadata fetches share.
namespace ProjectImports {

// Replaces the project's permissions with those of a my-permissions answer. Gives the
// error to report; nothing is changed on an error.
std::optional<ZuvoDataKitError> replacePermissions(const QByteArray &body, qint64 projectId,
    ManagedObjectContext &context, const std::function<bool()> &isCancelled, bool &cancelled);

// Imports a create-metadata answer. An answer naming no project is an error.
std::optional<ZuvoDataKitError> importCreateMeta(const QByteArray &body, ManagedObjectContext &context,
    const std::function<bool()> &isCancelled, bool &cancelled);

// The answer's error, or empty for an answer without body.
std::optional<ZuvoDataKitError> answerError(const ClientAnswer &answer);

} // namespace ProjectImports
