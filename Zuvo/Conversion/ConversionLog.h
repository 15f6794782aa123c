#pragma once

#include <QLoggingCategory>

// The conversions' log category, "com.kestrelvale.Zuvo.conversion": queries, quick filters
// and markup that cannot be read. Warnings and errors unless QT_LOGGING_RULES asks for more.
Q_DECLARE_LOGGING_CATEGORY(lcConversion)
