#pragma once

#include <QString>

// The keys of the user's settings. Spelled as they are stored: the display and shortcut
// keys with underscores, the others with dots ("quickFiltersIsHideen" is stored so).
namespace UserDefaultKeys {

inline const QString notificationsEnabled = QStringLiteral("UserDefaultKeys.notifications.enabled");
inline const QString timeTrackingEnabled = QStringLiteral("UserDefaultKeys.timetracking.enabled");
inline const QString autoSyncEnabled = QStringLiteral("UserDefaultKeys.autosync.enabled");
inline const QString markdownEnabled = QStringLiteral("UserDefaultKeys.markdown.enabled");
inline const QString quickFiltersIsHidden = QStringLiteral("UserDefaultKeys.quickFiltersIsHideen");
inline const QString toolbarIsMinimized = QStringLiteral("UserDefaultKeys.toolbarIsMinimized");
inline const QString issuesShowEpics = QStringLiteral("UserDefaultKeys_issues_showEpics");
inline const QString issuesShowLabels = QStringLiteral("UserDefaultKeys_issues_showLabels");
inline const QString issuesShowPriority = QStringLiteral("UserDefaultKeys_issues_showPriority");
inline const QString issuesShowDueDate = QStringLiteral("UserDefaultKeys_issues_showDueDate");
// Key sequences in Qt's portable text form ("Ctrl+Alt+N"); an empty text is no shortcut.
inline const QString newIssueShortcut = QStringLiteral("UserDefaultKeys_newIssueShortcut");
inline const QString smartbarShortcut = QStringLiteral("UserDefaultKeys_smartbarShortcut");

// The product's addresses and the reporting clients' identities: configuration, never
// shown in the preferences.
inline const QString updateFeedAddress = QStringLiteral("UserDefaultKeys.updates.feedAddress");
inline const QString testingUpdateFeedAddress = QStringLiteral("UserDefaultKeys.updates.testingFeedAddress");
inline const QString feedbackAddress = QStringLiteral("UserDefaultKeys.feedback.address");
inline const QString supportAddress = QStringLiteral("UserDefaultKeys.support.address");
// The page that explains the query builder.
inline const QString queryBuilderGuideAddress = QStringLiteral("UserDefaultKeys.queryBuilderGuide.address");
inline const QString analyticsProjectToken = QStringLiteral("UserDefaultKeys.analytics.projectToken");
inline const QString reportingAppSecret = QStringLiteral("UserDefaultKeys.reporting.appSecret");
// The host suffixes of the cloud service's sites (a list of texts).
inline const QString cloudHostSuffixes = QStringLiteral("SignInWindowPresenter.cloudHostSuffixes");

} // namespace UserDefaultKeys
