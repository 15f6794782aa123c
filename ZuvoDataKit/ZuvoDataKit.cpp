/*
 * Holds one process-wide context pointer, which configure() sets and mainContext() reads back.
 */
#include "ZuvoDataKit.h"

namespace {
// Null until configure() runs; never deleted here.
ManagedObjectContext *g_mainContext = nullptr;
}

namespace ZuvoDataKit {

void configure(ManagedObjectContext *managedObjectContext)
{
    g_mainContext = managedObjectContext;
}

ManagedObjectContext *mainContext()
{
    return g_mainContext;
}

QString version()
{
    return QStringLiteral("0.1.0");
}

} // namespace ZuvoDataKit
