#include "Conversion/ConversionLog.h"

Q_LOGGING_CATEGORY(zuvoConversionLog, "com.kestrelvale.Zuvo")
