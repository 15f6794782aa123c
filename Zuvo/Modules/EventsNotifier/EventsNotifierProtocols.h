#pragma once

// The seams between the parts of the events notifier: its presenter, interactor and data
// managers. The notifier has no screen of its own.

#include "Accounts/AccountType.h"
#include "Conversion/ActivityEvent.h"
#include "Store/CoreDataStackService.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Event;

// The store's side of the notifier. The merges run on the worker context and report on
// the main thread; everything else runs on the main context.
class EventsNotifierLocalDataManagerInputProtocol : public CoreDataStackService
{
public:
    // The keys of the issues the user watches; empty when the fetch fails.
    virtual QStringList watchedIssueKeys() = 0;
    // Every event of the store, and the unread ones; none when the fetch fails.
    virtual std::optional<QList<Event *>> allEvents() = 0;
    virtual std::optional<QList<Event *>> unreadEvents() = 0;
    // A page of cloud events ("values"): the events not stored yet are added.
    virtual void storeCloudEvents(const QJsonArray &values) = 0;
    // Server feed entries: each entry whose id is not stored yet is added once.
    virtual void storeActivityEvents(const QList<ActivityEvent> &entries) = 0;
    // The events count as announced from now on; the main context is saved after the call.
    virtual void markShownInNotificationCenter(const QList<Event *> &events) = 0;
};

class EventsNotifierLocalDataManagerOutputProtocol
{
public:
    virtual ~EventsNotifierLocalDataManagerOutputProtocol() = default;

    // A merge has ended (saved or not), on the main thread.
    virtual void didStoreEvents() = 0;
};

// The server's side: one request for a page of events. Main thread only.
class EventsNotifierRemoteDataManagerInputProtocol
{
public:
    virtual ~EventsNotifierRemoteDataManagerInputProtocol() = default;

    virtual void fetchEvents(qint64 startAt) = 0;
    // The signed-in user's key on a server site, and the kind of site.
    virtual std::optional<QString> currentUserKey() const = 0;
    virtual std::optional<AccountType> currentAccountType() const = 0;
};

class EventsNotifierRemoteDataManagerOutputProtocol
{
public:
    virtual ~EventsNotifierRemoteDataManagerOutputProtocol() = default;

    // The answer to the request for the page that starts at `startAt`.
    virtual void didFetchEvents(qint64 startAt, const std::optional<QByteArray> &data,
        const std::optional<ZuvoDataKitError> &error) = 0;
};

// What the presenter asks of the interactor.
class EventsNotifierInteractorInputProtocol
{
public:
    virtual ~EventsNotifierInteractorInputProtocol() = default;

    // Starts a poll: the first page and every page after it. A poll asked for while one
    // runs starts once that one has ended; polls never overlap.
    virtual void fetchEvents() = 0;
    virtual bool isPolling() const = 0;
    virtual std::optional<QList<Event *>> unreadEvents() = 0;
    virtual void markShownInNotificationCenter(const QList<Event *> &events) = 0;
};

class EventsNotifierInteractorOutputProtocol
{
public:
    virtual ~EventsNotifierInteractorOutputProtocol() = default;

    // A poll stored what it read: every event of the store, or none when the fetch fails.
    virtual void didFetch(const QList<Event *> &events) = 0;
};
