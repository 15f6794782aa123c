#pragma once

#include "Accounts/AccountType.h"

#include <QString>

#include <memory>
#include <optional>

class EventsPresenterDelegate;
class QObject;

// The activity list as the main window holds it.
class EventsPresenterProtocol
{
public:
    virtual ~EventsPresenterProtocol() = default;

    virtual QObject *viewController() const = 0;
    virtual void setDelegate(const std::weak_ptr<EventsPresenterDelegate> &delegate) = 0;
    // The kind of site signed in to; none for an account of another kind.
    virtual void setAccountType(std::optional<AccountType> type) = 0;
    // Counts the unread events and reports the count to the delegate.
    virtual void updateUnreadCount() = 0;
    // Selects the event of a cloud id, or of a server feed id, and opens it; nothing when no
    // event has it.
    virtual void selectEvent(qint64 eventId) = 0;
    virtual void selectEvent(const QString &idURN) = 0;
    virtual void clearSelection() = 0;
};
