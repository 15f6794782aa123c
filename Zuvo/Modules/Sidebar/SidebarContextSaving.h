#pragma once

#include "Support/ZuvoDataKitError.h"

#include <optional>

class ManagedObjectContext;

// The sidebar's saves of the main context: only when the context still exists and has
// changes. A failed save is logged and keeps the changes for the next save.
namespace SidebarContextSaving {

// Saves before it returns; the error of a failed save.
std::optional<ZuvoDataKitError> saveNow(ManagedObjectContext *context);
// Saves once the current work of the context's thread has returned, so that changes made
// right after the call are saved with it.
void saveLater(ManagedObjectContext *context);

} // namespace SidebarContextSaving
