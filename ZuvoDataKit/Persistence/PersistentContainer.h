#pragma once

#include "Persistence/EntityDescription.h"
#include "Persistence/PersistenceError.h"

#include <QObject>
#include <QString>

#include <memory>

class ManagedObjectContext;
class QThread;

// The store file and its two contexts: the view context on the thread that made the
// container (the main thread) and the background context on a worker thread of its own.
// A save in one context is merged into the other.
class PersistentContainer : public QObject
{
    Q_OBJECT

public:
    PersistentContainer(const ModelDescription &model, QString storePath, QObject *parent = nullptr);
    ~PersistentContainer() override;

    // Opens the store, or creates it where there is no file or an empty one, and brings
    // its schema up to date. Fails, leaving the file as it was, with NewerVersion for a
    // store of a newer schema, Corrupt for a file that is not a store of the model,
    // ReadOnly for a store that cannot be written and OpenFailed for one that cannot be
    // opened.
    PersistenceResult<void> load();
    bool isLoaded() const;

    ManagedObjectContext *viewContext();       // main thread
    ManagedObjectContext *backgroundContext(); // its own worker thread

    // Deletes every object of the entity (and what its cascade rules take along) in one
    // transaction; relationships to them are cleared. Both contexts forget the objects.
    PersistenceResult<void> batchDelete(const QString &entityName);
    // Deletes every row of the store in one transaction; both contexts forget everything.
    PersistenceResult<void> destroyStore();

    const QString &storePath() const;
    const ModelDescription &model() const;

    // How long a connection waits for another one's write lock (default 5000 ms).
    void setBusyTimeout(int milliseconds);
    // How many pages of log a commit leaves before the log is checkpointed (default
    // StoreCheckpointer::defaultPages). Before load().
    void setCheckpointPages(int pages);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
