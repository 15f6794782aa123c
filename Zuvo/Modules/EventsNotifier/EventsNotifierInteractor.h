#pragma once

#include "Conversion/XMLActivityParser.h"
#include "Modules/EventsNotifier/EventsNotifierProtocols.h"

#include <memory>

// The notifier's logic: a poll reads the cloud's event pages from the first on, one after
// the other until the last, or the server's activity feed once, and stores what is new.
// One poll runs at a time; a poll asked for meanwhile follows it. The presenter hears once
// per poll, when it stored something.
class EventsNotifierInteractor final : public EventsNotifierInteractorInputProtocol,
                                       public EventsNotifierRemoteDataManagerOutputProtocol,
                                       public EventsNotifierLocalDataManagerOutputProtocol,
                                       public std::enable_shared_from_this<EventsNotifierInteractor>
{
public:
    // The most pages one poll reads, so that a site that never says it is done cannot keep
    // the notifier busy.
    static constexpr int maximumPagesPerPoll = 20;

    EventsNotifierInteractor() = default;
    ~EventsNotifierInteractor() override;

    void setPresenter(const std::weak_ptr<EventsNotifierInteractorOutputProtocol> &presenter) { m_presenter = presenter; }
    void setLocalDataManager(std::shared_ptr<EventsNotifierLocalDataManagerInputProtocol> manager)
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(std::shared_ptr<EventsNotifierRemoteDataManagerInputProtocol> manager)
    {
        m_remoteDataManager = std::move(manager);
    }
    EventsNotifierLocalDataManagerInputProtocol *localDataManager() const { return m_localDataManager.get(); }
    EventsNotifierRemoteDataManagerInputProtocol *remoteDataManager() const { return m_remoteDataManager.get(); }

    // EventsNotifierInteractorInputProtocol
    void fetchEvents() override;
    bool isPolling() const override { return m_polling; }
    std::optional<QList<Event *>> unreadEvents() override;
    void markShownInNotificationCenter(const QList<Event *> &events) override;

    // EventsNotifierRemoteDataManagerOutputProtocol
    void didFetchEvents(qint64 startAt, const std::optional<QByteArray> &data,
        const std::optional<ZuvoDataKitError> &error) override;
    // EventsNotifierLocalDataManagerOutputProtocol
    void didStoreEvents() override;

    // Of the feed's entries, those worth telling the user, in feed order: by someone else
    // (or by nobody named) on an issue the user watches.
    QList<ActivityEvent> relevantActivityEvents(const QList<ActivityEvent> &entries) const;

private:
    // Reads a cloud page: stores its events, and asks for the next page once they are in.
    void handleEventsPage(qint64 startAt, const QByteArray &data);
    void finishPoll();

    std::weak_ptr<EventsNotifierInteractorOutputProtocol> m_presenter;
    std::shared_ptr<EventsNotifierLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<EventsNotifierRemoteDataManagerInputProtocol> m_remoteDataManager;
    XMLActivityParser m_xmlActivityParser;
    bool m_polling = false;
    bool m_pollAgain = false;
    int m_pagesRead = 0;
    // The page to ask for once the stored one is in; none after the last page.
    std::optional<qint64> m_nextStartAt;
    bool m_storedSomething = false;
};
