#pragma once

#include "Modules/Events/EventsPresenterProtocol.h"

#include <QPointer>

class QWidget;

// Stands in for the activity list until it is built: the pane with its title and a text
// that there is no activity yet; the unread count is none.
class EventsStandIn final : public EventsPresenterProtocol
{
public:
    EventsStandIn();
    ~EventsStandIn() override;

    QObject *viewController() const override;
    void setDelegate(const std::weak_ptr<EventsPresenterDelegate> &delegate) override { m_delegate = delegate; }
    void setAccountType(std::optional<AccountType> type) override { m_accountType = type; }
    std::optional<AccountType> accountType() const { return m_accountType; }
    void updateUnreadCount() override;
    void selectEvent(qint64) override { }
    void clearSelection() override { }

private:
    QPointer<QWidget> m_view;
    std::weak_ptr<EventsPresenterDelegate> m_delegate;
    std::optional<AccountType> m_accountType;
};
