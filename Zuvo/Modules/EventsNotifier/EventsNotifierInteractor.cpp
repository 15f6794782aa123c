/*
 * Runs the polls for new events as a chain of calls. fetchEvents() requests the first page,
 * didFetchEvents() reads the reply and hands its events to the local data manager, and
 * didStoreEvents() requests the next page or ends the poll. The member flags carry the state of
 * the one running poll between these calls, and every way out goes through finishPoll(), which
 * clears them. The object must be owned by a shared_ptr, as finishPoll() calls shared_from_this().
 */
#include "Modules/EventsNotifier/EventsNotifierInteractor.h"

#include "Services/LogCategories.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <limits>

EventsNotifierInteractor::~EventsNotifierInteractor()
{
    traceDeinit("EventsNotifierInteractor");
}

void EventsNotifierInteractor::fetchEvents()
{
    // Any number of requests during a poll set the same flag, so they lead to one further poll and
    // not to one each.
    if (m_polling) {
        m_pollAgain = true;
        return;
    }
    if (!m_remoteDataManager)
        return;
    // The state is reset before the request, so that the reply meets a fresh, running poll.
    m_polling = true;
    m_pollAgain = false;
    m_pagesRead = 0;
    m_nextStartAt.reset();
    m_storedSomething = false;
    m_remoteDataManager->fetchEvents(0);
}

std::optional<QList<Event *>> EventsNotifierInteractor::unreadEvents()
{
    return m_localDataManager ? m_localDataManager->unreadEvents() : std::nullopt;
}

void EventsNotifierInteractor::markShownInNotificationCenter(const QList<Event *> &events)
{
    if (m_localDataManager)
        m_localDataManager->markShownInNotificationCenter(events);
}

void EventsNotifierInteractor::didFetchEvents(
    qint64 startAt, const std::optional<QByteArray> &data, const std::optional<ZuvoDataKitError> &error)
{
    // A reply that arrives when no poll runs is dropped.
    if (!m_polling)
        return;
    ++m_pagesRead;
    // A refused or failed request is tried again by the next poll.
    if (error || !data) {
        finishPoll();
        return;
    }
    // An unknown account type also differs from server, so its data is read as a cloud page.
    const std::optional<AccountType> type = m_remoteDataManager ? m_remoteDataManager->currentAccountType() : std::nullopt;
    if (type != AccountType::server) {
        handleEventsPage(startAt, *data);
        return;
    }
    const auto entries = m_xmlActivityParser.parse(*data);
    if (!entries) {
        qCWarning(lcScreens) << entries.error().message;
        finishPoll();
        return;
    }
    if (!m_localDataManager) {
        finishPoll();
        return;
    }
    // Set before the call: without its contexts the local data manager reports from inside it, and
    // finishPoll() then already reads the flag. No next start is set for a feed, so the poll ends
    // with that report.
    m_storedSomething = true;
    m_localDataManager->storeActivityEvents(relevantActivityEvents(entries.value()));
}

void EventsNotifierInteractor::handleEventsPage(qint64 startAt, const QByteArray &data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject()) {
        finishPoll();
        return;
    }
    const QJsonObject page = document.object();
    // The page after this one, unless this is the last, its size is no positive number or
    // the next start would not fit.
    m_nextStartAt.reset();
    const QJsonValue isLast = page.value(QLatin1String("isLast"));
    const QJsonValue maxResults = page.value(QLatin1String("maxResults"));
    // Only an explicit false in "isLast" leads on; a missing value or one of another type ends the
    // poll after this page.
    if (isLast.isBool() && !isLast.toBool() && maxResults.isDouble()) {
        const double size = maxResults.toDouble();
        const double next = double(startAt) + size;
        // A start of 50 with a size of 50 gives 100 as the next start; sizes such as 0 or 2.5 give
        // none. The limit is compared in double, before the integer sum is formed. The current
        // page is already counted, so the 20th gets no successor.
        if (size >= 1 && size == qint64(size) && next < double(std::numeric_limits<qint64>::max())
            && m_pagesRead < maximumPagesPerPoll)
            m_nextStartAt = startAt + qint64(size);
    }
    const QJsonValue values = page.value(QLatin1String("values"));
    if (values.isArray() && !values.toArray().isEmpty() && m_localDataManager) {
        m_storedSomething = true;
        m_localDataManager->storeCloudEvents(values.toArray());
        return;
    }
    // With nothing to store no report will come, so the step to the next page or to the end is
    // taken here. An empty page that is not the last does not stop the poll.
    didStoreEvents();
}

void EventsNotifierInteractor::didStoreEvents()
{
    if (!m_polling)
        return;
    if (m_nextStartAt && m_remoteDataManager) {
        const qint64 next = *m_nextStartAt;
        // Cleared before the request, because handling the reply sets it again.
        m_nextStartAt.reset();
        m_remoteDataManager->fetchEvents(next);
        return;
    }
    finishPoll();
}

void EventsNotifierInteractor::finishPoll()
{
    m_polling = false;
    m_nextStartAt.reset();
    // Copied and cleared before the presenter is called, since a poll started from there uses the
    // same members.
    const bool stored = m_storedSomething;
    m_storedSomething = false;
    // The presenter may ask for another poll from here; it follows this one.
    const auto self = shared_from_this();
    // If the events cannot be read, the presenter gets an empty list.
    if (stored && m_localDataManager) {
        if (const auto presenter = m_presenter.lock())
            presenter->didFetch(m_localDataManager->allEvents().value_or(QList<Event *>()));
    }
    // When the presenter has already started a poll, a request still noted here is left for the
    // end of that one.
    if (m_pollAgain && !m_polling) {
        m_pollAgain = false;
        fetchEvents();
    }
}

QList<ActivityEvent> EventsNotifierInteractor::relevantActivityEvents(const QList<ActivityEvent> &entries) const
{
    const QString userKey = m_remoteDataManager ? m_remoteDataManager->currentUserKey().value_or(QString()) : QString();
    const QStringList watched = m_localDataManager ? m_localDataManager->watchedIssueKeys() : QStringList();
    const QSet<QString> watchedKeys(watched.begin(), watched.end());
    QList<ActivityEvent> relevant;
    for (const ActivityEvent &entry : entries) {
        // An entry without an author is kept. When the user's key is unknown it counts as empty,
        // so no named author is taken for the user.
        if (entry.authorUsername && *entry.authorUsername == userKey)
            continue;
        // An entry without a title is looked up as an empty key, which the local data manager
        // leaves out of the watched ones, so it is dropped.
        if (!watchedKeys.contains(entry.objectTitle.value_or(QString())))
            continue;
        relevant.append(entry);
    }
    return relevant;
}
