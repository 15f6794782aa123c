#pragma once

// The background poller of the site's activity, as the application delegate drives it.
class EventsNotifierPresenterProtocol
{
public:
    virtual ~EventsNotifierPresenterProtocol() = default;

    // Restarts the repeating 180-second timer and fetches the events at once.
    virtual void start() = 0;
    // One fetch of the latest events now (a main window was refreshed).
    virtual void fetchLatestEvents() = 0;
};
