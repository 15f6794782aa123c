/*
 * Opens one store file through three connections, one for each context and an admin one, and runs
 * bulk deletes as plain SQL on the admin one. load() has to succeed first: it checks or creates
 * the file, brings the schema up to date, opens the contexts' connections and only then moves the
 * background context to its thread. The bulk deletes go past the contexts, so they collect what
 * they remove in a DoomedRows and, after the commit, have both contexts forget it. One mutex
 * serializes the use of the admin connection by load() and the deletes.
 */
#include "Persistence/PersistentContainer.h"

#include "Persistence/ManagedObjectContext.h"
#include "Persistence/ManagedObjectContext_p.h"
#include "Persistence/SqlSchema.h"

#include <QMutex>
#include <QPointer>
#include <QThread>

#include <sqlite3.h>

#include "Persistence/Predicate.h"

struct PersistentContainer::Private
{
    // Not owned: the model must outlive the container and its contexts.
    const ModelDescription *model;
    QString path;
    int busyTimeout = 5000;
    int checkpointPages = StoreCheckpointer::defaultPages;
    bool loaded = false;
    ManagedObjectContext *view = nullptr;
    ManagedObjectContext *background = nullptr;
    // Null until load() has succeeded; the destructor goes by it to choose how the background
    // context is deleted.
    QThread *worker = nullptr;
    // The checkpoints of the contexts' connections and the admin one, off their threads.
    // It outlives them all: the contexts go in the destructor, the admin one is declared after.
    std::unique_ptr<StoreCheckpointer> checkpointer;
    // The container's own connection, for schema work and batch deletes.
    StoreConnection admin;
    // Not recursive, and runAdmin() takes it itself, so a caller must not hold it around that
    // call.
    QMutex adminLock;

    void forgetEverywhere(const DoomedRows &doomed);
    PersistenceResult<void> runAdmin(const std::function<bool(StoreConnection &)> &work, const QString &what);
};

PersistentContainer::PersistentContainer(const ModelDescription &model, QString storePath, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->model = &model;
    d->path = std::move(storePath);
    d->view = new ManagedObjectContext(model, this);
    // No parent, unlike the view: a QObject with a parent cannot be moved to another thread, which
    // load() does with this one.
    d->background = new ManagedObjectContext(model);
    d->view->d->peers.append(d->background);
    d->background->d->peers.append(d->view);
}

PersistentContainer::~PersistentContainer()
{
    // The view must not list the background context any more once that one is deleted below.
    d->view->d->peers.clear();
    if (d->worker) {
        // The background context goes away on its own thread, then the thread ends.
        ManagedObjectContext *background = d->background;
        // Blocks until the deletion has run, so the thread's event loop must still be going and
        // quit() may only follow. For the same reason the container must not be destroyed on the
        // worker thread, which would wait for itself.
        QMetaObject::invokeMethod(background, [background] { delete background; }, Qt::BlockingQueuedConnection);
        d->worker->quit();
        d->worker->wait();
        delete d->worker;
    } else {
        delete d->background;
    }
    // Deleted here and not left to the QObject parent, which deletes its children only after d is
    // gone, and with it the checkpointer that the context's connection uses.
    delete d->view;
}

// A second call after a success does nothing. When a step fails, the connections opened so far are
// closed and loaded stays false, so a later call starts from the beginning.
PersistenceResult<void> PersistentContainer::load()
{
    if (d->loaded)
        return {};
    QMutexLocker lock(&d->adminLock);
    // Nothing is written to a file before it is known to be a store of the model (or
    // there is none, or an empty one).
    auto kind = StoreSchema::inspect(d->path, *d->model);
    if (!kind.ok())
        return kind.error();
    if (kind.value() != StoreSchema::FileKind::Store) {
        auto created = StoreSchema::create(d->path, *d->model, d->busyTimeout);
        if (!created.ok())
            return created;
    }
    auto opened = d->admin.open(d->path, d->busyTimeout);
    if (!opened.ok())
        return opened;
    // Runs before the contexts open their connections, so that they find the finished schema.
    auto prepared = StoreSchema::prepare(d->admin, *d->model);
    if (!prepared.ok()) {
        d->admin.close();
        return prepared;
    }
    for (auto *context : {d->view, d->background}) {
        auto result = context->d->store.open(d->path, d->busyTimeout);
        if (!result.ok()) {
            d->view->d->store.close();
            d->background->d->store.close();
            d->admin.close();
            return result;
        }
        // SQLite keeps custom functions per connection, so each context's connection needs its own
        // registration. The admin connection goes without, since no predicate is run on it here.
        registerPredicateSqlFunctions(context->d->store.handle());
    }
    // Path and page count are read here, once: a later setCheckpointPages() changes only the
    // stored number.
    d->checkpointer = std::make_unique<StoreCheckpointer>(d->path, d->checkpointPages);
    for (StoreConnection *connection : {&d->admin, &d->view->d->store, &d->background->d->store})
        connection->checkpointIn(d->checkpointer.get());
    // The worker imports whole boards: it keeps only the objects in use, so that its
    // memory does not grow with the store.
    d->background->setKeepsOnlyObjectsInUse(true);
    d->worker = new QThread;
    d->worker->setObjectName(QStringLiteral("ZuvoStoreWorker"));
    // Comes after the connection is opened and set up directly from this thread; from here on the
    // background context belongs to the worker. Qt lets an object be moved only from the thread it
    // lives on, so load() has to run on the thread that made the container.
    d->background->moveToThread(d->worker);
    d->worker->start();
    d->loaded = true;
    return {};
}

bool PersistentContainer::isLoaded() const
{
    return d->loaded;
}

ManagedObjectContext *PersistentContainer::viewContext()
{
    return d->view;
}

ManagedObjectContext *PersistentContainer::backgroundContext()
{
    return d->background;
}

const QString &PersistentContainer::storePath() const
{
    return d->path;
}

const ModelDescription &PersistentContainer::model() const
{
    return *d->model;
}

// Works before and after load(): the stored value is used when the connections are opened, and
// those already open are changed at once.
void PersistentContainer::setBusyTimeout(int milliseconds)
{
    d->busyTimeout = milliseconds;
    for (auto *context : {d->view, d->background})
        if (context->d->store.isOpen())
            sqlite3_busy_timeout(context->d->store.handle(), milliseconds);
    if (d->admin.isOpen())
        sqlite3_busy_timeout(d->admin.handle(), milliseconds);
}

void PersistentContainer::setCheckpointPages(int pages)
{
    d->checkpointPages = pages;
}

// A context that lives on the calling thread has forgotten the rows when this returns. The other
// one is handed a block for its own thread, with its own copy of doomed, since the caller's is a
// local variable.
void PersistentContainer::Private::forgetEverywhere(const DoomedRows &doomed)
{
    for (auto *context : {view, background}) {
        if (context->thread() == QThread::currentThread()) {
            context->d->forget(doomed);
        } else {
            // The context may be destroyed before the block runs; the pointer is then null and the
            // block does nothing.
            QPointer<ManagedObjectContext> target(context);
            context->perform([target, doomed] {
                if (target)
                    target->d->forget(doomed);
            });
        }
    }
}

// Runs work in one transaction on the admin connection. work must return false at its first failed
// statement: that, like a failed COMMIT, rolls everything back and becomes the returned error.
PersistenceResult<void> PersistentContainer::Private::runAdmin(const std::function<bool(StoreConnection &)> &work,
                                                               const QString &what)
{
    QMutexLocker lock(&adminLock);
    if (!admin.isOpen())
        return PersistenceError::make(PersistenceError::Code::SqlError, QStringLiteral("The store is not loaded"));
    // IMMEDIATE takes the write lock at the start, so waiting for another writer, or giving up on
    // it, happens before work has read or changed anything.
    if (!admin.exec("BEGIN IMMEDIATE"))
        return admin.error(what);
    if (!work(admin) || !admin.exec("COMMIT")) {
        // Read before the ROLLBACK, which replaces the connection's last error with its own
        // outcome.
        PersistenceError error = admin.error(what);
        admin.exec("ROLLBACK");
        return error;
    }
    return {};
}

namespace {

bool step(StoreConnection &c, const QString &sql)
{
    return c.exec(sql);
}

// Clears every column and join row that points at a row that is not there.
bool clearDanglingReferences(StoreConnection &c, const ModelDescription &model,
                             const QSet<const EntityDescription *> &touched)
{
    const QString pk = SqlSchema::primaryKey();
    for (const auto &e : model.entities()) {
        for (const auto &r : e.relationships) {
            if (!touched.contains(r.destination) && !touched.contains(&e))
                continue;
            // A to-many relationship whose inverse is to-one matches neither branch: its column is
            // in the other table and is cleared when the loop comes to the inverse.
            if (!r.toMany) {
                // The column sits in the table of e, so it can dangle only if the destination lost
                // rows; where only e did, the column went with its row.
                if (!touched.contains(r.destination))
                    continue;
                const QString col = SqlSchema::column(r);
                if (!step(c, QStringLiteral("UPDATE ") + SqlSchema::table(e) + QStringLiteral(" SET ") + col
                                 + QStringLiteral("=NULL WHERE ") + col + QStringLiteral(" IS NOT NULL AND ") + col
                                 + QStringLiteral(" NOT IN (SELECT ") + pk + QStringLiteral(" FROM ")
                                 + SqlSchema::table(*r.destination) + QLatin1Char(')')))
                    return false;
            } else if (r.isManyToMany() && &SqlSchema::owningSide(r) == &r) {
                // Reached from the owning side only, so that a join table shared by two
                // relationships is handled once.
                const QString join = SqlSchema::joinTable(r);
                if (!step(c, QStringLiteral("DELETE FROM ") + join + QStringLiteral(" WHERE \"src\" NOT IN (SELECT ")
                                 + pk + QStringLiteral(" FROM ") + SqlSchema::table(e)
                                 + QStringLiteral(") OR \"dst\" NOT IN (SELECT ") + pk + QStringLiteral(" FROM ")
                                 + SqlSchema::table(*r.destination) + QLatin1Char(')')))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

// First gathers the ids of all rows the cascade rules reach, then deletes them, then clears what
// still points at them, all in one transaction.
PersistenceResult<void> PersistentContainer::batchDelete(const QString &entityName)
{
    const EntityDescription *root = d->model->entity(entityName);
    if (!root)
        return PersistenceError::make(PersistenceError::Code::InvalidFetch,
                                      QStringLiteral("No entity named \"%1\"").arg(entityName));
    DoomedRows doomed;
    // The root is marked as a whole, without listing its ids; cascades that lead back to it are
    // skipped.
    doomed.wholeEntities.insert(root);
    auto result = d->runAdmin(
        [&](StoreConnection &c) {
            // What the cascade rules take along, found before anything goes.
            QList<const EntityDescription *> work{root};
            // An entity is queued again whenever its set of ids has grown, because the new rows
            // may cascade further. Say rows 1, 2 and 3 of a non-root entity form a parent chain
            // and 1 is doomed: the first pass adds 2, the second adds 3, the third adds nothing
            // and the loop ends. The sets only grow and the rows are finite, so it does end.
            while (!work.isEmpty()) {
                const EntityDescription *e = work.takeFirst();
                for (const auto &r : e->relationships) {
                    if (r.deleteRule != DeleteRule::Cascade || doomed.wholeEntities.contains(r.destination))
                        continue;
                    // All three forms of the query give the same two columns: the id of the target
                    // row, then the id of the row of e that refers to it.
                    QString select;
                    const QString pk = SqlSchema::primaryKey();
                    // A copy, because a relationship of an entity to itself adds to this very set
                    // while the rows are being read.
                    const QSet<qint64> known = doomed.rows.value(e);
                    const bool whole = doomed.wholeEntities.contains(e);
                    if (!r.toMany) {
                        select = QStringLiteral("SELECT ") + SqlSchema::column(r) + QStringLiteral(",") + pk
                            + QStringLiteral(" FROM ") + SqlSchema::table(*e) + QStringLiteral(" WHERE ")
                            + SqlSchema::column(r) + QStringLiteral(" IS NOT NULL");
                    } else if (!r.inverse->toMany) {
                        select = QStringLiteral("SELECT ") + pk + QStringLiteral(",") + SqlSchema::column(*r.inverse)
                            + QStringLiteral(" FROM ") + SqlSchema::table(*r.destination) + QStringLiteral(" WHERE ")
                            + SqlSchema::column(*r.inverse) + QStringLiteral(" IS NOT NULL");
                    } else {
                        select = QStringLiteral("SELECT ") + SqlSchema::joinOtherColumn(r) + QStringLiteral(",")
                            + SqlSchema::joinOwnColumn(r) + QStringLiteral(" FROM ") + SqlSchema::joinTable(r);
                    }
                    sqlite3_stmt *s = c.statement(select);
                    if (!s)
                        return false;
                    StatementScope scope(s);
                    // The subscript makes an empty entry for a destination that is not listed yet;
                    // the delete loop below passes over such entries.
                    QSet<qint64> &targets = doomed.rows[r.destination];
                    const qsizetype before = targets.size();
                    int rc;
                    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
                        if (whole || known.contains(sqlite3_column_int64(s, 1)))
                            targets.insert(sqlite3_column_int64(s, 0));
                    // Any other end of the loop is an error, and a partial list of targets must
                    // not be acted on.
                    if (rc != SQLITE_DONE)
                        return false;
                    if (targets.size() != before)
                        work.append(r.destination);
                }
            }
            if (!step(c, QStringLiteral("DELETE FROM ") + SqlSchema::table(*root)))
                return false;
            QSet<const EntityDescription *> touched{root};
            for (auto it = doomed.rows.cbegin(); it != doomed.rows.cend(); ++it) {
                if (it.key() == root || it.value().isEmpty())
                    continue;
                touched.insert(it.key());
                sqlite3_stmt *s = c.statement(QStringLiteral("DELETE FROM ") + SqlSchema::table(*it.key())
                                              + QStringLiteral(" WHERE ") + SqlSchema::primaryKey()
                                              + QStringLiteral("=?"));
                if (!s)
                    return false;
                StatementScope scope(s);
                for (qint64 rowId : it.value()) {
                    // SQLite refuses to bind to a statement that has been stepped and not reset.
                    sqlite3_reset(s);
                    sqlite3_bind_int64(s, 1, rowId);
                    if (sqlite3_step(s) != SQLITE_DONE)
                        return false;
                }
            }
            // Has to come after all the deletes, since it compares the references with the rows
            // that are left.
            return clearDanglingReferences(c, *d->model, touched);
        },
        QStringLiteral("Cannot delete every %1").arg(entityName));
    if (!result.ok())
        return result;
    // Only after the commit: a delete that was rolled back leaves the objects in the contexts as
    // they were.
    d->forgetEverywhere(doomed);
    return {};
}

// Empties the tables and join tables but keeps the file, its schema and the open connections, so
// the container can be used on without another load().
PersistenceResult<void> PersistentContainer::destroyStore()
{
    DoomedRows doomed;
    auto result = d->runAdmin(
        [&](StoreConnection &c) {
            for (const auto &e : d->model->entities()) {
                doomed.wholeEntities.insert(&e);
                if (!step(c, QStringLiteral("DELETE FROM ") + SqlSchema::table(e)))
                    return false;
                for (const auto &r : e.relationships)
                    if (r.isManyToMany() && &SqlSchema::owningSide(r) == &r
                        && !step(c, QStringLiteral("DELETE FROM ") + SqlSchema::joinTable(r)))
                        return false;
            }
            // The id counters stay: an id is never given twice, even across a wipe.
            return true;
        },
        QStringLiteral("Cannot delete the store"));
    if (!result.ok())
        return result;
    {
        // A checkpoint cannot run inside a transaction, so it waits until runAdmin() has committed
        // and given up the lock. TRUNCATE copies the log into the store file and cuts the log to
        // zero bytes. The result is ignored: the rows are deleted even if a reader holds the
        // checkpoint up.
        QMutexLocker lock(&d->adminLock);
        d->admin.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    d->forgetEverywhere(doomed);
    return {};
}
