/*
 * Holds the one definition behind lcOperations(), which code including the header links against.
 */
#include "Operations/OperationsLog.h"

Q_LOGGING_CATEGORY(lcOperations, "com.kestrelvale.Zuvo.operations", QtWarningMsg)
