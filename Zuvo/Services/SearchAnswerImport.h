#pragma once

#include "Persistence/ManagedObject.h"
#include "Support/Result.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QList>

class ManagedObjectContext;

// Reads a search answer, imports its issues into the worker context and saves it; run it
// inside the context's perform. Gives the ids of the issues in the answer's order, or the
// error, with nothing half imported left behind for the context's next save.
Result<QList<ObjectId>, ZuvoDataKitError> importSearchAnswer(const QByteArray &data, ManagedObjectContext &worker);
