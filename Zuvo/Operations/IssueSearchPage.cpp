#include "Operations/IssueSearchPage.h"

#include "Model/Issue.h"
#include "Operations/JsonReading.h"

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
