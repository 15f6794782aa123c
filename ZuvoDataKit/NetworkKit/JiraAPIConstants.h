#pragma once

#include <QString>
#include <QStringList>

// Fixed texts of the Jira site that the client and the sign-in module share.
namespace JiraAPI::Constants {

inline const QString defaultProtocol = QStringLiteral("https://");
inline const QString cloudCookieName = QStringLiteral("cloud.session.token");
inline const QString serverCookieName = QStringLiteral("JSESSIONID");
inline const QString jiraServerSignInLoadingURL = QStringLiteral("plugins/servlet/gadgets");

// The cloud identity service's host, its profile page and the cloud start page are
// settings ("JiraAPI.cloudSignInHost", "JiraAPI.cloudSignInLoadingURL",
// "JiraAPI.cloudStartURL"); these are their values when nothing is set.
QString cloudSignInHostname();
QString jiraCloudSignInLoadingURL();
// The profile page and the start page of the cloud service, in this order.
const QStringList &jiraCloudSignInCompleteURLs();
// "/secure/" and "/issues/", in this order.
const QStringList &jiraServerSignInCompleteURLs();

} // namespace JiraAPI::Constants
