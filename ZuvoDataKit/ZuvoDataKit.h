#pragma once

#include <QString>

class ManagedObjectContext;

// The framework's entry: the application hands it the main context once at launch.
namespace ZuvoDataKit {

void configure(ManagedObjectContext *managedObjectContext);
ManagedObjectContext *mainContext();
QString version();

} // namespace ZuvoDataKit
