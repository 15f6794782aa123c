/*
 * Stands between the presenter and the remote data manager: requests go out through it unchanged,
 * and the raw answer comes back through it as a list of pull requests. Each answer or failure is
 * handed on with its own request, by which the presenter judges whether it still matters.
 */
#include "Modules/PullRequests/PullRequestsInteractor.h"

#include "Services/LogCategories.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

PullRequestsInteractor::~PullRequestsInteractor()
{
    traceDeinit("PullRequestsInteractor");
}

QList<PullRequest> PullRequestsInteractor::parsePullRequests(const QByteArray &data)
{
    // Bytes that are not valid JSON give a null document, whose object and "detail" array are
    // empty, so they end as an empty list and not as a failure.
    const QJsonDocument document = QJsonDocument::fromJson(data);
    const QJsonArray detail = document.object().value(QStringLiteral("detail")).toArray();
    if (detail.isEmpty())
        return {};
    QList<PullRequest> pullRequests;
    for (const QJsonValue &value :
        detail.first().toObject().value(QStringLiteral("pullRequests")).toArray()) {
        const QJsonObject object = value.toObject();
        const auto text = [&object](const char *key) { return object.value(QLatin1String(key)); };
        const QJsonValue id = text("id"), name = text("name"), status = text("status"), url = text("url"),
                         lastUpdate = text("lastUpdate");
        // One bad entry drops only itself: an "id" sent as the number 42 instead of the text "42"
        // is skipped, and the entries around it are kept.
        if (!id.isString() || !name.isString() || !status.isString() || !url.isString()
            || !lastUpdate.isString())
            continue;
        pullRequests.append(PullRequest {
            id.toString(), name.toString(), status.toString(), url.toString(), lastUpdate.toString() });
    }
    return pullRequests;
}

void PullRequestsInteractor::fetchPullRequests(const PullRequestsRequest &request)
{
    if (m_remoteDataManager)
        m_remoteDataManager->fetchPullRequests(request);
}

void PullRequestsInteractor::didReceive(const QByteArray &data, const PullRequestsRequest &request)
{
    const QList<PullRequest> pullRequests = parsePullRequests(data);
    // The presenter is held weakly, so an answer that arrives after it is gone is dropped.
    if (const auto presenter = m_presenter.lock())
        presenter->didFetch(pullRequests, request);
}

void PullRequestsInteractor::didFail(const PullRequestsRequest &request)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFailToFetch(request);
}
