#pragma once

#include <QLoggingCategory>

// The entity classes' log: the framework's log category.
Q_DECLARE_LOGGING_CATEGORY(lcModel)
