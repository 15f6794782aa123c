#pragma once

// The seams between the parts of the activity list: its presenter, interactor, data
// managers and view controller.

#include "Store/CoreDataStackService.h"

#include <QList>
#include <QString>

#include <optional>

class Event;
class EventsArrayController;

// What the presenter asks of the list's view.
class EventsViewControllerProtocol
{
public:
    virtual ~EventsViewControllerProtocol() = default;

    // The list shows the rows of the array controller and shares its selection.
    virtual void bind(EventsArrayController *arrayController) = 0;
    // The rows are drawn anew; the selected row stays selected.
    virtual void reloadKeepingSelection() = 0;
    virtual void scrollToSelectedRow() = 0;
    // The header's count of unread events.
    virtual void setUnreadCount(qint64 count) = 0;
};

// The store's side of the list, on the main context.
class EventsLocalDataManagerInputProtocol : public CoreDataStackService
{
public:
    virtual std::optional<QList<Event *>> unreadEvents() = 0;
    // The event, and with `includingIssueEvents` every other event of its issue, become
    // read; the main context is saved after the call.
    virtual void markRead(Event *event, bool includingIssueEvents) = 0;
    virtual void markAllRead() = 0;
    // The stored event of a cloud id, or of a server feed id; none when there is none.
    virtual Event *event(qint64 id) = 0;
    virtual Event *event(const QString &idURN) = 0;
};

// The server's side: the site marks every event read. Its answer is not waited for.
class EventsRemoteDataManagerInputProtocol
{
public:
    virtual ~EventsRemoteDataManagerInputProtocol() = default;

    virtual void eventsAllRead() = 0;
};

// What the presenter asks of the interactor.
class EventsInteractorInputProtocol
{
public:
    virtual ~EventsInteractorInputProtocol() = default;

    virtual ManagedObjectContext *mainManagedObjectContext() const = 0;
    virtual std::optional<QList<Event *>> unreadEvents() = 0;
    virtual void markRead(Event *event, bool includingIssueEvents) = 0;
    // Locally at once, and on the site.
    virtual void markAllRead() = 0;
    virtual Event *event(qint64 id) = 0;
    virtual Event *event(const QString &idURN) = 0;
};
