/*
 * Plays a URL session from a table of prepared answers instead of the network. A request is
 * reduced to a key of its path and sorted query, and the first answer left under that key is taken
 * out and handed to the completion handler before the task is returned. The table can be built
 * from Request values or from JSON, so the keys made there must match the ones computed from the
 * URL at call time. Data and upload tasks draw on the same table, which a mutex guards because
 * answers are consumed.
 */
#include "Testing/URLSessionMock.h"

#include "Support/ZuvoLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QStringConverter>
#include <QUrlQuery>

#include <algorithm>

namespace {

// Names compare by code point, not by UTF-16 unit.
bool codePointLess(const QString &a, const QString &b)
{
    // The two orders differ beyond U+FFFF: U+1F600 starts with the unit d83d, so by unit it would
    // sort before U+FF5E, by code point after it. Both requestKey overloads need the same order
    // for their keys to meet.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

QString quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes go first; the other way round, those just added before quotes would be doubled.
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
    return u'"' + escaped + u'"';
}

// A list as the log shows it: ["a", "b"].
QString describe(const QStringList &items, const QString &tail = {})
{
    QStringList parts;
    for (const QString &item : items)
        parts.append(quoted(item));
    // The tail is added without quotes, so a list that is already described can be nested as the
    // last item.
    if (!tail.isNull())
        parts.append(tail);
    return u'[' + parts.join(QLatin1String(", ")) + u']';
}

// The request body for the log: UTF-8 with ill-formed parts replaced, or "no body".
QString bodyText(const URLRequest &request)
{
    if (!request.httpBody)
        return QString::fromUtf8(QByteArray::fromBase64("bm8gYm9keQ=="));
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder(*request.httpBody);
}

QString queryText(const QUrl &url)
{
    return url.query(QUrl::FullyDecoded);
}

} // namespace

URLSessionMock::URLSessionMock(ResponseTable responses, QString resourceFolder)
    : m_responses(std::move(responses)), m_resourceFolder(std::move(resourceFolder))
{
}

// The key is the decoded path, a question mark and the pairs sorted by name: "/search/?b=2&a=1"
// becomes "/search?a=1&b=2". The question mark stays without a query, so "/search" becomes
// "/search?". Host and HTTP method play no part.
QString URLSessionMock::requestKey(const URLRequest &request)
{
    const QUrl url = request.url;
    QString path = url.isValid() ? url.path(QUrl::FullyDecoded) : QString();
    // One trailing slash is dropped, but a path of just "/" is kept.
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);

    QMap<QString, QString> table;
    if (url.isValid() && url.hasQuery()) {
        // Split while still encoded, so that an escaped "&" or "=" inside a value does not cut it
        // apart.
        const QString encoded = url.query(QUrl::FullyEncoded);
        for (const QString &item : encoded.split(u'&', Qt::SkipEmptyParts)) {
            const qsizetype equals = item.indexOf(u'=');
            // As URL components read query items: percent escapes decoded, "+" kept.
            const auto decode = [](const QString &part) { return QUrl::fromPercentEncoding(part.toUtf8()); };
            // A name without "=" counts as having no value and removes an earlier one: "a=1&a"
            // leaves nothing, while "a&a=1" leaves a=1.
            if (equals < 0) {
                table.remove(decode(item));
                continue;
            }
            // Only the first "=" separates, so "q=x=y" has the value "x=y". A repeated name keeps
            // its last value.
            table.insert(decode(item.left(equals)), decode(item.mid(equals + 1)));
        }
    }
    QStringList names = table.keys();
    std::sort(names.begin(), names.end(), codePointLess);
    QStringList pairs;
    for (const QString &name : names)
        pairs.append(name + u'=' + table.value(name));
    return path + u'?' + pairs.join(u'&');
}

// Builds the key from a Request, for filling the table.
QString URLSessionMock::requestKey(const Request &request)
{
    // A custom request's text is taken as the key unchanged, so it must already have the form the
    // URL overload produces, with decoded text, sorted names and the question mark.
    if (const Request::Custom *custom = request.as<Request::Custom>())
        return custom->url;
    QMap<QString, std::optional<QString>> table;
    const RequestParameters parameters = request.parameters();
    // Parameters that are not a query add nothing, and the key then ends in the question mark.
    if (parameters.isQuery()) {
        for (const auto &item : parameters.queryItems())
            table.insert(item.first, item.second);
    }
    QStringList names = table.keys();
    std::sort(names.begin(), names.end(), codePointLess);
    QStringList pairs;
    for (const QString &name : names) {
        const std::optional<QString> value = table.value(name);
        pairs.append(value ? name + u'=' + *value : name);
    }
    return QUrl::fromPercentEncoding(request.trimmedPath().toUtf8()) + u'?' + pairs.join(u'&');
}

std::shared_ptr<URLSessionMock> URLSessionMock::withResponses(const QList<QPair<Request, QList<Response>>> &responses,
                                                              const QString &resourceFolder)
{
    ResponseTable table;
    // Entries with the same key are joined, so their answers are served in the order given.
    for (const auto &entry : responses)
        table[requestKey(entry.first)].append(entry.second);
    return std::make_shared<URLSessionMock>(std::move(table), resourceFolder);
}

// Takes the next answer for a key out of the table. "known" is set in either case, "allKeys" only
// when there is no answer. The lock ends with this call, so a completion handler may start another
// request without a deadlock.
std::optional<URLSessionMock::Response> URLSessionMock::takeResponse(const QString &key, bool *known,
                                                                     QStringList *allKeys)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_responses.find(key);
    *known = it != m_responses.end();
    // A used-up list stays in the table, so "known" is still true and tells an exhausted key from
    // one never prepared.
    if (*known && !it->isEmpty())
        return it->takeFirst();
    *allKeys = m_responses.keys();
    return std::nullopt;
}

URLError URLSessionMock::urlError(NetworkError error, const QUrl &url)
{
    return URLError(URLError::Code::Unknown, description(error), url);
}

std::shared_ptr<URLSessionDataTaskProtocol> URLSessionMock::dataTask(const URLRequest &request,
                                                                     URLSessionCompletionHandler completionHandler)
{
    const QString body = bodyText(request);
    const QString key = requestKey(request);
    bool known = false;
    QStringList keys;
    const std::optional<Response> response = takeResponse(key, &known, &keys);
    // The log line holds the key, the query, the body, whether the key was known, and the keys of
    // the table, enough to see whether a key differs or its answers have run out.
    if (!response) {
        qCCritical(lcSite).noquote()
            << QStringLiteral("No response for %1")
                   .arg(describe({key, queryText(request.url), body,
                                  known ? QStringLiteral("true") : QStringLiteral("false")},
                                 describe(keys)));
        // The caller hears of the miss as an invalid request error, so it does not wait for an
        // answer that will not come.
        if (completionHandler)
            completionHandler(std::nullopt, std::nullopt, urlError(NetworkError::invalidRequest, request.url));
        return std::make_shared<URLSessionDataTaskMock>();
    }

    qCInfo(lcSite).noquote() << QStringLiteral("found response for %1")
                                     .arg(describe({request.url.toString(QUrl::FullyEncoded), queryText(request.url),
                                                    body, response->file ? response->file->name : QString()}));
    std::optional<URLResponse> urlResponse;
    // Only this error comes with an HTTP response, of status 500; for the others and for success
    // the handler gets none.
    if (response->error == NetworkError::internalServerError)
        urlResponse = URLResponse(request.url, 500);
    const std::optional<QByteArray> data =
        response->file ? response->file->data(m_resourceFolder) : std::optional<QByteArray>();
    std::optional<URLError> error;
    // The error does not suppress the data: an answer with both a file and an error passes both
    // on.
    if (response->error)
        error = urlError(*response->error, request.url);
    // Called synchronously, so the handler runs before the caller has the task in hand.
    if (completionHandler)
        completionHandler(data, urlResponse, error);
    // An answer may bring its own task; otherwise a fresh one that does nothing is returned.
    return response->dataTask ? response->dataTask : std::make_shared<URLSessionDataTaskMock>();
}

// Works like dataTask, with the upload's bytes ignored: the URL alone selects the answer, and an
// upload uses up an answer that a data task with the same key would otherwise get.
std::shared_ptr<URLSessionDataTaskProtocol> URLSessionMock::uploadTask(const URLRequest &request,
                                                                       const std::optional<QByteArray> &,
                                                                       URLSessionCompletionHandler completionHandler)
{
    const QString key = requestKey(request);
    bool known = false;
    QStringList keys;
    const std::optional<Response> response = takeResponse(key, &known, &keys);
    const QString url = request.url.toString(QUrl::FullyEncoded);
    if (!response) {
        qCCritical(lcSite).noquote() << QStringLiteral("No response for uploadTask %1").arg(describe({url}));
        if (completionHandler)
            completionHandler(std::nullopt, std::nullopt, urlError(NetworkError::invalidRequest, request.url));
    } else {
        qCInfo(lcSite).noquote() << QStringLiteral("found response for uploadTask %1").arg(describe({url}));
        const std::optional<QByteArray> data =
            response->file ? response->file->data(m_resourceFolder) : std::optional<QByteArray>();
        std::optional<URLError> error;
        if (response->error)
            error = urlError(*response->error, request.url);
        // An upload passes no HTTP response, whatever the answer holds; an error reaches the
        // handler only as the URLError.
        if (completionHandler)
            completionHandler(data, std::nullopt, error);
    }
    return std::make_shared<URLSessionDataTaskMock>();
}

DataKitResult<QByteArray> URLSessionMock::createBodyWithParameters(const std::optional<QVariantMap> &,
                                                                   const QString &,
                                                                   const std::optional<QList<QUrl>> &,
                                                                   const QString &)
{
    // An empty body is enough here, since answers are chosen without looking at the body.
    return QByteArray();
}

// Returns a copy made under the lock. It shows only the answers not yet taken.
URLSessionMock::ResponseTable URLSessionMock::responses() const
{
    QMutexLocker lock(&m_mutex);
    return m_responses;
}

// Builds a session from JSON of the form {"responses": {key: [answer, ..]}}. The first fault ends
// the reading with a null pointer and a description in "problem", which may be null and is left
// alone on success.
std::shared_ptr<URLSessionMock> URLSessionMock::decode(const QByteArray &json, const QString &resourceFolder,
                                                      QString *problem)
{
    const auto fail = [problem](QString what) -> std::shared_ptr<URLSessionMock> {
        if (problem)
            *problem = std::move(what);
        return nullptr;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("it is no JSON (%1 at offset %2)").arg(parseError.errorString()).arg(parseError.offset));
    if (!document.isObject())
        return fail(QStringLiteral("its top level is no JSON object"));
    const QJsonValue responses = document.object().value(QStringLiteral("responses"));
    if (!responses.isObject())
        return fail(QStringLiteral("it has no object \"responses\""));

    ResponseTable table;
    const QJsonObject byKey = responses.toObject();
    // Keys are stored as written, so each needs the form of requestKey: "/search" would never be
    // found, "/search?" would.
    for (auto it = byKey.begin(); it != byKey.end(); ++it) {
        if (!it.value().isArray())
            return fail(QStringLiteral("the answers of \"%1\" are no list").arg(it.key()));
        QList<Response> list;
        const QJsonArray answers = it.value().toArray();
        for (qsizetype index = 0; index < answers.size(); ++index) {
            const QJsonValue element = answers.at(index);
            // Counted from 1 for the reader of the message.
            const QString answer = QStringLiteral("answer %1 of \"%2\"").arg(index + 1).arg(it.key());
            if (!element.isObject())
                return fail(answer + QStringLiteral(" is no object"));
            const QJsonObject object = element.toObject();
            // "dataTask" must be there, whatever it holds (also null).
            if (!object.contains(QStringLiteral("dataTask")))
                return fail(answer + QStringLiteral(" has no \"dataTask\""));
            // Only the presence of "dataTask" is checked; its content is not read into the answer.
            Response response;
            const QJsonValue file = object.value(QStringLiteral("file"));
            if (!file.isUndefined() && !file.isNull()) {
                response.file = File::fromJSONValue(file);
                if (!response.file)
                    return fail(answer + QStringLiteral(" has a \"file\" without a name and a known extension"));
            }
            const QJsonValue error = object.value(QStringLiteral("error"));
            if (!error.isUndefined() && !error.isNull()) {
                // An error that is not a string leaves the field empty and so fails below just
                // like an unknown name.
                if (error.isString())
                    response.error = networkErrorFromRawValue(error.toString());
                if (!response.error)
                    return fail(answer + QStringLiteral(" has an unknown \"error\""));
            }
            list.append(std::move(response));
        }
        table.insert(it.key(), std::move(list));
    }
    return std::make_shared<URLSessionMock>(std::move(table), resourceFolder);
}

// Writes the answers still left in the form decode() reads; a key whose answers are used up keeps
// an empty list.
QByteArray URLSessionMock::json() const
{
    QJsonObject byKey;
    // Working on one copy gives a consistent state and keeps the lock from being held while the
    // JSON is built.
    const ResponseTable table = responses();
    for (auto it = table.begin(); it != table.end(); ++it) {
        QJsonArray list;
        for (const Response &response : it.value()) {
            // An empty object stands in for the task, because decode() refuses an answer without
            // this member.
            QJsonObject object{{QStringLiteral("dataTask"), QJsonObject()}};
            if (response.file)
                object.insert(QStringLiteral("file"), response.file->toJSONObject());
            if (response.error)
                object.insert(QStringLiteral("error"), rawValue(*response.error));
            list.append(object);
        }
        byKey.insert(it.key(), list);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("responses"), byKey}}).toJson(QJsonDocument::Compact);
}
