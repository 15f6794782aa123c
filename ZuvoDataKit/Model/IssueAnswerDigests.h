#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

class ManagedObjectContext;
struct RelationshipDescription;

// The digest of the answer each issue was last imported from in full, kept beside the
// store's tables, so that a sync can tell an issue whose answer did not change from one
// it has to import again.
//
// A digest stands only while importing that answer again would change nothing but the
// issue's lastSync: triggers of the store drop it with every change of what the import
// reads or writes for the issue, whoever makes it (either context, a local edit, a
// delete, another issue's import): the issue's own values (all but lastSync and the
// search bookkeeping), its parent's and subtasks' ranks and ids, the rows that point at
// it (comments, work logs, attachments, links, transitions, field values, permissions)
// and its many-to-many pairs (labels, versions, components). A changed or deleted shared
// object that the import reads (a status, project, issue type, priority, resolution,
// sprint, label, version, component, field, field option, link type, person or status
// category) drops every digest: the import chooses by them (a sprint's state) and sets
// them from the answer.
namespace IssueAnswerDigests {

// Bump whenever the detailed issue import reads or writes anything else of an answer:
// digests taken by an earlier import no longer tell that nothing would change.
constexpr int importVersion = 1;

// Makes the digest table and its triggers when the store does not have them as this
// version makes them (then every digest taken before is dropped). Run outside any
// transaction of the context's connection; false when it could not be done.
bool prepare(ManagedObjectContext &context);

// The relationships by whose columns the triggers find rows (a parent's subtasks): their
// indexes serve every write of the store, deferred loads included.
QSet<const RelationshipDescription *> relationshipsLookedUp();

// The digest of an issue's answer as the import reads it: the hash of the issue's bytes
// with what else the import takes (the page's sprint field, the board's rank field).
QByteArray digest(const QByteArray &answerHash, const QString &sprintKey, const QString &rankKey);

// Hash of one issue's bytes in an answer.
QByteArray answerHash(const char *data, qsizetype size);

struct Stored
{
    qint64 rowId = 0;
    QByteArray digest;
};
// The stored digests of the issues of those ids, by id, read with the context's current
// snapshot of the store; nullopt when they cannot be read.
std::optional<QHash<qint64, Stored>> stored(const QList<qint64> &issueIds, ManagedObjectContext &context);

// How many of the issues of those row ids have a digest.
std::optional<qsizetype> countStored(const QList<qint64> &rowIds, ManagedObjectContext &context);

// Tells whether another connection saved since: taken in the snapshot an import read, and
// handed to write(), which writes nothing when it changed.
std::optional<qint64> dataVersion(ManagedObjectContext &context);

// Records the digests (by row id) of issues just imported in full and saved, unless
// another connection saved anything since the import's snapshot (its change may be one
// that the triggers dropped before these were written). False when nothing was written.
bool write(const QList<std::pair<qint64, QByteArray>> &digests, qint64 dataVersionOfImport,
           ManagedObjectContext &context);

} // namespace IssueAnswerDigests
