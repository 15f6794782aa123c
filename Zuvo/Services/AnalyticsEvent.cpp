/*
 * Maps each event to the text that Analytics::track hands to the client, which gets nothing else
 * about the event. The texts are therefore the events' identity in the collected data: rewording
 * one makes it a different event from those already recorded.
 */
#include "Services/AnalyticsEvent.h"

QString analyticsEventName(AnalyticsEvent event)
{
    // There is no default branch, so a compiler that checks switches over enums can warn when a
    // new event has no text here.
    switch (event) {
    case AnalyticsEvent::applicationStart: return QStringLiteral("Application start");
    case AnalyticsEvent::selectIssue: return QStringLiteral("Select issue");
    case AnalyticsEvent::selectEvent: return QStringLiteral("Select event");
    case AnalyticsEvent::selectBoard: return QStringLiteral("Select board");
    case AnalyticsEvent::selectProject: return QStringLiteral("Select project");
    case AnalyticsEvent::selectIssueList: return QStringLiteral("Select issue list");
    // The singular is part of the recorded name, as is the uneven capitalisation of some names
    // below; tidying either would split the event's history.
    case AnalyticsEvent::markAllEventRead: return QStringLiteral("Mark all event read");
    case AnalyticsEvent::applicationDidBecomeActive: return QStringLiteral("Application did become active");
    case AnalyticsEvent::createNewFolder: return QStringLiteral("Create new folder");
    case AnalyticsEvent::hideAColumn: return QStringLiteral("Hide a column");
    case AnalyticsEvent::createNewIssue: return QStringLiteral("Create new issue");
    case AnalyticsEvent::createNewIssueWithNewWindow: return QStringLiteral("Create new issue with new window");
    case AnalyticsEvent::favouriteABoard: return QStringLiteral("Favourite a board");
    case AnalyticsEvent::sortBy: return QStringLiteral("Sort by");
    case AnalyticsEvent::filter: return QStringLiteral("Filter");
    case AnalyticsEvent::search: return QStringLiteral("Search");
    case AnalyticsEvent::openIssueInANewWindow: return QStringLiteral("Open issue in a new window");
    case AnalyticsEvent::expandIssueDetails: return QStringLiteral("Expand issue details");
    case AnalyticsEvent::checkPullRequests: return QStringLiteral("Check Pull Requests");
    case AnalyticsEvent::createQuickFilter: return QStringLiteral("Create Quick Filter");
    case AnalyticsEvent::createIssueList: return QStringLiteral("Create Issue List");
    case AnalyticsEvent::openSmartbar: return QStringLiteral("Open Smartbar");
    case AnalyticsEvent::cloneIssue: return QStringLiteral("Clone issue");
    case AnalyticsEvent::createNewSprint: return QStringLiteral("Create new sprint");
    }
    // Reached only by a value that is none of the enumerators, for example one made by a cast; the
    // name is then a null string.
    return {};
}
