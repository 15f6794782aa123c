#pragma once

#include "Support/ZuvoLog.h"

// The program's log categories above the store, one per area, all under
// "com.kestrelvale.Zuvo" (the framework's, the conversions' and the operations' stand beside
// their code). Each writes its warnings and errors; its debug and info lines only when
// QT_LOGGING_RULES turns them on, e.g. "com.kestrelvale.Zuvo.analytics.info=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)       // "com.kestrelvale.Zuvo.app": launch, settings, shortcuts, signals
Q_DECLARE_LOGGING_CATEGORY(lcAnalytics) // "com.kestrelvale.Zuvo.analytics": usage events and profile
Q_DECLARE_LOGGING_CATEGORY(lcReporting) // "com.kestrelvale.Zuvo.reporting": crash reports
Q_DECLARE_LOGGING_CATEGORY(lcSignIn)    // "com.kestrelvale.Zuvo.signin": the sign-in
Q_DECLARE_LOGGING_CATEGORY(lcScreens)   // "com.kestrelvale.Zuvo.screens": the screens' own notes
Q_DECLARE_LOGGING_CATEGORY(lcUi)        // "com.kestrelvale.Zuvo.ui": images, web views, fonts
Q_DECLARE_LOGGING_CATEGORY(lcLifetime)  // "com.kestrelvale.Zuvo.lifetime": screen objects let go

// The trace of a screen object let go: "Deinit <Class>", a debug line of lcLifetime.
inline void traceDeinit(const char *className)
{
    qCDebug(lcLifetime, "Deinit %s", className);
}
