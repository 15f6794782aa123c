/*
 * Turns an activity feed into a list of events by streaming through the XML once. A start element
 * sets the current element and, for some names, the section; character data is gathered for the
 * wanted elements; an end element files the gathered text in the event being built. The section
 * decides whether an id, title or summary is kept and in which field. This state lives in members
 * shared by parse, startElement and endElement.
 */
#include "Conversion/XMLActivityParser.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

const QSet<QString> &collectedElements()
{
    static const QSet<QString> names = {u"name"_s, u"email"_s, u"usr:username"_s, u"published"_s, u"id"_s,
                                        u"title"_s, u"summary"_s, u"activity:verb"_s, u"link"_s};
    return names;
}

// Markup removed, runs of white space made one blank.
QString cleanTitle(QString text)
{
    static const QRegularExpression tags(u"<[^>]+>"_s);
    text.remove(tags);
    return text.simplified();
}

} // namespace

Result<QList<ActivityEvent>, ActivityFeedError> XMLActivityParser::parse(const QByteArray &data)
{
    // The members outlive a call, so what an earlier feed left behind is dropped before reading.
    m_currentElement.clear();
    m_parentObjectKey.reset();
    m_foundCharacters.clear();
    m_temporaryEvent = {};
    m_events.clear();

    // The reader would report empty input as a premature end of the document, so it is answered
    // before reading.
    if (data.trimmed().isEmpty())
        return QList<ActivityEvent>();

    QXmlStreamReader reader(data);
    // Names are compared with their prefix as written, so a feed that binds other prefixes to the
    // same namespaces is not recognised.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QXmlStreamAttributes attributes = reader.attributes();
            startElement(reader.qualifiedName().toString(), attributes.value(u"href"_s).toString(),
                         attributes.hasAttribute(u"href"_s));
            break;
        }
        case QXmlStreamReader::Characters:
            // Text can arrive in several pieces, for example around a CDATA section, so it is
            // appended. Closing an element does not reset m_currentElement, so white space after
            // it is gathered too and trimmed off in endElement.
            if (collectedElements().contains(m_currentElement))
                m_foundCharacters += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            endElement(reader.qualifiedName().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        m_events.clear();
        return ActivityFeedError{u"The activity feed is malformed at line %1, column %2: %3"_s
                                     .arg(reader.lineNumber())
                                     .arg(reader.columnNumber())
                                     .arg(reader.errorString())};
    }
    return m_events;
}

void XMLActivityParser::startElement(const QString &name, const QString &href, bool hasHref)
{
    m_currentElement = name;
    // Other names leave the section unchanged, so a link inside an author still counts as the
    // author's.
    if (name == u"entry"_s)
        m_parentObjectKey = ObjectKey::entry;
    else if (name == u"author"_s)
        m_parentObjectKey = ObjectKey::author;
    else if (name == u"activity:object"_s)
        m_parentObjectKey = ObjectKey::activityObject;
    else if (name == u"activity:target"_s)
        m_parentObjectKey = ObjectKey::activityTarget;

    // Also discards what feed-level elements, such as the feed's own author, wrote into the event
    // before this entry.
    if (name == u"entry"_s)
        m_temporaryEvent = {};
    if (name == u"link"_s && m_parentObjectKey == ObjectKey::author)
        m_temporaryEvent.authorAvatar = hasHref ? std::optional<QString>(href) : std::nullopt;
}

void XMLActivityParser::endElement(const QString &name)
{
    const QString text = m_foundCharacters.trimmed();
    ActivityEvent &event = m_temporaryEvent;
    if (name == u"name"_s) {
        event.authorName = text;
    } else if (name == u"email"_s) {
        event.authorEmail = text;
    } else if (name == u"usr:username"_s) {
        event.authorUsername = text;
    } else if (name == u"published"_s) {
        event.published = text;
    } else if (name == u"id"_s) {
        if (m_parentObjectKey == ObjectKey::entry)
            event.id = text;
    } else if (name == u"title"_s) {
        // The reader has already decoded entities, so escaped markup in an entry title shows up as
        // tags that cleanTitle can strip. Object and target share one field, where the later title
        // wins.
        if (m_parentObjectKey == ObjectKey::entry)
            event.title = cleanTitle(text);
        else if (m_parentObjectKey == ObjectKey::activityObject || m_parentObjectKey == ObjectKey::activityTarget)
            event.objectTitle = text;
    } else if (name == u"summary"_s) {
        if (m_parentObjectKey == ObjectKey::activityObject)
            event.objectSummary = text;
    } else if (name == u"activity:verb"_s) {
        // The verb is the last non-empty path segment: "a/b/post" gives "post". Without any
        // segment the activity stays unset.
        const QStringList pieces = m_foundCharacters.split(u'/', Qt::SkipEmptyParts);
        event.activity = pieces.isEmpty() ? std::nullopt : std::optional<QString>(pieces.last().trimmed());
    } else if (name == u"entry"_s) {
        m_events.append(event);
    }

    // Closing a section returns to the entry, so an id that follows the author is again the
    // entry's.
    const auto closes = [&](ObjectKey key, const QString &raw) { return m_parentObjectKey == key && name == raw; };
    if (closes(ObjectKey::entry, u"entry"_s) || closes(ObjectKey::author, u"author"_s)
        || closes(ObjectKey::activityObject, u"activity:object"_s)
        || closes(ObjectKey::activityTarget, u"activity:target"_s))
        m_parentObjectKey = ObjectKey::entry;
    // Cleared at each end element, or a name "Ann" would run into the username after it.
    m_foundCharacters.clear();
}
