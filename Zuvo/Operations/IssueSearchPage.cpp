/*
 * Reads one search answer into a page and works out where the next page starts. Given known
 * digests, it first finds each issue's bytes in the body, hashes them, and parses only the issues
 * whose digest does not match. If the bytes cannot be told apart for certain, the plain read of
 * the whole body takes over. Unread issues stay in the page as bytes, and issue() parses them on
 * request.
 */
#include "Operations/IssueSearchPage.h"

#include "Model/Issue.h"
#include "Model/IssueAnswerDigests.h"
#include "Model/IssueJsonReading.h"
#include "Operations/JsonByteCursor.h"
#include "Operations/JsonReading.h"

#include <QJsonDocument>

#include <cstring>

namespace {

// Walks bytes that are known to be valid JSON, to find the bytes of values without reading
// them. Refuses what it cannot tell for sure: a key written with an escape.
class JsonScan : private JsonByteCursor
{
public:
    using JsonByteCursor::JsonByteCursor;

    // The members of the object here: member(key, bytes of the value) for each.
    template <class F>
    bool members(F member)
    {
        return items('{', '}', [&] {
            const auto read = key([&] { return string(); });
            if (!read || read->contains('\\'))
                return false;
            const char *valueStart = m_p;
            if (!value())
                return false;
            member(*read, QByteArrayView(valueStart, m_p - valueStart));
            return true;
        });
    }

    // The elements of the array here: element(bytes) for each.
    template <class F>
    bool elements(F element)
    {
        return items('[', ']', [&] {
            const char *start = m_p;
            if (!value())
                return false;
            element(QByteArrayView(start, m_p - start));
            return true;
        });
    }

private:
    // At its opening quote; ends after the closing one. The quotes are found a block at a
    // time (texts are most of a page's bytes); a quote ends the string unless an odd run of
    // backslashes stands before it.
    bool string()
    {
        const char *text = ++m_p;
        while (m_p < m_end) {
            const auto *quote = static_cast<const char *>(std::memchr(m_p, '"', size_t(m_end - m_p)));
            if (!quote)
                return false;
            const char *before = quote;
            // In a\"b" the first quote has one backslash before it, an odd run, so the search goes
            // on and ends at the second quote. In a\\" the two backslashes are an escaped
            // backslash, so that quote does end the string. The run is never followed back past
            // the start of the text.
            while (before > text && before[-1] == '\\')
                --before;
            m_p = quote + 1;
            if ((quote - before) % 2 == 0)
                return true;
        }
        return false;
    }
    // Steps over one value of any kind and leaves m_p just behind it. A string or container that
    // does not close before the bytes end fails.
    bool value()
    {
        if (m_p >= m_end)
            return false;
        if (*m_p == '"')
            return string();
        if (*m_p == '{' || *m_p == '[') {
            // One count serves both kinds of bracket, as valid JSON nests them properly: {"a":[1]}
            // goes 1, 2, 1, 0 and ends there. Strings are skipped whole, so that a bracket inside
            // a text is not counted.
            int depth = 0;
            while (m_p < m_end) {
                const char c = *m_p;
                if (c == '"') {
                    if (!string())
                        return false;
                    continue;
                }
                ++m_p;
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return true;
            }
            return false;
        }
        // A number, true, false or null has no closing mark, so it ends before a separator, a
        // closing bracket or a blank, which is left for the caller.
        while (m_p < m_end && *m_p != ',' && *m_p != '}' && *m_p != ']' && !isBlank(*m_p))
            ++m_p;
        return true;
    }
};

// The bytes of the top object's one "issues" array, and of each of its elements.
struct IssueBytes
{
    // Both are views into the scanned body, which must outlive them; read() also uses the array's
    // address to find its offset.
    QByteArrayView array;
    QList<QByteArrayView> issues;
};
std::optional<IssueBytes> issueBytes(const QByteArray &body)
{
    int named = 0;
    IssueBytes bytes;
    const bool read = JsonScan(body).members([&](QByteArrayView key, QByteArrayView value) {
        if (key == QByteArrayView("issues")) {
            ++named;
            bytes.array = value;
        }
    });
    // With a repeated "issues" it would be unclear which array belongs to the parsed page.
    if (!read || named != 1)
        return std::nullopt;
    if (!JsonScan(bytes.array).elements([&](QByteArrayView element) { bytes.issues.append(element); }))
        return std::nullopt;
    return bytes;
}

// The "id" of one issue's bytes, when they name one once.
std::optional<QJsonValue> idOf(QByteArrayView issue)
{
    int named = 0;
    QByteArrayView raw;
    const bool read = JsonScan(issue).members([&](QByteArrayView key, QByteArrayView value) {
        if (key == QByteArrayView("id")) {
            ++named;
            raw = value;
        }
    });
    if (!read || named != 1)
        return std::nullopt;
    // QJsonDocument takes an object or array at the top, so a bare 10001 is read as [10001]. The
    // id keeps its type, number or text.
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + raw.toByteArray() + "]");
    if (!wrapped.isArray() || wrapped.array().size() != 1)
        return std::nullopt;
    return wrapped.array().first();
}

} // namespace

std::optional<IssueSearchPage> IssueSearchPage::read(const QByteArray &body)
{
    const auto json = JsonReading::object(body);
    if (!json || !JsonReading::isArrayOfObjects(json->value(QStringLiteral("issues"))))
        return std::nullopt;
    IssueSearchPage page;
    page.json = *json;
    page.issues = json->value(QStringLiteral("issues")).toArray();
    page.startAt = JsonReading::integer(json->value(QStringLiteral("startAt")));
    page.maxResults = JsonReading::integer(json->value(QStringLiteral("maxResults")));
    page.total = JsonReading::integer(json->value(QStringLiteral("total")));
    // A missing or null token becomes an empty string, which next() takes as the end.
    const QJsonValue token = json->value(QStringLiteral("nextPageToken"));
    page.nextPageToken = token.toString();
    page.isLast = json->value(QStringLiteral("isLast")).toBool(false);
    // Cloud's token-paged search has no offsets; a classic answer may still say "isLast".
    page.tokenPaging = json->contains(QStringLiteral("nextPageToken"))
        || (!json->contains(QStringLiteral("startAt")) && json->contains(QStringLiteral("isLast")));
    page.reading = Issue::readAnswer(page.issues);
    page.sprintKey = page.sprintCustomFieldKey();
    return page;
}

std::optional<IssueSearchPage> IssueSearchPage::read(const QByteArray &body, const KnownDigests *known)
{
    if (!known)
        return read(body);
    const auto bytes = issueBytes(body);
    if (!bytes)
        return read(body);
    // With nothing to compare against, the issues are all parsed and only gain hashes. These are
    // matched to issues by index, so they are added only when both ways of reading count the same
    // number.
    if (known->byId.isEmpty()) {
        auto page = read(body);
        if (page && bytes->issues.size() == page->issues.size()) {
            page->answerHashes.reserve(bytes->issues.size());
            for (const QByteArrayView issue : bytes->issues)
                page->answerHashes.append(IssueAnswerDigests::answerHash(issue.data(), issue.size()));
        }
        return page;
    }
    // The page's own values, read without its issues.
    const qsizetype arrayAt = bytes->array.data() - body.constData();
    // The array is cut out of the text: {"total":2,"issues":[…]} is read as
    // {"total":2,"issues":[]}. This gives the sprint key, which the digests below need, before any
    // issue is parsed.
    auto page = read(body.left(arrayAt) + "[]" + body.mid(arrayAt + bytes->array.size()));
    if (!page)
        return read(body);
    QJsonArray issues;
    // One slot per issue, so that an index means the same issue here and in the page's issues; a
    // slot left empty marks an issue that was parsed.
    QList<QByteArray> unparsed(bytes->issues.size());
    bool pruned = false;
    for (qsizetype i = 0; i < bytes->issues.size(); ++i) {
        const QByteArrayView bytesOfIssue = bytes->issues.at(i);
        const QByteArray hash = IssueAnswerDigests::answerHash(bytesOfIssue.data(), bytesOfIssue.size());
        const auto id = idOf(bytesOfIssue);
        const auto number = id ? IssueJson::numberOrDecimalId(*id) : std::nullopt;
        // The digest is made from the field keys as well as the bytes, so an issue is not taken as
        // unchanged on its bytes alone. An issue without a usable id is parsed.
        if (number
            && known->byId.value(*number) == IssueAnswerDigests::digest(hash, page->sprintKey, known->rankKey)) {
            issues.append(QJsonObject {{QStringLiteral("id"), *id}});
            unparsed[i] = bytesOfIssue.toByteArray();
            pruned = true;
        } else {
            const QJsonDocument issue = QJsonDocument::fromJson(bytesOfIssue.toByteArray());
            if (!issue.isObject())
                return read(body); // refused as a whole, as the page is
            issues.append(issue.object());
        }
        page->answerHashes.append(hash);
    }
    page->issues = issues;
    if (pruned)
        page->unparsed = unparsed;
    // The reading made above came from the empty array, so it is made again; an unread issue adds
    // no more than its id to it.
    page->reading = Issue::readAnswer(page->issues);
    return page;
}

// Callers that need an issue's fields must come through here, as the entry in issues may hold only
// an id. The bytes are parsed anew on each call.
QJsonObject IssueSearchPage::issue(qsizetype index) const
{
    if (isUnparsed(index))
        return QJsonDocument::fromJson(unparsed.at(index)).object();
    return issues.at(index).toObject();
}

bool IssueSearchPage::isUnparsed(qsizetype index) const
{
    // The size test comes first because the list is empty when no issue was left unread.
    return index < unparsed.size() && !unparsed.at(index).isEmpty();
}

QString IssueSearchPage::customFieldKey(const QString &customType) const
{
    const QJsonValue schema = json.value(QStringLiteral("schema"));
    if (!schema.isObject())
        return {};
    const QJsonObject fields = schema.toObject();
    // A schema of {"customfield_7":{"custom":"x"}} gives "customfield_7" for "x". If several
    // entries match, the first in the object's key order is taken.
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field) {
        const QJsonValue custom = field.value().toObject().value(QStringLiteral("custom"));
        if (custom.isString() && custom.toString() == customType)
            return field.key();
    }
    return {};
}

QString IssueSearchPage::sprintCustomFieldKey() const
{
    return customFieldKey(QStringLiteral("com.pyxis.greenhopper.jira:gh-sprint"));
}

QString IssueSearchPage::rankCustomFieldKey() const
{
    return customFieldKey(QStringLiteral("com.pyxis.greenhopper.jira:gh-lexo-rank"));
}

std::optional<SearchCursor> IssueSearchPage::next(const SearchCursor &requested) const
{
    if (issues.isEmpty())
        return std::nullopt;
    if (tokenPaging) {
        // A token equal to the one just sent would ask for the same page again without end.
        if (isLast || nextPageToken.isEmpty() || nextPageToken == requested.nextPageToken)
            return std::nullopt;
        return SearchCursor { 0, nextPageToken };
    }
    if (!startAt || !maxResults || *maxResults <= 0)
        return std::nullopt;
    // The step is the page size the answer states, not the number of issues it holds: 50 + 50
    // gives 100 even if only 48 came. If a request for 100 is answered with a start of 0 and a
    // size of 50, the result 50 does not pass 100 and reading stops.
    const qint64 nextStart = *startAt + *maxResults;
    if (nextStart <= requested.startAt)
        return std::nullopt;
    return SearchCursor { nextStart, {} };
}

std::optional<std::pair<qint64, qint64>> IssueSearchPage::progress(const SearchCursor &requested) const
{
    if (tokenPaging || !startAt || !maxResults || !total || *startAt != requested.startAt)
        return std::nullopt;
    // With a size of 50 and a total of 120, the page at 50 reports (100, 120); the one at 100
    // would reach 150 and reports nothing.
    const qint64 done = requested.startAt + *maxResults;
    if (done >= *total)
        return std::nullopt;
    return std::make_pair(done, *total);
}
