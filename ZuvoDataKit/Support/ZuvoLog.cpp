#include "Support/ZuvoLog.h"

Q_LOGGING_CATEGORY(zuvoLog, "com.kestrelvale.Zuvo")
