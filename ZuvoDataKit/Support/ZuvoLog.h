#pragma once

#include <QLoggingCategory>

// The framework's log: every message of ZuvoDataKit goes to this one category,
// named after the application ("com.kestrelvale.Zuvo").
Q_DECLARE_LOGGING_CATEGORY(zuvoLog)
