/*
 * Supplies sign-in addresses: single texts are read from the settings on each call, while the
 * lists are built once and shared by reference.
 */
#include "NetworkKit/JiraAPIConstants.h"

#include <QSettings>

namespace JiraAPI::Constants {

namespace {
QString setting(const char *key, const char *fallback)
{
    // The fallback applies only to an absent key; a stored empty text is returned as it is.
    return QSettings().value(QLatin1String(key), QString::fromLatin1(fallback)).toString();
}
} // namespace

QString cloudSignInHostname()
{
    return setting("JiraAPI.cloudSignInHost", "id.atlassian.com");
}

QString jiraCloudSignInLoadingURL()
{
    return setting("JiraAPI.cloudSignInLoadingURL", "https://id.atlassian.com/manage-profile");
}

const QStringList &jiraCloudSignInCompleteURLs()
{
    // Filled on the first call, so later settings changes reach jiraCloudSignInLoadingURL() but
    // not this list.
    static const QStringList urls{jiraCloudSignInLoadingURL(),
                                  setting("JiraAPI.cloudStartURL", "https://start.atlassian.com")};
    return urls;
}

const QStringList &jiraServerSignInCompleteURLs()
{
    // Bare paths, without scheme or host.
    static const QStringList urls{QStringLiteral("/secure/"), QStringLiteral("/issues/")};
    return urls;
}

} // namespace JiraAPI::Constants
