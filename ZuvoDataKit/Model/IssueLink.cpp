/*
 * Turns the "issuelinks" array of an issue into stored links in two steps. read() copies the JSON
 * into plain values without using the context; parseJSON() then finds or makes the link, the
 * issues at its ends and its type from those values. The issue being read must be passed in, since
 * it fills an end that the values lack. A store error stops the whole reading, while a link
 * without a usable id, or an end whose short object is refused, does not.
 */
#include "Model/IssueLink.h"

#include "Model/Issue.h"
#include "Model/IssueJsonReading.h"
#include "Model/IssueLinkType.h"
#include "Model/ModelFetch.h"

using namespace IssueJson;

namespace {

// The keys read of a link object, and of the short objects of its ends and its type.
struct LinkKeys
{
    // Three keys spell "id" because a JsonKey belongs to one kind of object: the link, the short
    // issue at an end and the link type each get their own.
    JsonKey id { "id" }, self { "self" }, outwardIssue { "outwardIssue" }, inwardIssue { "inwardIssue" },
        type { "type" }, endId { "id" }, typeId { "id" };
};
const LinkKeys kLink;

} // namespace

// An end's or the type's short object and its decimal "id"; none without both.
static IssueLinkValues::Named named(const QJsonValue &value, const JsonKey &idKey)
{
    IssueLinkValues::Named named;
    if (!value.isObject())
        return named;
    QJsonObject object = value.toObject();
    named.id = decimalId(idKey.in(object));
    // The object is kept only beside a usable id, so later steps need to test the id alone.
    if (named.id)
        named.object = std::move(object);
    return named;
}

QList<IssueLinkValues> IssueLink::read(const QJsonArray &issueLinksArray)
{
    QList<IssueLinkValues> links;
    links.reserve(issueLinksArray.size());
    for (const QJsonValue &value : issueLinksArray) {
        // Elements that are not objects are dropped here; an object without a usable id still gets
        // an entry, which parseJSON() skips.
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        IssueLinkValues &link = links.emplace_back();
        link.id = decimalId(kLink.id.in(object));
        link.url = text(kLink.self.in(object));
        link.outward = named(kLink.outwardIssue.in(object), kLink.endId);
        link.inward = named(kLink.inwardIssue.in(object), kLink.endId);
        link.type = named(kLink.type.in(object), kLink.typeId);
    }
    return links;
}

// The issue at one end: the stored one, unchanged, or one made from the short object.
static ImportResult<Issue *> linkedIssue(const IssueLinkValues::Named &end, ManagedObjectContext &context)
{
    // A null pointer in a successful result means "no issue at this end", which is not an error.
    if (!end.id)
        return static_cast<Issue *>(nullptr);
    auto found = Issue::find(*end.id, context);
    // A failed fetch and a stored issue both end here; only a successful fetch that found nothing
    // goes on to make an issue.
    if (!found || found.value())
        return found;
    auto created = Issue::createFromSubtaskDictionary(end.object, context);
    // A short object without a key or summary text is refused with a parsing error. That costs
    // only this end; other errors are passed on and stop the import.
    if (!created && isParsing(created.error()))
        return static_cast<Issue *>(nullptr);
    return created;
}

static ImportResult<IssueLinkType *> linkType(const IssueLinkValues::Named &type, ManagedObjectContext &context)
{
    if (!type.id)
        return static_cast<IssueLinkType *>(nullptr);
    auto found = IssueLinkType::findOrCreate(*type.id, context);
    if (found)
        found.value()->parseJSON(type.object, context);
    return found;
}

ImportResult<QList<IssueLink *>> IssueLink::parseJSON(const QJsonArray &issueLinksArray, Issue *issue,
                                                     ManagedObjectContext &context)
{
    return parseJSON(read(issueLinksArray), issue, context);
}

// An error returns at once. Links handled before it keep their changes in the context; nothing is
// rolled back here.
ImportResult<QList<IssueLink *>> IssueLink::parseJSON(const QList<IssueLinkValues> &links, Issue *issue,
                                                     ManagedObjectContext &context)
{
    QList<IssueLink *> result;
    for (const IssueLinkValues &values : links) {
        if (!values.id)
            continue;
        auto found = findOrCreate(*values.id, context);
        if (!found)
            return found.error();
        IssueLink *link = found.value();
        link->setUrl(values.url);

        auto destination = linkedIssue(values.outward, context);
        if (!destination)
            return destination.error();
        auto source = linkedIssue(values.inward, context);
        if (!source)
            return source.error();
        // The side the answer leaves out is the issue itself. Each side is set once: set to
        // none and back, a stored link would count as a change of both issues' links.
        Issue *to = destination.value();
        Issue *from = source.value();
        // Read from issue 10, a link with only the outward issue 20 gives to = 20 and from = 10;
        // with only the inward issue 20 it gives from = 20 and to = 10. With neither end known
        // both stay null, so the issue is not linked to itself.
        if (!to && from)
            to = issue;
        if (!from && to)
            from = issue;
        link->setDestination(to);
        link->setSource(from);

        auto type = linkType(values.type, context);
        if (!type)
            return type.error();
        link->setType(type.value());
        result.append(link);
    }
    return result;
}

ImportResult<IssueLink *> IssueLink::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<IssueLink>(id, in);
}

ImportResult<IssueLink *> IssueLink::findOrCreate(qint64 id, ManagedObjectContext &in)
{
    auto found = find(id, in);
    if (!found || found.value())
        return found;
    return create(id, in);
}

IssueLink *IssueLink::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<IssueLink>(id, context);
}
