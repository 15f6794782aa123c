#pragma once

#include <QString>

// What one update check found. Nothing is ever downloaded or installed.
struct UpdateCheckResult
{
    enum class Outcome { upToDate, newerVersionAvailable, failed };

    Outcome outcome = Outcome::failed;
    // Whether the user asked for the check (the menu), rather than the background.
    bool requested = false;
    QString currentVersion;
    // The feed's version, when it could be read.
    QString availableVersion;
    // Why a check failed, for the message that tells the user (an address, a status).
    QString failureDetail;
};
