/*
 * Keeps a digest for an issue's row in a side table of the store and has it deleted when data the
 * import depends on changes, so a digest still there speaks for an unchanged issue. prepare()
 * comes first: it makes the table and triggers that the other calls rely on. answerHash() and
 * digest() compute the value to compare, stored() and countStored() read what is left, and write()
 * saves new digests if no other connection has committed since the data version it is given.
 * Deletions come from triggers and, for newly linked rows, from a statement run with each save.
 */
#include "Model/IssueAnswerDigests.h"

#include "Model/Issue.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/SqlSchema.h"
#include "Persistence/StoreConnection.h"
#include "Support/ZuvoLog.h"

#include <QCryptographicHash>
#include <QMutex>
#include <QVariant>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

namespace IssueAnswerDigests {

namespace {

const QString digestTable = QStringLiteral("\"Z_ISSUEDIGEST\"");
// prepare() finds old triggers by this prefix, spelled out again in its LIKE pattern; both have to
// change together.
const QLatin1String triggerPrefix("Z_ISSUEDIGEST_");

// Issue attributes that the import neither reads nor needs unchanged: the time of the
// sync and the search's own bookkeeping.
const QSet<QString> untrackedAttributes = {
    QStringLiteral("lastSync"), QStringLiteral("isLocalSearchResult"), QStringLiteral("isRemoteSearchResult"),
    QStringLiteral("searchOrder")};
// Memberships of the board's columns and backlog, which the import neither reads nor writes.
const QSet<QString> untrackedManyToMany = {QStringLiteral("backlog"), QStringLiteral("columns")};
// The shared objects that the import finds, chooses by or sets from an answer, with the
// columns whose change matters when not all do (a person is only ever found by its keys).
const QList<std::pair<QString, QStringList>> sharedEntities = {
    {QStringLiteral("Status"), {}},        {QStringLiteral("StatusCategory"), {}},
    {QStringLiteral("Priority"), {}},      {QStringLiteral("Project"), {}},
    {QStringLiteral("IssueType"), {}},     {QStringLiteral("Resolution"), {}},
    {QStringLiteral("Sprint"), {}},        {QStringLiteral("Label"), {}},
    {QStringLiteral("Version"), {}},       {QStringLiteral("IssueComponent"), {}},
    {QStringLiteral("CustomField"), {}},   {QStringLiteral("CustomFieldOption"), {}},
    {QStringLiteral("IssueLinkType"), {}},
    {QStringLiteral("User"), {QStringLiteral("accountId"), QStringLiteral("userKey")}},
};

// The statements that make the table and the triggers, derived from the model.
QStringList schemaStatements(const ModelDescription &model, const QString &signature)
{
    const EntityDescription *issueEntity = model.entity(Issue::entityName());
    if (!issueEntity)
        return {};
    const EntityDescription &issue = *issueEntity;
    const QString issues = SqlSchema::table(issue);
    const QString pk = SqlSchema::primaryKey();
    const QString parent = SqlSchema::column(*issue.relationship(QStringLiteral("parent")));
    // A null reference deletes nothing, since a comparison with NULL is never true in SQL; an
    // issue without a parent needs no check.
    auto dropOne = [](const QString &rowId) {
        return QStringLiteral("DELETE FROM ") + digestTable + QStringLiteral(" WHERE \"issue\" = ") + rowId
            + QLatin1Char(';');
    };
    const QString dropAll = QStringLiteral("DELETE FROM ") + digestTable + QLatin1Char(';');
    auto dropSubtasks = [&](const QString &rowId) {
        return QStringLiteral("DELETE FROM ") + digestTable + QStringLiteral(" WHERE \"issue\" IN (SELECT ") + pk
            + QStringLiteral(" FROM ") + issues + QStringLiteral(" WHERE ") + parent + QStringLiteral(" = ")
            + rowId + QStringLiteral(");");
    };
    int serial = 0;
    QStringList statements;
    // Numbers the triggers from 1 in the order they are made. The first one's name ends in _1,
    // which prepare() looks for.
    auto trigger = [&](const QString &event, const QString &table, const QString &body) {
        statements << QStringLiteral("CREATE TRIGGER ")
                + SqlSchema::quoted(triggerPrefix + signature + QLatin1Char('_') + QString::number(++serial))
                + QStringLiteral(" AFTER ") + event + QStringLiteral(" ON ") + table + QStringLiteral(" BEGIN ")
                + body + QStringLiteral(" END");
    };

    // The issue's own row, and its parent's set of subtasks.
    QStringList tracked;
    for (const AttributeDescription &a : issue.attributes) {
        if (!untrackedAttributes.contains(a.name))
            tracked << SqlSchema::column(a);
    }
    for (const RelationshipDescription &r : issue.relationships) {
        if (!r.toMany)
            tracked << SqlSchema::column(r);
    }
    trigger(QStringLiteral("INSERT"), issues, dropOne(QStringLiteral("new.") + pk) + dropOne(QStringLiteral("new.") + parent));
    // Rows still naming the deleted issue as their parent lose their digests too.
    trigger(QStringLiteral("DELETE"), issues,
            dropOne(QStringLiteral("old.") + pk) + dropOne(QStringLiteral("old.") + parent)
                + dropSubtasks(QStringLiteral("old.") + pk));
    // Clears the old and the new parent as well: moving subtask 7 from issue 3 to issue 5 drops
    // the digests of 7, 3 and 5. SQLite fires this when a listed column is assigned, even to the
    // value it already has.
    trigger(QStringLiteral("UPDATE OF ") + tracked.join(QLatin1Char(',')), issues,
            dropOne(QStringLiteral("new.") + pk) + dropOne(QStringLiteral("old.") + parent)
                + dropOne(QStringLiteral("new.") + parent));
    // A subtask's rank is read from its parent's, and its parent found by id or key.
    QStringList readBySubtasks;
    for (const char *name : {"lexoRank", "id", "key"}) {
        const AttributeDescription *attribute = issue.attribute(QLatin1String(name));
        if (!attribute)
            return {};
        readBySubtasks << SqlSchema::column(*attribute);
    }
    trigger(QStringLiteral("UPDATE OF ") + readBySubtasks.join(QLatin1Char(',')), issues,
            dropSubtasks(QStringLiteral("new.") + pk));

    // Rows that point at an issue.
    for (const EntityDescription &e : model.entities()) {
        if (&e == &issue || e.name == issue.name)
            continue;
        QStringList columns;
        for (const RelationshipDescription &r : e.relationships) {
            if (!r.toMany && r.destinationName == issue.name)
                columns << SqlSchema::column(r);
        }
        if (columns.isEmpty())
            continue;
        QString inserted, deleted;
        for (const QString &column : std::as_const(columns)) {
            inserted += dropOne(QStringLiteral("new.") + column);
            deleted += dropOne(QStringLiteral("old.") + column);
        }
        // New rows drop their issues' digests by the save's statement (linkedRows()).
        trigger(QStringLiteral("DELETE"), SqlSchema::table(e), deleted);
        // Both ends are dropped, so a row moved from issue 4 to issue 9 clears both.
        trigger(QStringLiteral("UPDATE"), SqlSchema::table(e), deleted + inserted);
    }

    // The issue's many-to-many pairs.
    for (const RelationshipDescription &r : issue.relationships) {
        if (!r.isManyToMany() || untrackedManyToMany.contains(r.name))
            continue;
        // The own column holds the issue's side of the pair, so a removed pair clears only that
        // issue's digest.
        const QString own = SqlSchema::joinOwnColumn(r);
        trigger(QStringLiteral("DELETE"), SqlSchema::joinTable(r), dropOne(QStringLiteral("old.") + own));
    }

    // Shared objects, and the pairs between them (a project's issue types).
    QSet<QString> shared;
    for (const auto &[name, columns] : sharedEntities) {
        const EntityDescription *e = model.entity(name);
        if (!e)
            continue;
        shared.insert(name);
        QStringList quoted;
        for (const QString &column : columns)
            quoted << SqlSchema::quoted(column);
        // A shared object can belong to many issues, so a change empties the whole table; for a
        // User row only updates of the two listed columns count.
        trigger(quoted.isEmpty() ? QStringLiteral("UPDATE") : QStringLiteral("UPDATE OF ") + quoted.join(QLatin1Char(',')),
                SqlSchema::table(*e), dropAll);
        trigger(QStringLiteral("DELETE"), SqlSchema::table(*e), dropAll);
    }
    for (const EntityDescription &e : model.entities()) {
        for (const RelationshipDescription &r : e.relationships) {
            // Both entities describe the same join table from their own side; testing for the
            // owning side makes one trigger per table, not two.
            if (r.isManyToMany() && &SqlSchema::owningSide(r) == &r && shared.contains(e.name)
                && shared.contains(r.destinationName))
                trigger(QStringLiteral("DELETE"), SqlSchema::joinTable(r), dropAll);
        }
    }
    return statements;
}

// The relationships whose new rows drop their issues' digests: every other entity's to-one
// that points at an issue, and the issue's many-to-many sets that the import reads. Each save
// drops them in one statement (ManagedObjectContext::addLinkedRowsStatements()): an insert
// trigger would run a trigger program for every new row, and have SQLite copy the rows of
// each batch into a table of its own first.
QList<ManagedObjectContext::LinkedRowsStatement> linkedRows(const ModelDescription &model)
{
    const EntityDescription *issue = model.entity(Issue::entityName());
    if (!issue)
        return {};
    ManagedObjectContext::LinkedRowsStatement statement;
    for (const EntityDescription &e : model.entities()) {
        if (&e == issue || e.name == issue->name)
            continue;
        // The pointers refer to the model's own descriptions, so the statement is usable only as
        // long as the model lives.
        for (const RelationshipDescription &r : e.relationships)
            if (!r.toMany && r.destinationName == issue->name)
                statement.relationships.append(&r);
    }
    // Skips the same memberships as the delete triggers do, so adding and removing a pair are
    // treated alike.
    for (const RelationshipDescription &r : issue->relationships)
        if (r.isManyToMany() && !untrackedManyToMany.contains(r.name))
            statement.relationships.append(&r);
    statement.sql = QStringLiteral("DELETE FROM ") + digestTable + QStringLiteral(" WHERE \"issue\" IN (")
        + StoreRows::select(1) + QLatin1Char(')');
    return {statement};
}

// Registers linkedRows() while the program's static objects are initialized; the comma expression
// only gives the constant a value.
const bool linkedRowsAdded = (ManagedObjectContext::addLinkedRowsStatements(&linkedRows), true);

bool exec(sqlite3 *db, const QString &sql)
{
    // SQLite allocates the message and leaves freeing it to the caller; it can stay null, and
    // freeing null does nothing.
    char *message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        qCWarning(lcImport, "Issue digests: %s", message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

// One prepared statement, finalized when it goes.
struct Statement
{
    sqlite3_stmt *s = nullptr;
    Statement(sqlite3 *db, const QByteArray &sql)
    {
        // A failed prepare leaves a null statement, which each user tests before stepping;
        // finalizing null does nothing.
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &s, nullptr) != SQLITE_OK)
            s = nullptr;
    }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
};

// Gives 3 and 8 as [3,8] and no numbers as []. Bound as one text and expanded by json_each, it
// avoids a placeholder per id and SQLite's limit on their number.
QByteArray jsonArray(const QList<qint64> &numbers)
{
    QByteArray array = "[";
    for (qint64 number : numbers) {
        if (array.size() > 1)
            array += ',';
        array += QByteArray::number(number);
    }
    return array + ']';
}

std::optional<qint64> readDataVersion(sqlite3 *db)
{
    Statement version(db, "PRAGMA data_version");
    if (!version.s || sqlite3_step(version.s) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(version.s, 0);
}

} // namespace

bool prepare(ManagedObjectContext &context)
{
    sqlite3 *db = context.databaseHandle();
    if (!db)
        return false;
    // The signature of the triggers as this model makes them: a store whose triggers were
    // made otherwise (an earlier model) has them made anew, and its digests dropped. Told
    // once per model, and then once per context (its connection keeps the store it opened).
    static QHash<const ModelDescription *, QString> signatures;
    static QMutex signaturesLock;
    QString signature;
    {
        // The map is shared by all contexts, whatever their thread. The lock also covers copying
        // the signature out, as another insert could move the entries.
        QMutexLocker locker(&signaturesLock);
        auto known = signatures.constFind(&context.model());
        if (known == signatures.constEnd()) {
            // Made with an empty signature because the names would otherwise contain the hash
            // being computed. The hash covers the triggers only: altering the digest table's
            // columns leaves it unchanged, and an existing store keeps its table.
            const QStringList probe = schemaStatements(context.model(), QString());
            known = signatures.insert(&context.model(),
                                      probe.isEmpty() ? QString()
                                                      : QString::fromLatin1(QCryptographicHash::hash(
                                                                                probe.join(QLatin1Char('\n')).toUtf8(),
                                                                                QCryptographicHash::Sha1)
                                                                                .toHex()
                                                                                .left(12)));
        }
        signature = *known;
    }
    if (signature.isEmpty())
        return false;
    static const char *const preparedProperty = "IssueAnswerDigests.signature";
    if (context.property(preparedProperty).toString() == signature)
        return true;
    // The triggers and the table are made in one transaction, so finding the first trigger means
    // the whole set is there.
    const QString marker = triggerPrefix + signature + QStringLiteral("_1");
    {
        Statement exists(db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = ?");
        if (!exists.s)
            return false;
        const QByteArray name = marker.toUtf8();
        sqlite3_bind_text(exists.s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(exists.s) != SQLITE_ROW)
            return false;
        if (sqlite3_column_int(exists.s, 0) > 0) {
            context.setProperty(preparedProperty, signature);
            return true;
        }
    }
    // A transaction already open on the connection rules this out, because SQLite can't nest
    // BEGIN.
    if (!sqlite3_get_autocommit(db))
        return false;
    // Takes the write lock at once, so the triggers listed below can't change before they are
    // dropped.
    if (!exec(db, QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE IF NOT EXISTS ") + digestTable
            + QStringLiteral(" (\"issue\" INTEGER PRIMARY KEY, \"digest\" BLOB NOT NULL)");
    {
        // The underscores are escaped because LIKE takes a bare one as any character. The names
        // are only collected here; the drops run after this statement is finalized.
        Statement old(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'Z\\_ISSUEDIGEST\\_%' ESCAPE '\\'");
        if (!old.s) {
            exec(db, QStringLiteral("ROLLBACK"));
            return false;
        }
        while (sqlite3_step(old.s) == SQLITE_ROW)
            statements << QStringLiteral("DROP TRIGGER ")
                    + SqlSchema::quoted(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(old.s, 0))));
    }
    // Changes made before these triggers were not seen: no digest taken then stands.
    statements << QStringLiteral("DELETE FROM ") + digestTable;
    statements << schemaStatements(context.model(), signature);
    // A failure at any statement rolls back the lot, so the store keeps its earlier triggers and
    // digests.
    for (const QString &sql : std::as_const(statements)) {
        if (!exec(db, sql)) {
            exec(db, QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    if (!exec(db, QStringLiteral("COMMIT"))) {
        exec(db, QStringLiteral("ROLLBACK"));
        return false;
    }
    context.setProperty(preparedProperty, signature);
    return true;
}

QByteArray answerHash(const char *data, qsizetype size)
{
    return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Blake2b_256);
}

QByteArray digest(const QByteArray &answerHash, const QString &sprintKey, const QString &rankKey)
{
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    // A new importVersion changes every digest, so none written under the old number matches.
    hash.addData(QByteArray::number(importVersion));
    hash.addData(QByteArrayView("\0", 1));
    // A null key (no such field) and an empty one read alike nowhere, so both are told apart.
    for (const QString &key : {sprintKey, rankKey}) {
        // The letter marks a null or a given key, and the zero byte ends the field. If the version
        // were 3, the sprint key "ab" and the rank key null, the input would be 3, zero, kab,
        // zero, n, zero, then the answer hash. Without the ends, characters could pass from one
        // field to the next unnoticed.
        hash.addData(key.isNull() ? QByteArrayView("n", 1) : QByteArrayView("k", 1));
        hash.addData(key.toUtf8());
        hash.addData(QByteArrayView("\0", 1));
    }
    hash.addData(answerHash);
    return hash.result();
}

QSet<const RelationshipDescription *> relationshipsLookedUp()
{
    return {Issue::entityDescription().relationship(QStringLiteral("parent"))};
}

std::optional<QHash<qint64, Stored>> stored(const QList<qint64> &issueIds, ManagedObjectContext &context)
{
    QHash<qint64, Stored> result;
    if (issueIds.isEmpty())
        return result;
    sqlite3 *db = context.databaseHandle();
    if (!db)
        return std::nullopt;
    const EntityDescription &issue = Issue::entityDescription();
    const QString idColumn = SqlSchema::column(*issue.attribute(QStringLiteral("id")));
    // The inner join returns only issues that still have a digest, so an id can be absent from the
    // result because it isn't stored or because its digest was dropped.
    QString sql = QStringLiteral("SELECT i.") + idColumn + QStringLiteral(", i.") + SqlSchema::primaryKey()
        + QStringLiteral(", d.\"digest\" FROM ") + SqlSchema::table(issue) + QStringLiteral(" i JOIN ") + digestTable
        + QStringLiteral(" d ON d.\"issue\" = i.") + SqlSchema::primaryKey() + QStringLiteral(" WHERE i.") + idColumn
        + QStringLiteral(" IN (SELECT value FROM json_each(?))");
    Statement read(db, sql.toUtf8());
    if (!read.s)
        return std::nullopt;
    const QByteArray ids = jsonArray(issueIds);
    sqlite3_bind_text(read.s, 1, ids.constData(), int(ids.size()), SQLITE_STATIC);
    int rc;
    QSet<qint64> twice; // an id of two rows names no one issue
    while ((rc = sqlite3_step(read.s)) == SQLITE_ROW) {
        const qint64 id = sqlite3_column_int64(read.s, 0);
        const auto *blob = static_cast<const char *>(sqlite3_column_blob(read.s, 2));
        // The bytes are copied because SQLite's pointer is good only until the next step.
        Stored row {sqlite3_column_int64(read.s, 1), QByteArray(blob, sqlite3_column_bytes(read.s, 2))};
        if (result.contains(id))
            twice.insert(id);
        result.insert(id, row);
    }
    // Any other end means the rows read may be incomplete, so they are thrown away.
    if (rc != SQLITE_DONE)
        return std::nullopt;
    // Removed only after the loop: taken out at once, an id with three rows would come back with
    // the third.
    for (qint64 id : std::as_const(twice))
        result.remove(id);
    return result;
}

// Takes row ids, the digest table's key, not the issue ids that stored() takes. A row counts once
// even if its id is listed twice: 5, 5, 8 gives at most 2.
std::optional<qsizetype> countStored(const QList<qint64> &rowIds, ManagedObjectContext &context)
{
    sqlite3 *db = context.databaseHandle();
    if (!db)
        return std::nullopt;
    Statement count(db, (QStringLiteral("SELECT count(*) FROM ") + digestTable
                         + QStringLiteral(" WHERE \"issue\" IN (SELECT value FROM json_each(?))"))
                            .toUtf8());
    if (!count.s)
        return std::nullopt;
    const QByteArray ids = jsonArray(rowIds);
    sqlite3_bind_text(count.s, 1, ids.constData(), int(ids.size()), SQLITE_STATIC);
    if (sqlite3_step(count.s) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(count.s, 0);
}

// To be read on the same context that later writes, as the number has meaning only on one
// connection.
std::optional<qint64> dataVersion(ManagedObjectContext &context)
{
    sqlite3 *db = context.databaseHandle();
    return db ? readDataVersion(db) : std::nullopt;
}

bool write(const QList<std::pair<qint64, QByteArray>> &digests, qint64 dataVersionOfImport,
           ManagedObjectContext &context)
{
    sqlite3 *db = context.databaseHandle();
    if (digests.isEmpty() || !db || !sqlite3_get_autocommit(db))
        return false;
    if (!exec(db, QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    // Read under the write lock, so no other connection can commit between this test and the
    // inserts. A different version means rows may have changed since the import, and a failed read
    // compares unequal too.
    bool written = readDataVersion(db) == dataVersionOfImport;
    if (written) {
        Statement insert(db, (QStringLiteral("INSERT OR REPLACE INTO ") + digestTable
                              + QStringLiteral(" (\"issue\", \"digest\") VALUES (?, ?)"))
                                 .toUtf8());
        written = insert.s != nullptr;
        for (const auto &[rowId, digest] : digests) {
            if (!written)
                break;
            sqlite3_bind_int64(insert.s, 1, rowId);
            sqlite3_bind_blob(insert.s, 2, digest.constData(), int(digest.size()), SQLITE_STATIC);
            written = sqlite3_step(insert.s) == SQLITE_DONE;
            // A statement has to be reset before new values can be bound for the next row.
            sqlite3_reset(insert.s);
        }
    }
    if (written && exec(db, QStringLiteral("COMMIT")))
        return true;
    // Also reached after a failed commit: either all the digests are stored or none.
    exec(db, QStringLiteral("ROLLBACK"));
    return false;
}

} // namespace IssueAnswerDigests
