#pragma once

#include <QLoggingCategory>

// The operations' log category, "com.kestrelvale.Zuvo.operations": the steps of the
// synchronisation and of the actions. Warnings and errors unless QT_LOGGING_RULES asks for more.
Q_DECLARE_LOGGING_CATEGORY(lcOperations)
