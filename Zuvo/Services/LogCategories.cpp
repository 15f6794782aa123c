#include "Services/LogCategories.h"

// Warnings and errors by default: a program left open says nothing unless asked.
Q_LOGGING_CATEGORY(lcApp, "com.kestrelvale.Zuvo.app", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAnalytics, "com.kestrelvale.Zuvo.analytics", QtWarningMsg)
Q_LOGGING_CATEGORY(lcReporting, "com.kestrelvale.Zuvo.reporting", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSignIn, "com.kestrelvale.Zuvo.signin", QtWarningMsg)
Q_LOGGING_CATEGORY(lcScreens, "com.kestrelvale.Zuvo.screens", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUi, "com.kestrelvale.Zuvo.ui", QtWarningMsg)
Q_LOGGING_CATEGORY(lcLifetime, "com.kestrelvale.Zuvo.lifetime", QtWarningMsg)
