#pragma once

#include <QString>

// The events the screens report; each is sent by its name alone, exactly as written.
enum class AnalyticsEvent {
    applicationStart,
    selectIssue,
    selectEvent,
    selectBoard,
    selectProject,
    selectIssueList,
    markAllEventRead,
    applicationDidBecomeActive,
    createNewFolder,
    hideAColumn,
    createNewIssue,
    createNewIssueWithNewWindow,
    favouriteABoard,
    sortBy,
    filter,
    search,
    openIssueInANewWindow,
    expandIssueDetails,
    checkPullRequests,
    createQuickFilter,
    createIssueList,
    openSmartbar,
    cloneIssue,
    createNewSprint,
};

QString analyticsEventName(AnalyticsEvent event);
