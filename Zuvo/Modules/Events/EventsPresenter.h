#pragma once

#include "Modules/Events/EventTableCellViewModel.h"
#include "Modules/Events/EventsPresenterProtocol.h"
#include "Modules/Events/EventsProtocols.h"
#include "Services/AnalyticsEvent.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>

class EventsArrayController;

// The activity list's presenter: the events of the store, newest first, with the unread
// count in the header and on the window's badge. Opening an event hands it to the window
// and marks it and the other events of its issue read; the header's button marks all
// read. The rows follow the store, new events included.
class EventsPresenter final : public EventsPresenterProtocol, public std::enable_shared_from_this<EventsPresenter>
{
public:
    EventsPresenter();
    ~EventsPresenter() override;

    // `object` is the view controller as the window places it.
    void setViewController(EventsViewControllerProtocol *viewController, QObject *object);
    void setInteractor(std::shared_ptr<EventsInteractorInputProtocol> interactor) { m_interactor = std::move(interactor); }
    // Usage events ("Select event"); the analytics client's by default.
    void setEventTracker(std::function<void(AnalyticsEvent)> tracker) { m_track = std::move(tracker); }
    EventsInteractorInputProtocol *interactor() const { return m_interactor.get(); }
    const std::weak_ptr<EventsPresenterDelegate> &delegate() const { return m_delegate; }

    // The list's content and selection, built on first use.
    EventsArrayController *arrayController();
    std::optional<AccountType> accountType() const { return m_accountType; }

    // The view has loaded: it binds to the array controller, and the store is followed.
    void viewDidLoad();
    // Each time the view appears: the events are read anew, nothing is selected.
    void reload();
    void markAllRead();
    Event *event(int row);
    // The row's view model, in the way of the account's kind; none without a kind or event.
    std::optional<EventTableCellViewModel> cellViewModel(int row);
    void open(Event *event, bool scrollToSelection);

    // EventsPresenterProtocol
    QObject *viewController() const override { return m_viewObject; }
    void setDelegate(const std::weak_ptr<EventsPresenterDelegate> &delegate) override { m_delegate = delegate; }
    void setAccountType(std::optional<AccountType> type) override { m_accountType = type; }
    void updateUnreadCount() override;
    void selectEvent(qint64 eventId) override;
    void selectEvent(const QString &idURN) override;
    void clearSelection() override;

private:
    void select(Event *event);
    void track(AnalyticsEvent event) const;

    EventsViewControllerProtocol *m_viewController = nullptr;
    QPointer<QObject> m_viewObject;
    std::shared_ptr<EventsInteractorInputProtocol> m_interactor;
    std::weak_ptr<EventsPresenterDelegate> m_delegate;
    std::optional<AccountType> m_accountType;
    EventsArrayController *m_arrayController = nullptr;
    QMetaObject::Connection m_storeObservation;
    std::function<void(AnalyticsEvent)> m_track;
};
