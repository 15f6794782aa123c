/*
 * Defines the one lcModel category object that the header declares.
 */
#include "ModelLog.h"

Q_LOGGING_CATEGORY(lcModel, "com.kestrelvale.Zuvo")
