#pragma once

#include <QString>

// The user's profile properties that the application sets by name.
enum class AnalyticsProperty { jiraPlatform, jiraVersion, feedbackSent, welcomeEmailSent };

QString analyticsPropertyName(AnalyticsProperty property);
