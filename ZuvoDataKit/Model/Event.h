#pragma once

#include "Model/EventBase.h"
#include "Model/ImportError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

// An item of the site's activity stream. Created once, when its id (cloud) or idURN
// (server) is first seen; afterwards only the user's reading changes it.
class Event : public EventBase
{
public:
    using EventBase::EventBase;

    enum class EventType { assigned, transitioned, comment, commentMention, attachmentAdded, edit };
    static QString rawValue(EventType type);
    static std::optional<EventType> eventTypeFromRawValue(const QString &rawValue);

    // One page of cloud events ("values"): stored events first and unchanged (their read
    // flags stay as the user left them), then new ones. "id" must be a number.
    static ImportResult<QList<Event *>> parseJSON(const QJsonArray &eventArray, ManagedObjectContext &context);
    static ImportResult<Event *> create(const QJsonObject &dictionary, ManagedObjectContext &context);

    static ImportResult<QList<Event *>> find(const QList<qint64> &ids, ManagedObjectContext &in);
    static ImportResult<Event *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<QList<Event *>> find(const QStringList &idURNs, ManagedObjectContext &in);
    static ImportResult<QList<Event *>> findAll(ManagedObjectContext &in);
    static ImportResult<QList<Event *>> findAll(const QString &issueKey, ManagedObjectContext &in);
    static ImportResult<QList<Event *>> findAllUnread(ManagedObjectContext &in);

    // The type of a cloud event: its `type` text exactly.
    std::optional<EventType> cloudEventType() const;
    // The type of a server feed entry, guessed from words in its activity type.
    std::optional<EventType> serverEventType() const;
};
