#include "Operations/IssueSearchPage.h"

#include "Model/Issue.h"
#include "Model/IssueAnswerDigests.h"
#include "Operations/JsonReading.h"

namespace {

// Walks a body that is known to be valid JSON, to find the bytes of each element of the
// top object's "issues" array. Gives nothing when it cannot tell them for sure: a key of
// the top object that is written with an escape, or "issues" named twice.
class IssueSpans
{
public:
    explicit IssueSpans(const QByteArray &body) : m_p(body.constData()), m_end(body.constData() + body.size()) { }

    std::optional<QList<QByteArrayView>> find()
    {
        QList<QByteArrayView> spans;
        int named = 0;
        blanks();
        if (!next('{'))
            return std::nullopt;
        for (;;) {
            blanks();
            if (next('}'))
                break;
            if (m_p >= m_end || *m_p != '"')
                return std::nullopt;
            const char *keyStart = m_p + 1;
            if (!string())
                return std::nullopt;
            const QByteArrayView key(keyStart, m_p - 1 - keyStart);
            if (key.contains('\\'))
                return std::nullopt;
            blanks();
            if (!next(':'))
                return std::nullopt;
            blanks();
            if (key == QByteArrayView("issues")) {
                ++named;
                if (!next('['))
                    return std::nullopt;
                for (;;) {
                    blanks();
                    if (next(']'))
                        break;
                    const char *start = m_p;
                    if (!value())
                        return std::nullopt;
                    spans.append(QByteArrayView(start, m_p - start));
                    blanks();
                    if (!next(',') && (m_p >= m_end || *m_p != ']'))
                        return std::nullopt;
                }
            } else if (!value()) {
                return std::nullopt;
            }
            blanks();
            if (!next(',') && (m_p >= m_end || *m_p != '}'))
                return std::nullopt;
        }
        if (named != 1)
            return std::nullopt;
        return spans;
    }

private:
    void blanks()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    bool next(char c)
    {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    // At its opening quote; ends after the closing one.
    bool string()
    {
        ++m_p;
        while (m_p < m_end) {
            const char c = *m_p++;
            if (c == '\\') {
                ++m_p;
            } else if (c == '"') {
                return m_p <= m_end;
            }
        }
        return false;
    }
    bool value()
    {
        if (m_p >= m_end)
            return false;
        if (*m_p == '"')
            return string();
        if (*m_p == '{' || *m_p == '[') {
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
        while (m_p < m_end && *m_p != ',' && *m_p != '}' && *m_p != ']' && *m_p != ' ' && *m_p != '\n'
               && *m_p != '\r' && *m_p != '\t')
            ++m_p;
        return true;
    }

    const char *m_p;
    const char *m_end;
};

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
    const QJsonValue token = json->value(QStringLiteral("nextPageToken"));
    page.nextPageToken = token.toString();
    page.isLast = json->value(QStringLiteral("isLast")).toBool(false);
    // Cloud's token-paged search has no offsets; a classic answer may still say "isLast".
    page.tokenPaging = json->contains(QStringLiteral("nextPageToken"))
        || (!json->contains(QStringLiteral("startAt")) && json->contains(QStringLiteral("isLast")));
    page.reading = Issue::readAnswer(page.issues);
    page.sprintKey = page.sprintCustomFieldKey();
    if (const auto spans = IssueSpans(body).find(); spans && spans->size() == page.issues.size()) {
        page.answerHashes.reserve(spans->size());
        for (const QByteArrayView span : *spans)
            page.answerHashes.append(IssueAnswerDigests::answerHash(span.data(), span.size()));
    }
    return page;
}

QString IssueSearchPage::customFieldKey(const QString &customType) const
{
    const QJsonValue schema = json.value(QStringLiteral("schema"));
    if (!schema.isObject())
        return {};
    const QJsonObject fields = schema.toObject();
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
        if (isLast || nextPageToken.isEmpty() || nextPageToken == requested.nextPageToken)
            return std::nullopt;
        return SearchCursor { 0, nextPageToken };
    }
    if (!startAt || !maxResults || *maxResults <= 0)
        return std::nullopt;
    const qint64 nextStart = *startAt + *maxResults;
    if (nextStart <= requested.startAt)
        return std::nullopt;
    return SearchCursor { nextStart, {} };
}

std::optional<std::pair<qint64, qint64>> IssueSearchPage::progress(const SearchCursor &requested) const
{
    if (tokenPaging || !startAt || !maxResults || !total || *startAt != requested.startAt)
        return std::nullopt;
    const qint64 done = requested.startAt + *maxResults;
    if (done >= *total)
        return std::nullopt;
    return std::make_pair(done, *total);
}
