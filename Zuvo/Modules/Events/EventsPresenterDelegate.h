#pragma once

class Event;

// What the activity list tells the window that hosts it.
class EventsPresenterDelegate
{
public:
    virtual ~EventsPresenterDelegate() = default;

    virtual void eventsDidSelectIssue(Event *event) = 0;
    virtual void eventsUnreadCountDidChange(qint64 count) = 0;
};
