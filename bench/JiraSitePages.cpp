// Making a search page of 150 detailed issues, as the board's synchronisation asks for it
// ("id IN (...) ORDER BY Rank ASC", every field, names, schema, edit metadata, rendered
// fields and transitions with their fields), by the Jira site of the framework from a
// generated site of 10,000 issues, beside its baseline in the same run: the way the fake
// site it replaced made its pages, the recorded issue copied and varied by id
// (SampleIssues) and written out.
//
//   page_kb   the page's size
//
// Goal: the site's page within the baseline's time.

#include "NetworkKit/Authentication.h"
#include "SampleIssues.h"
#include "Testing/JiraSite.h"
#include "Testing/JiraSiteGenerator.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

constexpr int kPage = 150;
constexpr int kSite = 10000;

JiraSite &site()
{
    static JiraSite site = [] {
        JiraSiteGenerator::Options options;
        options.issues = kSite;
        JiraSite::Options siteOptions;
        siteOptions.kind = JiraSite::Kind::server;
        siteOptions.maximumSearchResults = kPage;
        siteOptions.clock = [now = options.now] { return now; };
        return JiraSite(JiraSiteGenerator::make(options), siteOptions);
    }();
    return site;
}

// The search of one chunk of a board's ids (a thousand, as the client sends them).
JiraSite::Request searchRequest(qint64 startAt)
{
    QStringList ids;
    for (int i = 0; i < 1000; ++i)
        ids.append(QString::number(10001 + i));
    const QJsonObject body { { QStringLiteral("jql"), QStringLiteral("id IN (%1) ORDER BY Rank ASC").arg(ids.join(QStringLiteral(", "))) },
        { QStringLiteral("validateQuery"), false }, { QStringLiteral("startAt"), QString::number(startAt) },
        { QStringLiteral("fields"), QJsonArray { QStringLiteral("*all") } },
        { QStringLiteral("expand"),
            QJsonArray { QStringLiteral("names"), QStringLiteral("schema"), QStringLiteral("editmeta"),
                QStringLiteral("renderedFields"), QStringLiteral("transitions.fields") } },
        { QStringLiteral("maxResults"), kPage } };
    JiraSite::Request request;
    request.method = "POST";
    request.path = QStringLiteral("/rest/api/2/search");
    request.headers.insert("authorization", basicAuthorizationValue(QStringLiteral("user0"), JiraSiteGenerator::password()));
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return request;
}

void BM_SitePage(benchmark::State &state)
{
    JiraSite &jira = site();
    QList<JiraSite::Request> pages;
    for (int i = 0; i < 6; ++i)
        pages.append(searchRequest(150 * i));
    qint64 bytes = 0;
    qint64 page = 0;
    jira.answer(pages.first()); // the query's matches are kept for its later pages, as the client's pages ask
    for (auto _ : state) {
        const JiraSite::Answer answer = jira.answer(pages[page++ % 6]);
        if (answer.status != 200) {
            state.SkipWithError("the site refused the page");
            return;
        }
        bytes = answer.body.size();
        benchmark::DoNotOptimize(answer.body.data());
    }
    state.counters["page_kb"] = double(bytes) / 1024.0;
    state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(BM_SitePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RecordedTemplatePage(benchmark::State &state)
{
    QFile file(QStringLiteral(ZUVO_FIXTURES_DIR "/import/search_detailed.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("missing fixture");
        return;
    }
    const QJsonObject recorded = QJsonDocument::fromJson(file.readAll()).object();
    const SampleIssues samples(recorded.value(QStringLiteral("issues")).toArray().first().toObject(), QStringLiteral("ZV-"),
        QStringLiteral("customfield_10009"));
    qint64 bytes = 0;
    qint64 page = 0;
    for (auto _ : state) {
        const qint64 startAt = 150 * (page++ % 6);
        QJsonArray issues;
        for (qint64 i = startAt; i < startAt + kPage; ++i)
            issues.append(samples.issue(10001 + i));
        QJsonObject answer { { QStringLiteral("names"), recorded.value(QStringLiteral("names")) },
            { QStringLiteral("schema"), recorded.value(QStringLiteral("schema")) }, { QStringLiteral("startAt"), startAt },
            { QStringLiteral("maxResults"), kPage }, { QStringLiteral("total"), 1000 }, { QStringLiteral("issues"), issues } };
        const QByteArray body = QJsonDocument(answer).toJson(QJsonDocument::Compact);
        bytes = body.size();
        benchmark::DoNotOptimize(body.data());
    }
    state.counters["page_kb"] = double(bytes) / 1024.0;
    state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(BM_RecordedTemplatePage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
