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
    JsonKey id { "id" }, self { "self" }, outwardIssue { "outwardIssue" }, inwardIssue { "inwardIssue" },
        type { "type" }, endId { "id" }, typeId { "id" };
};
const LinkKeys kLink;

} // namespace

// The issue at one end: the stored one, unchanged, or one made from the short object.
static ImportResult<Issue *> linkedIssue(const QJsonValue &value, ManagedObjectContext &context)
{
    auto object = JSONValue::object(value);
    if (!object)
        return static_cast<Issue *>(nullptr);
    auto id = decimalId(kLink.endId.in(*object));
    if (!id)
        return static_cast<Issue *>(nullptr);
    auto found = Issue::find(*id, context);
    if (!found || found.value())
        return found;
    auto created = Issue::createFromSubtaskDictionary(*object, context);
    if (!created && isParsing(created.error()))
        return static_cast<Issue *>(nullptr);
    return created;
}

static ImportResult<IssueLinkType *> linkType(const QJsonValue &value, ManagedObjectContext &context)
{
    auto object = JSONValue::object(value);
    auto id = object ? decimalId(kLink.typeId.in(*object)) : std::nullopt;
    if (!id)
        return static_cast<IssueLinkType *>(nullptr);
    auto type = IssueLinkType::findOrCreate(*id, context);
    if (type)
        type.value()->parseJSON(*object, context);
    return type;
}

ImportResult<QList<IssueLink *>> IssueLink::parseJSON(const QJsonArray &issueLinksArray, Issue *issue,
                                                     ManagedObjectContext &context)
{
    QList<IssueLink *> result;
    for (const QJsonValue &value : issueLinksArray) {
        QJsonObject object = value.toObject();
        auto id = decimalId(kLink.id.in(object));
        if (!id)
            continue;
        auto found = findOrCreate(*id, context);
        if (!found)
            return found.error();
        IssueLink *link = found.value();
        link->setUrl(text(kLink.self.in(object)));

        auto destination = linkedIssue(kLink.outwardIssue.in(object), context);
        if (!destination)
            return destination.error();
        auto source = linkedIssue(kLink.inwardIssue.in(object), context);
        if (!source)
            return source.error();
        // The side the answer leaves out is the issue itself. Each side is set once: set to
        // none and back, a stored link would count as a change of both issues' links.
        Issue *to = destination.value();
        Issue *from = source.value();
        if (!to && from)
            to = issue;
        if (!from && to)
            from = issue;
        link->setDestination(to);
        link->setSource(from);

        auto type = linkType(kLink.type.in(object), context);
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
