/*
 * Shared support for the event tests: a delegate that records the issue keys and unread counts it
 * is handed, and a fixture that inserts events into the main context. An inserted event stays a
 * pending change until save(), and settle() then gives queued work 30 ms of event loop.
 */
#pragma once

#include "../ModuleStoreTest.h"
#include "FakeJiraClient.h"

#include "Model/Event.h"
#include "Model/ZuvoModel.h"
#include "Modules/Events/EventsPresenter.h"
#include "Modules/Events/EventsPresenterDelegate.h"
#include "Persistence/ManagedObjectContext.h"
#include "Store/CoreDataStackController.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// What the activity list tells its window.
class RecordingEventsDelegate final : public EventsPresenterDelegate
{
public:
    // A null event is recorded as an empty string, so the call still shows in the list.
    void eventsDidSelectIssue(Event *event) override { selected.append(event ? event->issueKey() : QString()); }
    void eventsUnreadCountDidChange(qint64 count) override { counts.append(count); }

    QStringList selected;
    QList<qint64> counts;
};

// A store of its own per test, with events made in it.
class EventsStoreTest : public ModuleStoreTest
{
protected:
    ManagedObjectContext *worker() { return m_stack->workerManagedObjectContext(); }

    // A cloud event, `minutesAgo` old.
    Event *makeEvent(qint64 id, const QString &issueKey, int minutesAgo, bool read = false,
        const QString &title = QStringLiteral("Ann Lee commented"))
    {
        Event *event = Event::insertNew(main());
        event->setId(id);
        // An empty key leaves the attribute unset instead of storing an empty string.
        if (!issueKey.isEmpty())
            event->setIssueKey(issueKey);
        event->setTitle(title);
        event->setType(QStringLiteral("comment"));
        event->setRead(read);
        event->setShownInNotificationCenter(true);
        event->setDate(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo));
        return event;
    }

    // A failed assertion returns from this helper only; the calling test goes on.
    void save() { ASSERT_TRUE(main().save()); }
    static void settle() { QTest::qWait(30); }
};
