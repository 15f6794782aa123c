/*
 * Builds comment objects from two JSON lists, the rendered one and the raw one, and merges them
 * with comments already in the store. read() turns the lists into plain values without touching
 * the store; parseJSON() then looks up the stored comments, creates the ones not there yet through
 * create(), and writes bodies and raw dates over both groups. create() resolves the author through
 * authorOf(), which looks for a known user before making one. Parsing errors cost a single comment
 * or author, while other errors end the import.
 */
#include "Model/ZuvoComment.h"

#include "Model/IssueImportCache.h"
#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"
#include "Model/User.h"

using namespace IssueJson;

// The comment's author: the stored user with its account id or user key, or one made
// from the author object (none when that object is refused).
static ImportResult<User *> authorOf(const CommentValues &values, ManagedObjectContext &context)
{
    // Without a key there is nothing to look up, so the result is a success holding null: a
    // comment may have no author.
    if (!values.authorKey)
        return static_cast<User *>(nullptr);
    // An error or a user that was found goes straight back; a successful null alone leads on to
    // creating the user.
    auto found = IssueImportCache::findUser(*values.authorKey, context);
    if (!found || found.value())
        return found;
    // A parsing error here is softened to "no author" so that the comment itself survives. Errors
    // of another kind are returned and stop create().
    auto created = User::createDetailed(values.author, context);
    if (!created && isParsing(created.error()))
        return static_cast<User *>(nullptr);
    // There may be no active cache, and then the new user is simply not remembered. The key is the
    // one findUser() was given above.
    auto *cache = IssueImportCache::active(context);
    if (cache && created)
        cache->rememberUser(*values.authorKey, created.value());
    return created;
}

namespace {

// The keys read of a rendered comment and of a raw one.
struct CommentKeys
{
    JsonKey id { "id" }, body { "body" }, created { "created" }, self { "self" }, updated { "updated" },
        author { "author" };
};
const CommentKeys kRendered, kRaw;

} // namespace

// What one rendered comment object says.
static CommentValues renderedValues(const QJsonObject &dictionary)
{
    CommentValues values;
    values.id = decimalId(kRendered.id.in(dictionary));
    // A body or creation date that is not a string leaves its optional unset, which create() later
    // refuses. An empty string still counts as present.
    const QJsonValue body = kRendered.body.in(dictionary);
    if (body.isString())
        values.body = text(body);
    const QJsonValue created = kRendered.created.in(dictionary);
    if (created.isString())
        values.created = created.toString();
    values.url = text(kRendered.self.in(dictionary));
    values.updated = text(kRendered.updated.in(dictionary));
    if (auto author = JSONValue::object(kRendered.author.in(dictionary))) {
        values.author = *author;
        values.authorKey = User::identityKey(*author);
    }
    return values;
}

ImportResult<ZuvoComment *> ZuvoComment::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    return create(renderedValues(dictionary), context);
}

ImportResult<ZuvoComment *> ZuvoComment::create(const CommentValues &values, ManagedObjectContext &context)
{
    // Tested before authorOf(), which can create a user, so a refused comment leaves no new author
    // behind.
    if (!values.id || !values.body || !values.created)
        return ImportError::parsing();
    auto author = authorOf(values, context);
    if (!author)
        return author.error();
    ZuvoComment *comment = ModelFetch::insertWithId<ZuvoComment>(*values.id, context);
    comment->setBody(*values.body);
    comment->setUrl(values.url);
    comment->setCreatedAt(*values.created);
    comment->setUpdatedAt(values.updated);
    comment->setAuthor(author.value());
    return comment;
}

CommentsValues ZuvoComment::read(const QJsonArray &renderedCommentsArray, const QJsonArray &rawCommentsArray)
{
    CommentsValues comments;
    for (const QJsonValue &element : renderedCommentsArray) {
        if (element.isObject())
            comments.add(renderedValues(element.toObject()));
    }
    // Raw entries only add to rendered ones, so without any rendered comment the raw list need not
    // be read.
    if (comments.order.isEmpty())
        return comments;
    // The raw list gives the dates: of its entries with one id, the later one.
    for (const QJsonValue &element : rawCommentsArray) {
        if (!element.isObject())
            continue;
        const QJsonObject raw = element.toObject();
        const auto id = decimalId(kRaw.id.in(raw));
        if (!id)
            continue;
        // A raw entry whose id was not rendered is dropped.
        CommentValues *values = comments.find(*id);
        if (!values)
            continue;
        // Set even if the raw entry lacks its dates; parseJSON() then writes whatever text() gave
        // for them over the rendered ones.
        values->hasRaw = true;
        values->rawCreated = text(kRaw.created.in(raw));
        values->rawUpdated = text(kRaw.updated.in(raw));
    }
    return comments;
}

ImportResult<QList<ZuvoComment *>> ZuvoComment::parseJSON(const QJsonArray &renderedCommentsArray,
                                                          const QJsonArray &rawCommentsArray,
                                                          ManagedObjectContext &context)
{
    return parseJSON(read(renderedCommentsArray, rawCommentsArray), context);
}

ImportResult<QList<ZuvoComment *>> ZuvoComment::parseJSON(const CommentsValues &comments, ManagedObjectContext &context)
{
    if (comments.order.isEmpty())
        return QList<ZuvoComment *>();
    auto stored = find(comments.order, context);
    if (!stored)
        return stored.error();
    QList<ZuvoComment *> result = stored.value();
    // Ids the store already holds. With order 1, 2, 3 and 2 stored, the result is 2, 1, 3.
    QSet<qint64> found;
    for (ZuvoComment *comment : result)
        found.insert(comment->id());
    result.reserve(comments.order.size());
    for (qint64 id : comments.order) {
        if (found.contains(id))
            continue;
        // Stands in for an id without values: with no id, body or date, create() answers with a
        // parsing error and the id is skipped.
        static const CommentValues none;
        const CommentValues *values = comments.find(id);
        auto created = create(values ? *values : none, context);
        // A comment that cannot be parsed is left out and the loop goes on. Any other error
        // returns at once, without removing the comments created before it.
        if (created)
            result.append(created.value());
        else if (!isParsing(created.error()))
            return created.error();
    }

    // Covers stored and new comments alike. For a stored one, body and raw dates are refreshed
    // here, while its author and URL stay as they were; a new one has its rendered dates replaced.
    for (ZuvoComment *comment : result) {
        const CommentValues *values = comments.find(comment->id());
        comment->setBody(values ? values->body.value_or(QString()) : QString());
        if (values && values->hasRaw) {
            comment->setCreatedAt(values->rawCreated);
            comment->setUpdatedAt(values->rawUpdated);
        }
    }
    return result;
}

ImportResult<ZuvoComment *> ZuvoComment::find(const QString &id, ManagedObjectContext &in)
{
    // Text that is not a decimal number cannot be an id, so it is reported as "not found" and not
    // as an error.
    auto number = JSONValue::decimalInteger(id);
    if (!number)
        return static_cast<ZuvoComment *>(nullptr);
    return ModelFetch::byId<ZuvoComment>(*number, in);
}

ImportResult<QList<ZuvoComment *>> ZuvoComment::find(const QList<qint64> &ids, ManagedObjectContext &in)
{
    return ModelFetch::byIds<ZuvoComment>(ids, in);
}
