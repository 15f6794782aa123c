/*
 * Maps each profile property to the key it is stored under, so rewording a text starts a new
 * property beside the old one.
 */
#include "Services/AnalyticsProperty.h"

QString analyticsPropertyName(AnalyticsProperty property)
{
    switch (property) {
    case AnalyticsProperty::jiraPlatform: return QStringLiteral("Jira Platform");
    case AnalyticsProperty::jiraVersion: return QStringLiteral("Jira Version");
    case AnalyticsProperty::feedbackSent: return QStringLiteral("Feedback Sent");
    case AnalyticsProperty::welcomeEmailSent: return QStringLiteral("Welcome Email Sent");
    }
    // Only a value outside the enumerators gets here.
    return {};
}
