#include "Operations/BoardPageImport.h"

#include "Model/Issue.h"
#include "Model/IssueAnswerDigests.h"
#include "Model/IssueJsonReading.h"
#include "Operations/IssueSearchPage.h"
#include "Persistence/ManagedObjectContext.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace BoardPageImport {

namespace {

// One import of a page, and what it learnt of the digests.
struct PageRun
{
    qsizetype unchanged = 0;
    std::optional<qint64> dataVersion;
    QList<qint64> unchangedRowIds;
    QList<std::pair<Issue *, QByteArray>> imported; // each issue imported in full, with its digest

    static Result<PageRun, ZuvoDataKitError> run(const IssueSearchPage &page, const QString &rankCustomFieldKey,
                                                 ManagedObjectContext &context, bool tellUnchanged);
    // After the save: whether the digests of the issues taken as unchanged still stand.
    bool unchangedStand(ManagedObjectContext &context) const;
    void recordDigests(ManagedObjectContext &context) const;
};

Result<PageRun, ZuvoDataKitError> PageRun::run(
    const IssueSearchPage &page, const QString &rankCustomFieldKey, ManagedObjectContext &context, bool tellUnchanged)
{
    PageRun result;
    const qsizetype count = page.issues.size();
    // Digests are told only for a page whose issues' bytes are known, and over a store
    // without unsaved changes, which the stored digests could not know of.
    const bool digestible
        = count > 0 && page.answerHashes.size() == count && !context.hasChanges() && IssueAnswerDigests::prepare(context);
    // The digests and the issues are read in one snapshot of the store.
    ManagedObjectContext::ReadScope readScope(context);
    QList<std::optional<qint64>> ids(count);
    QList<QByteArray> digests(count);
    QList<bool> unchanged(count, false);
    if (digestible) {
        QHash<qint64, int> named;
        for (qsizetype i = 0; i < count; ++i) {
            ids[i] = IssueJson::numberOrDecimalId(page.issues.at(i).toObject().value(QLatin1String("id")));
            if (ids[i])
                ++named[*ids[i]];
            digests[i] = IssueAnswerDigests::digest(page.answerHashes.at(i), page.sprintKey, rankCustomFieldKey);
        }
        QList<qint64> once; // an issue named twice in a page is imported in full each time
        for (auto &id : ids) {
            if (id && named.value(*id) > 1)
                id.reset();
            else if (id)
                once.append(*id);
        }
        // A page imported again in full only records digests: it reads none.
        const auto stored = tellUnchanged ? IssueAnswerDigests::stored(once, context) : std::nullopt;
        result.dataVersion = IssueAnswerDigests::dataVersion(context);
        if (stored && result.dataVersion && !stored->isEmpty()) {
            QList<qint64> same;
            for (qsizetype i = 0; i < count; ++i) {
                if (ids[i] && stored->value(*ids[i]).digest == digests[i])
                    same.append(*ids[i]);
            }
            auto found = Issue::find(same, context);
            if (!found)
                return found.error();
            const double now = Issue::syncTimeNow();
            QSet<qint64> kept;
            for (Issue *issue : std::as_const(found.value())) {
                if (issue->objectID().rowId != stored->value(issue->id()).rowId)
                    continue;
                issue->setLastSync(now);
                kept.insert(issue->id());
                result.unchangedRowIds.append(issue->objectID().rowId);
            }
            for (qsizetype i = 0; i < count; ++i)
                unchanged[i] = ids[i] && kept.contains(*ids[i]);
        }
    }

    result.unchanged = std::count(unchanged.begin(), unchanged.end(), true);
    // The page as it came when nothing is left out, else the issues left to import.
    const bool whole = result.unchanged == 0 && page.unparsed.isEmpty();
    QJsonArray rest;
    AnswerReading restReading;
    const bool ownValuesRead = page.reading.ownValues.size() == count;
    if (!whole) {
        for (qsizetype i = 0; i < count; ++i) {
            if (unchanged[i])
                continue;
            // An issue the decoder left unread, which the store does not find unchanged after
            // all, is read here.
            const QJsonObject issue = page.issue(i);
            rest.append(issue);
            if (ownValuesRead)
                restReading.ownValues.append(page.isUnparsed(i) ? IssueOwnValues::read(issue) : page.reading.ownValues.at(i));
        }
        if (ownValuesRead)
            restReading.ids = Issue::idsNamedBy(rest, restReading.ownValues);
    }
    const QJsonArray &toImport = whole ? page.issues : rest;
    auto imported = toImport.isEmpty() ? ImportResult<QList<Issue *>>(QList<Issue *>())
                                       : Issue::parseDetailedJSON(toImport, page.sprintKey, rankCustomFieldKey, context,
                                                                  whole ? &page.reading : (ownValuesRead ? &restReading : nullptr));
    if (!imported) {
        context.rollback();
        return imported.error();
    }
    if (digestible && result.dataVersion) {
        QHash<qint64, QByteArray> digestOf;
        for (qsizetype i = 0; i < count; ++i) {
            if (ids[i] && !unchanged[i])
                digestOf.insert(*ids[i], digests[i]);
        }
        for (Issue *issue : std::as_const(imported.value())) {
            const auto digest = digestOf.constFind(issue->id());
            if (digest != digestOf.constEnd())
                result.imported.append({issue, *digest});
        }
    }
    return result;
}

bool PageRun::unchangedStand(ManagedObjectContext &context) const
{
    if (unchangedRowIds.isEmpty())
        return true;
    const auto standing = IssueAnswerDigests::countStored(unchangedRowIds, context);
    return standing && *standing == unchangedRowIds.size();
}

void PageRun::recordDigests(ManagedObjectContext &context) const
{
    if (!dataVersion || imported.isEmpty())
        return;
    QList<std::pair<qint64, QByteArray>> rows;
    rows.reserve(imported.size());
    for (const auto &[issue, digest] : imported) {
        if (!issue->isDeleted() && !issue->objectID().isTemporary())
            rows.append({issue->objectID().rowId, digest});
    }
    IssueAnswerDigests::write(rows, *dataVersion, context);
}

} // namespace

Result<qsizetype, ZuvoDataKitError> importAndSave(
    const IssueSearchPage &page, const QString &rankCustomFieldKey, ManagedObjectContext &context, const Save &save)
{
    for (const bool tellUnchanged : {true, false}) {
        auto imported = PageRun::run(page, rankCustomFieldKey, context, tellUnchanged);
        if (!imported)
            return imported.error();
        if (auto error = save())
            return *error;
        if (imported.value().unchangedStand(context)) {
            imported.value().recordDigests(context);
            return imported.value().unchanged;
        }
    }
    return qsizetype(0);
}

} // namespace BoardPageImport
