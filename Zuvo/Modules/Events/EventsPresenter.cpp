/*
 * Turns view events and store changes into calls on the array controller, the interactor, the view
 * and the delegate. The array controller holds rows and selection; the interactor does the
 * marking; after a mark the view is redrawn and the unread count is worked out again for header
 * and delegate. The interactor has to be set before the array controller is first used, and the
 * presenter has to be owned by a shared pointer before viewDidLoad, which takes a weak one to
 * itself.
 */
#include "Modules/Events/EventsPresenter.h"

#include "Model/Event.h"
#include "Modules/Events/EventsArrayController.h"
#include "Modules/Events/EventsPresenterDelegate.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Analytics.h"
#include "Services/LogCategories.h"

EventsPresenter::EventsPresenter()
    : m_track([](AnalyticsEvent event) { Analytics::track(event); })
{ }

EventsPresenter::~EventsPresenter()
{
    QObject::disconnect(m_storeObservation);
    // The controller was created without a parent, so no other object's destructor deletes it.
    delete m_arrayController;
    // A view that no window took goes with the module.
    if (m_viewObject && !m_viewObject->parent())
        delete m_viewObject.data();
    traceDeinit("EventsPresenter");
}

void EventsPresenter::setViewController(EventsViewControllerProtocol *viewController, QObject *object)
{
    m_viewController = viewController;
    m_viewObject = object;
}

void EventsPresenter::track(AnalyticsEvent event) const
{
    if (m_track)
        m_track(event);
}

EventsArrayController *EventsPresenter::arrayController()
{
    // The context is taken once, at this first call; an interactor set later does not change it.
    if (!m_arrayController)
        m_arrayController = new EventsArrayController(m_interactor ? m_interactor->mainManagedObjectContext() : nullptr);
    return m_arrayController;
}

void EventsPresenter::viewDidLoad()
{
    // m_viewController is a raw pointer; the QPointer beside it turns null when the view is
    // destroyed, so both are tested before a call.
    if (m_viewController && m_viewObject)
        m_viewController->bind(arrayController());
    ManagedObjectContext *main = m_interactor ? m_interactor->mainManagedObjectContext() : nullptr;
    // A second load keeps the one connection, so a change is not counted twice.
    if (!main || m_storeObservation)
        return;
    // Events read, added or removed anywhere change the count; the rows follow by themselves.
    const std::weak_ptr<EventsPresenter> self = weak_from_this();
    m_storeObservation = QObject::connect(main, &ManagedObjectContext::objectsDidChange, main,
        [self](const ObjectsDidChangeNotification &note) {
            const auto presenter = self.lock();
            if (!presenter)
                return;
            for (const QSet<ManagedObject *> *objects : {&note.inserted, &note.updated, &note.refreshed, &note.deleted}) {
                for (ManagedObject *object : *objects) {
                    if (dynamic_cast<Event *>(object)) {
                        // One event is enough: the count is taken over all unread events, so the
                        // scan stops here and a change of fifty events costs one recount.
                        presenter->updateUnreadCount();
                        return;
                    }
                }
            }
        });
}

void EventsPresenter::reload()
{
    EventsArrayController *controller = arrayController();
    (void)controller->fetch();
    controller->clearSelection();
}

Event *EventsPresenter::event(int row)
{
    return arrayController()->eventAt(row);
}

std::optional<EventTableCellViewModel> EventsPresenter::cellViewModel(int row)
{
    if (!m_accountType)
        return std::nullopt;
    Event *shown = event(row);
    if (!shown)
        return std::nullopt;
    return *m_accountType == AccountType::server ? EventTableCellViewModel::serverEvent(shown)
                                                 : EventTableCellViewModel::cloudEvent(shown);
}

void EventsPresenter::updateUnreadCount()
{
    const auto unread = m_interactor ? m_interactor->unreadEvents() : std::nullopt;
    // A failed read shows as 0, the same as no unread events.
    const qint64 count = unread ? unread->size() : 0;
    if (m_viewController && m_viewObject)
        m_viewController->setUnreadCount(count);
    if (const auto delegate = m_delegate.lock())
        delegate->eventsUnreadCountDidChange(count);
}

void EventsPresenter::markAllRead()
{
    if (m_interactor)
        m_interactor->markAllRead();
    if (m_viewController && m_viewObject)
        m_viewController->reloadKeepingSelection();
    updateUnreadCount();
    track(AnalyticsEvent::markAllEventRead);
}

void EventsPresenter::open(Event *event, bool scrollToSelection)
{
    if (!event || event->isDeleted())
        return;
    track(AnalyticsEvent::selectEvent);
    if (const auto delegate = m_delegate.lock())
        delegate->eventsDidSelectIssue(event);
    if (m_interactor)
        m_interactor->markRead(event, true);
    if (m_viewController && m_viewObject) {
        m_viewController->reloadKeepingSelection();
        if (scrollToSelection)
            m_viewController->scrollToSelectedRow();
    }
    updateUnreadCount();
}

void EventsPresenter::select(Event *event)
{
    if (!event)
        return;
    EventsArrayController *controller = arrayController();
    // Rows must be loaded before one can be selected; on a list not yet shown this is the first
    // fetch.
    if (!controller->hasFetched())
        (void)controller->fetch();
    controller->setSelectedObjects({event});
    open(event, true);
}

void EventsPresenter::selectEvent(qint64 eventId)
{
    if (m_interactor)
        select(m_interactor->event(eventId));
}

void EventsPresenter::selectEvent(const QString &idURN)
{
    if (m_interactor)
        select(m_interactor->event(idURN));
}

void EventsPresenter::clearSelection()
{
    // Uses the member and not arrayController(), so that clearing does not build a controller.
    if (m_arrayController)
        m_arrayController->clearSelection();
}
