/*
 * Defines the conversions' log category, with warnings as its default threshold.
 */
#include "Conversion/ConversionLog.h"

Q_LOGGING_CATEGORY(lcConversion, "com.kestrelvale.Zuvo.conversion", QtWarningMsg)
