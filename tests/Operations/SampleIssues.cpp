/*
 * Turns one recorded issue into as many different ones as a test needs, by replacing the parts
 * that should vary with values computed from the id. The same id gives the same issue each time,
 * so a test can work out what to expect without keeping the generated data. Qt's JSON values are
 * copies, so each nested object is taken out, changed and put back, and the recorded issue itself
 * stays as it was.
 */
#include "SampleIssues.h"

#include <QJsonArray>

namespace {

struct StatusSample
{
    const char *id;
    const char *name;
};
constexpr StatusSample statuses[] = { { "1", "Open" }, { "4", "Reopened" }, { "3", "In Progress" },
    { "5", "Resolved" } };

const StatusSample &statusOf(qint64 id)
{
    // The remainder picks the entry, so ids 4, 5, 6 and 7 get the statuses "1", "4", "3" and "5".
    // Ids must not be negative, as a negative remainder would fall outside the table.
    return statuses[id % 4];
}

// Numbers the elements from firstId upwards. The array comes by value, so the caller's own is not
// changed.
QJsonArray withIds(QJsonArray array, qint64 firstId)
{
    for (qsizetype i = 0; i < array.size(); ++i) {
        QJsonObject element = array[i].toObject();
        element.insert(QStringLiteral("id"), QString::number(firstId + i));
        array[i] = element;
    }
    return array;
}

// Everything about a user follows from the number, so two issues with the same number name the
// same user.
QJsonObject user(qint64 n)
{
    const QString name = QStringLiteral("user%1").arg(n);
    return QJsonObject { { QStringLiteral("key"), name }, { QStringLiteral("name"), name },
        { QStringLiteral("displayName"), QStringLiteral("User %1").arg(n) },
        { QStringLiteral("emailAddress"), name + QStringLiteral("@example.com") },
        { QStringLiteral("active"), true },
        { QStringLiteral("avatarUrls"),
            QJsonObject { { QStringLiteral("48x48"), QStringLiteral("https://a.example/%1").arg(n) } } } };
}

// Replaces the list at object[key][listKey] by a copy with its own ids.
void renumber(QJsonObject &object, const QString &key, const QString &listKey, qint64 firstId)
{
    // A missing key would be added here with an empty list, which is why the callers check for the
    // key first.
    QJsonObject inner = object.value(key).toObject();
    inner.insert(listKey, withIds(inner.value(listKey).toArray(), firstId));
    object.insert(key, inner);
}

} // namespace

SampleIssues::SampleIssues(const QJsonObject &recordedIssue, const QString &keyPrefix, const QString &rankFieldKey)
    : m_recorded(recordedIssue)
    , m_keyPrefix(keyPrefix)
    , m_rankFieldKey(rankFieldKey)
{ }

QString SampleIssues::statusId(qint64 id)
{
    return QString::fromLatin1(statusOf(id).id);
}

QJsonObject SampleIssues::issue(qint64 id) const
{
    // For id 123 the assignee is user23, the reporter user30 and the labels label3 and label6. The
    // status is the fourth entry, "Resolved".
    QJsonObject issue = m_recorded;
    issue.insert(QStringLiteral("id"), QString::number(id));
    issue.insert(QStringLiteral("key"), m_keyPrefix + QString::number(id));
    QJsonObject fields = issue.value(QStringLiteral("fields")).toObject();
    QJsonObject rendered = issue.value(QStringLiteral("renderedFields")).toObject();
    fields.insert(QStringLiteral("summary"), QStringLiteral("Issue number %1").arg(id));
    fields.insert(QStringLiteral("assignee"), user(id % 50));
    fields.insert(QStringLiteral("reporter"), user((id + 7) % 50));
    fields.insert(QStringLiteral("labels"),
        QJsonArray { QStringLiteral("label%1").arg(id % 20), QStringLiteral("label%1").arg((id + 3) % 20) });
    // Padded with zeros to six digits, so that ranks sort as text in the order of the ids: 123
    // gives "0|1000123:".
    fields.insert(m_rankFieldKey, QStringLiteral("0|1%1:").arg(id, 6, 10, QLatin1Char('0')));
    QJsonObject status = fields.value(QStringLiteral("status")).toObject();
    status.insert(QStringLiteral("id"), QString::fromLatin1(statusOf(id).id));
    status.insert(QStringLiteral("name"), QString::fromLatin1(statusOf(id).name));
    fields.insert(QStringLiteral("status"), status);

    // Leaves ten ids per issue for each kind of child: issue 123 has 1230 to 1239. A recorded list
    // of more than ten entries would run into the ids of the next issue.
    const qint64 base = id * 10;
    if (fields.contains(QStringLiteral("comment")))
        renumber(fields, QStringLiteral("comment"), QStringLiteral("comments"), base);
    // Uses the same base as the plain comments, so a rendered comment and its plain one get the
    // same id by their position.
    if (rendered.contains(QStringLiteral("comment")))
        renumber(rendered, QStringLiteral("comment"), QStringLiteral("comments"), base);
    if (fields.contains(QStringLiteral("worklog")))
        renumber(fields, QStringLiteral("worklog"), QStringLiteral("worklogs"), base);
    if (fields.contains(QStringLiteral("attachment")))
        fields.insert(
            QStringLiteral("attachment"), withIds(fields.value(QStringLiteral("attachment")).toArray(), base));
    fields.insert(QStringLiteral("subtasks"), QJsonArray());
    // Each issue blocks the one before it.
    const QJsonArray links = fields.value(QStringLiteral("issuelinks")).toArray();
    if (!links.isEmpty()) {
        // Only the first recorded link is kept and pointed at the previous issue, so issue 123
        // links to 122.
        QJsonObject link = links.first().toObject();
        link.insert(QStringLiteral("id"), QString::number(base));
        QJsonObject other = link.value(QStringLiteral("outwardIssue")).toObject();
        other.insert(QStringLiteral("id"), QString::number(id - 1));
        other.insert(QStringLiteral("key"), m_keyPrefix + QString::number(id - 1));
        link.insert(QStringLiteral("outwardIssue"), other);
        fields.insert(QStringLiteral("issuelinks"), QJsonArray { link });
    }
    issue.insert(QStringLiteral("fields"), fields);
    if (!rendered.isEmpty())
        issue.insert(QStringLiteral("renderedFields"), rendered);
    return issue;
}
