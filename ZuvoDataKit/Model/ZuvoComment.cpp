#include "Model/ZuvoComment.h"

#include "Model/IssueImportCache.h"
#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"
#include "Model/User.h"

using namespace IssueJson;

// The comment's author: the stored user with its account id or user key, or one made
// from the author object (none when that object is refused).
static ImportResult<User *> authorOf(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    auto author = objectAt(dictionary, {QLatin1String("author")});
    auto identity = author ? User::identityKey(*author) : std::nullopt;
    if (!identity)
        return static_cast<User *>(nullptr);
    auto found = IssueImportCache::findUser(*identity, context);
    if (!found || found.value())
        return found;
    auto created = User::createDetailed(*author, context);
    if (!created && isParsing(created.error()))
        return static_cast<User *>(nullptr);
    auto *cache = IssueImportCache::active(context);
    if (cache && created)
        cache->rememberUser(*identity, created.value());
    return created;
}

ImportResult<ZuvoComment *> ZuvoComment::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    auto id = decimalId(dictionary.value(QLatin1String("id")));
    QJsonValue body = dictionary.value(QLatin1String("body"));
    QJsonValue created = dictionary.value(QLatin1String("created"));
    if (!id || !body.isString() || !created.isString())
        return ImportError::parsing();
    auto author = authorOf(dictionary, context);
    if (!author)
        return author.error();
    ZuvoComment *comment = ModelFetch::insertWithId<ZuvoComment>(*id, context);
    comment->setBody(body.toString());
    comment->setUrl(text(dictionary.value(QLatin1String("self"))));
    comment->setCreatedAt(created.toString());
    comment->setUpdatedAt(text(dictionary.value(QLatin1String("updated"))));
    comment->setAuthor(author.value());
    return comment;
}

ImportResult<QList<ZuvoComment *>> ZuvoComment::parseJSON(const QJsonArray &renderedCommentsArray,
                                                          const QJsonArray &rawCommentsArray,
                                                          ManagedObjectContext &context)
{
    const auto rendered = ModelFetch::keyById(objects(renderedCommentsArray), JSONValue::IdForm::DecimalString);
    if (rendered.order.isEmpty())
        return QList<ZuvoComment *>();
    const auto raw = ModelFetch::keyById(objects(rawCommentsArray), JSONValue::IdForm::DecimalString);

    auto stored = find(rendered.order, context);
    if (!stored)
        return stored.error();
    QList<ZuvoComment *> result = stored.value();
    QSet<qint64> found;
    for (ZuvoComment *comment : result)
        found.insert(comment->id());
    for (qint64 id : rendered.order) {
        if (found.contains(id))
            continue;
        auto created = create(rendered.elements.value(id), context);
        if (created)
            result.append(created.value());
        else if (!isParsing(created.error()))
            return created.error();
    }

    for (ZuvoComment *comment : result) {
        comment->setBody(text(rendered.elements.value(comment->id()).value(QLatin1String("body"))));
        auto rawElement = raw.elements.constFind(comment->id());
        if (rawElement != raw.elements.constEnd()) {
            comment->setCreatedAt(text(rawElement->value(QLatin1String("created"))));
            comment->setUpdatedAt(text(rawElement->value(QLatin1String("updated"))));
        }
    }
    return result;
}

ImportResult<ZuvoComment *> ZuvoComment::find(const QString &id, ManagedObjectContext &in)
{
    auto number = JSONValue::decimalInteger(id);
    if (!number)
        return static_cast<ZuvoComment *>(nullptr);
    return ModelFetch::byId<ZuvoComment>(*number, in);
}

ImportResult<QList<ZuvoComment *>> ZuvoComment::find(const QList<qint64> &ids, ManagedObjectContext &in)
{
    return ModelFetch::byIds<ZuvoComment>(ids, in);
}
