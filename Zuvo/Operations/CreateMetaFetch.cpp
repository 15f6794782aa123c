/*
 * Gathers create metadata page by page and hands it on as one combined answer. Projects are read
 * one after another: issueTypesPage() collects the types, fieldsPage() fills one field list per
 * type, and projectRead() closes the project and starts the next. The field lists of a project
 * load side by side, with m_fieldListsPending telling when the last is complete. The state has no
 * lock and relies on answers being delivered one at a time. m_finished is set before the end is
 * reported, and answers that come later are dropped.
 */
#include "Operations/CreateMetaFetch.h"

#include "NetworkKit/Request.h"
#include "Operations/JsonReading.h"
#include "Operations/OperationErrors.h"
#include "Operations/OperationsLog.h"

#include <QJsonDocument>

namespace {

// The items of a page: under the first of the names that holds an array.
std::optional<QJsonArray> pageItems(const QJsonObject &page, std::initializer_list<const char *> names)
{
    // The order of the names matters: the first that holds an array wins, even when that array is
    // empty.
    for (const char *name : names) {
        const QJsonValue items = page.value(QLatin1String(name));
        if (items.isArray())
            return items.toArray();
    }
    return std::nullopt;
}

// A server site says "isLast"; a cloud site gives "total"; without either, a page shorter
// than its "maxResults" is the last. An empty page always is.
bool isLastPage(const QJsonObject &page, qint64 startAt, qsizetype count)
{
    // Checked first, as the next request starts at startAt + count: with a count of 0 the same
    // page would be asked for without end.
    if (count == 0)
        return true;
    const QJsonValue isLast = page.value(QLatin1String("isLast"));
    if (isLast.isBool())
        return isLast.toBool();
    // With a total of 120, a page of 50 from 50 reaches 100 and another follows; the 20 from 100
    // reach 120 and end the list.
    if (const auto total = JsonReading::integer(page.value(QLatin1String("total"))))
        return startAt + count >= *total;
    const auto maxResults = JsonReading::integer(page.value(QLatin1String("maxResults")));
    // 30 items with a "maxResults" of 50 end the list; a full 50 lead to one more request, which
    // may bring an empty page.
    return count < maxResults.value_or(Request::createMetaPageSize);
}

// An issue type's id as the site gives it, a decimal text or a number.
std::optional<QString> issueTypeId(const QJsonObject &issueType)
{
    const QJsonValue id = issueType.value(QLatin1String("id"));
    if (const auto text = JsonReading::decimalText(id))
        return QString::number(*text);
    if (const auto number = JsonReading::integer(id))
        return QString::number(*number);
    return std::nullopt;
}

// The key a field goes under: its "fieldId", or its "key" when it has no id. A field whose
// "key" is given but is no text, or names another field than its "fieldId", is not used.
std::optional<QString> fieldKey(const QJsonObject &field)
{
    const QJsonValue fieldId = field.value(QLatin1String("fieldId"));
    const QJsonValue key = field.value(QLatin1String("key"));
    // A "fieldId" of "summary" with the same "key", or with none, gives "summary"; with a "key" of
    // 5 or "other" it gives nothing.
    if (field.contains(QLatin1String("key"))
        && (!key.isString() || (fieldId.isString() && fieldId.toString() != key.toString())))
        return std::nullopt;
    if (fieldId.isString() && !fieldId.toString().isEmpty())
        return fieldId.toString();
    if (key.isString() && !key.toString().isEmpty())
        return key.toString();
    return std::nullopt;
}

ClientAnswer failedAnswer(ZuvoDataKitError error)
{
    ClientAnswer answer;
    answer.error = std::move(error);
    return answer;
}

// The error of an answer that brings no page: the client's, or a status other than 2xx.
std::optional<ZuvoDataKitError> failure(const ClientAnswer &answer)
{
    if (answer.error)
        return answer.error;
    // writeError() is asked only for a bad status, where it always has an error: the body's
    // messages or the status as text.
    if (!answer.isSuccessStatus())
        return answer.writeError();
    if (!answer.data)
        return OperationErrors::empty();
    return std::nullopt;
}

} // namespace

void CreateMetaFetch::start(JiraAPIClientProtocol &client, QList<qint64> projectIds, Deliver deliver, Handler done)
{
    std::sort(projectIds.begin(), projectIds.end());
    auto fetch = std::make_shared<CreateMetaFetch>(client, std::move(projectIds), std::move(deliver), std::move(done));
    // Nothing to ask for: requestIssueTypes() would index an empty list. The handler is called
    // here, before start() returns.
    if (fetch->m_projectIds.isEmpty()) {
        fetch->m_finished = true;
        ClientAnswer answer;
        answer.data = QByteArrayLiteral(R"({"projects":[]})");
        answer.statusCode = 200;
        fetch->m_done(answer);
        return;
    }
    fetch->requestIssueTypes(0);
}

CreateMetaFetch::CreateMetaFetch(JiraAPIClientProtocol &client, QList<qint64> projectIds, Deliver deliver,
    Handler done)
    : m_client(client)
    , m_projectIds(std::move(projectIds))
    , m_deliver(std::move(deliver))
    , m_done(std::move(done))
{ }

void CreateMetaFetch::requestIssueTypes(qint64 startAt)
{
    // start() keeps no pointer to the fetch; the handlers under way are what keeps it alive
    // between requests.
    auto self = shared_from_this();
    m_client.createMetaIssueTypes(QString::number(m_projectIds.at(m_project)), startAt,
        m_deliver([self, startAt](const ClientAnswer &answer) { self->issueTypesPage(answer, startAt); }));
}

void CreateMetaFetch::issueTypesPage(const ClientAnswer &answer, qint64 startAt)
{
    if (m_finished)
        return;
    // Only the very first request can fall back. A 404 for a later project or page is a failure
    // like the others.
    if (answer.statusCode == 404 && m_project == 0 && startAt == 0) {
        // A server before 8.4: only the combined form is there.
        m_finished = true;
        m_client.createMeta(m_projectIds, m_deliver(m_done));
        return;
    }
    if (failure(answer))
        return fail(answer);
    const auto page = JsonReading::object(*answer.data);
    const auto items = page ? pageItems(*page, {"values", "issueTypes"}) : std::nullopt;
    if (!items)
        return fail(failedAnswer(OperationErrors::serialization()));
    for (const QJsonValue &item : *items) {
        if (item.isObject())
            m_issueTypes.append(item.toObject());
    }
    // The next start counts all items the page held, also those skipped above for being no object,
    // since the site counts them too.
    if (!isLastPage(*page, startAt, items->size()))
        return requestIssueTypes(startAt + items->size());

    m_fields = QList<QJsonObject>(m_issueTypes.size());
    m_issueTypeIds.clear();
    for (const QJsonObject &issueType : std::as_const(m_issueTypes)) {
        const std::optional<QString> id = issueTypeId(issueType);
        // An empty text is kept for a type without an id, so that the three lists share one index.
        m_issueTypeIds.append(id.value_or(QString()));
        // Counted for all types before the first request for fields goes out, so the count cannot
        // reach zero while lists are still to be asked for.
        if (id)
            ++m_fieldListsPending;
    }
    // Without a usable type no fields answer would come to count down, and the project would never
    // be closed.
    if (m_fieldListsPending == 0)
        return projectRead();
    for (qsizetype i = 0; i < m_issueTypes.size(); ++i) {
        if (!m_issueTypeIds.at(i).isEmpty())
            requestFields(i, 0);
    }
}

void CreateMetaFetch::requestFields(qsizetype issueType, qint64 startAt)
{
    auto self = shared_from_this();
    m_client.createMetaIssueTypeFields(QString::number(m_projectIds.at(m_project)), m_issueTypeIds.at(issueType),
        startAt, m_deliver([self, issueType, startAt](const ClientAnswer &answer) {
            self->fieldsPage(answer, issueType, startAt);
        }));
}

void CreateMetaFetch::fieldsPage(const ClientAnswer &answer, qsizetype issueType, qint64 startAt)
{
    if (m_finished)
        return;
    if (failure(answer))
        return fail(answer);
    const auto page = JsonReading::object(*answer.data);
    const auto items = page ? pageItems(*page, {"values", "fields", "results"}) : std::nullopt;
    if (!items)
        return fail(failedAnswer(OperationErrors::serialization()));
    // Answers for different types may alternate, so the index picks the list. A key that comes
    // twice keeps the later field.
    QJsonObject &fields = m_fields[issueType];
    for (const QJsonValue &item : *items) {
        const QJsonObject field = item.toObject();
        const std::optional<QString> key = fieldKey(field);
        if (!key) {
            qCWarning(lcOperations) << "A field of the create metadata without a usable key is left out";
            continue;
        }
        fields.insert(*key, field);
    }
    if (!isLastPage(*page, startAt, items->size()))
        return requestFields(issueType, startAt + items->size());
    // Only the last page of a list gets here, so a type with three pages counts down once.
    if (--m_fieldListsPending == 0)
        projectRead();
}

void CreateMetaFetch::projectRead()
{
    QJsonArray issueTypes;
    for (qsizetype i = 0; i < m_issueTypes.size(); ++i) {
        if (m_issueTypeIds.at(i).isEmpty())
            continue;
        QJsonObject issueType = m_issueTypes.at(i);
        issueType.insert(QLatin1String("fields"), m_fields.at(i));
        issueTypes.append(issueType);
    }
    m_projectsRead.append(QJsonObject { { QLatin1String("id"), QString::number(m_projectIds.at(m_project)) },
        { QLatin1String("issuetypes"), issueTypes } });
    // issueTypesPage() appends to these lists across pages; left filled, they would carry this
    // project's types into the next.
    m_issueTypes.clear();
    m_issueTypeIds.clear();
    m_fields.clear();
    if (++m_project < m_projectIds.size())
        return requestIssueTypes(0);

    m_finished = true;
    ClientAnswer combined;
    combined.data = QJsonDocument(QJsonObject { { QLatin1String("projects"), m_projectsRead } })
                        .toJson(QJsonDocument::Compact);
    combined.statusCode = 200;
    m_projectsRead = QJsonArray();
    m_done(combined);
}

void CreateMetaFetch::fail(const ClientAnswer &answer)
{
    m_finished = true;
    ClientAnswer failed = answer;
    // Puts the error into the answer also when only a bad status or a lacking body told of it, so
    // the handler can go by the error alone.
    failed.error = failure(answer);
    m_done(failed);
}
