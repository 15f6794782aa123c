#pragma once

#include "Conversion/ActivityEvent.h"
#include "Support/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct ActivityFeedError
{
    QString message; // what the XML reader found wrong, with line and column
};

// Reads an Atom activity stream (with the activity-stream and user extensions, their
// usual prefixes "activity:" and "usr:") into one ActivityEvent per entry.
class XMLActivityParser
{
public:
    // A document that is not well formed is an error, never a partial list. Empty data
    // and a feed without entries give an empty list.
    Result<QList<ActivityEvent>, ActivityFeedError> parse(const QByteArray &data);

private:
    enum class ObjectKey { entry, author, activityObject, activityTarget };

    void startElement(const QString &name, const QString &href, bool hasHref);
    void endElement(const QString &name);

    QString m_currentElement;
    std::optional<ObjectKey> m_parentObjectKey;
    QString m_foundCharacters;
    ActivityEvent m_temporaryEvent;
    QList<ActivityEvent> m_events;
};
