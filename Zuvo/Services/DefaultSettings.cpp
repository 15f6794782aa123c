/*
 * Collects the default values in one map and registers them together, while the Markdown choice
 * goes into the settings as a stored value. Both shortcuts are built with
 * KeyboardShortcut::portableText, so they have the text form that the widgets read with
 * QKeySequence.
 */
#include "Services/DefaultSettings.h"

#include "Services/KeyboardShortcut.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"

void registerDefaultSettings(Settings &settings, bool markdownDefault)
{
    using namespace UserDefaultKeys;
    QVariantMap defaults{
        {notificationsEnabled, true},  {timeTrackingEnabled, false}, {autoSyncEnabled, false},
        {quickFiltersIsHidden, false}, {issuesShowEpics, true},      {issuesShowLabels, true},
        {issuesShowPriority, true},    {issuesShowDueDate, false},
    };
    // Command-Option-N and Shift-Option-Command-K.
    defaults.insert(newIssueShortcut,
                    KeyboardShortcut::portableText(QStringLiteral("N"), KeyboardShortcut::commandFlag |
                                                                            KeyboardShortcut::optionFlag));
    // The order in which the flags are combined here does not matter: portableText gives
    // "Ctrl+Alt+Shift+K" for this one.
    defaults.insert(smartbarShortcut,
                    KeyboardShortcut::portableText(QStringLiteral("K"), KeyboardShortcut::commandFlag |
                                                                            KeyboardShortcut::optionFlag |
                                                                            KeyboardShortcut::shiftFlag));

    // The product's own addresses; a build for another site sets them in the settings. The
    // reporting identities are empty: the local clients need none.
    defaults.insert(updateFeedAddress, QStringLiteral("https://zuvo.invalid/updates/release.json"));
    defaults.insert(testingUpdateFeedAddress, QStringLiteral("https://zuvo.invalid/updates/testing.json"));
    defaults.insert(feedbackAddress, QStringLiteral("https://zuvo.invalid/feedback"));
    defaults.insert(supportAddress, QStringLiteral("support@zuvo.invalid"));
    defaults.insert(queryBuilderGuideAddress, QStringLiteral("https://zuvo.invalid/guide/query-builder"));
    defaults.insert(analyticsProjectToken, QString());
    defaults.insert(reportingAppSecret, QString());
    defaults.insert(cloudHostSuffixes, QStringList{QStringLiteral("atlassian.net"), QStringLiteral("jira.com")});

    // Written only while the settings hold no value: with markdownDefault true at the first launch
    // and false at the second, the second launch leaves the stored true alone. The key is not in
    // the map, because its value comes from the caller.
    if (!settings.contains(markdownEnabled))
        settings.setBool(markdownEnabled, markdownDefault);
    settings.registerDefaults(defaults);
}
