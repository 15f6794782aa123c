#pragma once

#include <QLoggingCategory>

// The application's log channel, as the conversions write to it.
Q_DECLARE_LOGGING_CATEGORY(zuvoConversionLog)
