/*
 * Turns cloud events into stored objects, finds them by id, idURN, issue key or unread state, and
 * derives an event's type from its stored text. The type is kept as text, not as an enum:
 * cloudEventType() looks it up exactly in one table, while serverEventType() searches it for
 * words.
 */
#include "Model/Event.h"

#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"

#include <array>
#include <utility>

using namespace JSONValue;

namespace {
// Read in both directions, by rawValue() and eventTypeFromRawValue(), and the first match wins, so
// a case or a text should stand here once.
const std::array<std::pair<Event::EventType, const char *>, 6> kTypes = {{
    {Event::EventType::assigned, "issueAssignment"},
    {Event::EventType::transitioned, "issueTransitioned"},
    {Event::EventType::comment, "comment"},
    {Event::EventType::commentMention, "commentMention"},
    {Event::EventType::attachmentAdded, "attachmentAdded"},
    {Event::EventType::edit, "edit"},
}};
}

QString Event::rawValue(EventType type)
{
    for (const auto &[value, text] : kTypes) {
        if (value == type)
            return QString::fromLatin1(text);
    }
    return {};
}

std::optional<Event::EventType> Event::eventTypeFromRawValue(const QString &rawValue)
{
    for (const auto &[value, text] : kTypes) {
        if (rawValue == QLatin1String(text))
            return value;
    }
    return std::nullopt;
}

ImportResult<QList<Event *>> Event::parseJSON(const QJsonArray &eventArray, ManagedObjectContext &context)
{
    // An element that create() refuses is handed on as a null pointer instead of as its error.
    return ModelFetch::readCreatingMissing<Event>(
        objectsIn(eventArray), IdForm::Number,
        [&](const QList<qint64> &ids) { return find(ids, context); },
        [&](qint64, const QJsonObject &element) { return create(element, context).valueOr(nullptr); });
}

ImportResult<Event *> Event::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    // Checked before insertNew(), so a refused object leaves nothing in the context.
    const auto id = JSONValue::id(dictionary.value(QLatin1String("id")), IdForm::Number);
    if (!id)
        return ImportError::parsing();
    Event *event = insertNew(context);
    event->setId(*id);
    // An event without a usable flag counts as read. The same value marks it as shown in the
    // notification center below, so only an unread event starts as not shown.
    const bool read = boolOrNumber(dictionary.value(QLatin1String("read"))).value_or(true);
    event->setRead(read);
    auto text = [&](const char *key) { return string(dictionary.value(QLatin1String(key))); };
    event->setGroup(text("group"));
    event->setIcon(text("icon"));
    event->setIssueKey(text("issueKey"));
    event->setObjectId(text("objectId"));
    event->setObjectType(text("objectType"));
    event->setTimestamp(text("timestamp"));
    event->setTitle(text("title"));
    event->setDetail(text("description"));
    event->setType(text("type"));
    event->setShownInNotificationCenter(read);
    // The timestamp text is kept as it came; one that doesn't parse gives an invalid date, and a
    // null one leaves the date unset.
    if (!event->timestamp().isNull())
        event->setDate(dateTime(event->timestamp()).value_or(QDateTime()));
    return event;
}

ImportResult<QList<Event *>> Event::find(const QList<qint64> &ids, ManagedObjectContext &in)
{
    return ModelFetch::byIds<Event>(ids, in);
}

ImportResult<Event *> Event::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<Event>(id, in);
}

ImportResult<QList<Event *>> Event::find(const QStringList &idURNs, ManagedObjectContext &in)
{
    // An empty list is answered without asking the store.
    if (idURNs.isEmpty())
        return QList<Event *>();
    return ModelFetch::all<Event>(
        in, Predicate::fromFormat(QStringLiteral("idURN IN %@"), {QVariant(ModelFetch::textArguments(idURNs))}));
}

ImportResult<QList<Event *>> Event::findAll(ManagedObjectContext &in)
{
    return ModelFetch::all<Event>(in);
}

ImportResult<QList<Event *>> Event::findAll(const QString &issueKey, ManagedObjectContext &in)
{
    return ModelFetch::all<Event>(in, Predicate::fromFormat(QStringLiteral("issueKey == %@"), {issueKey}));
}

ImportResult<QList<Event *>> Event::findAllUnread(ManagedObjectContext &in)
{
    return ModelFetch::all<Event>(in, Predicate::fromFormat(QStringLiteral("read == false")));
}

std::optional<Event::EventType> Event::cloudEventType() const
{
    return type().isNull() ? std::nullopt : eventTypeFromRawValue(type());
}

std::optional<Event::EventType> Event::serverEventType() const
{
    const QString text = type();
    if (text.isNull())
        return std::nullopt;
    // The order decides when words overlap: a text with both "update" and "post" gives edit. The
    // search is case-sensitive, so "Post" matches nothing.
    if (text.contains(QLatin1String("update")) || text.contains(QLatin1String("person")))
        return EventType::edit;
    if (text.contains(QLatin1String("post")))
        return EventType::attachmentAdded;
    return std::nullopt;
}
