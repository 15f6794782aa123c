/*
 * Brings the store up for the process and can empty it again. Construction runs in a fixed order:
 * an old set of files is moved to the new name, the container loads from that path, and the
 * placeholder users are purged through its main context. A failed load leaves m_container null,
 * which makes both contexts null and deleteAll a no-op. One process-wide pointer names the current
 * controller; setCurrent sets it, not the constructor.
 */
#include "Store/CoreDataStackController.h"

#include "Accounts/Accounts.h"
#include "Model/Account.h"
#include "Model/ZuvoModel.h"
#include "NetworkKit/HTTPCookieStorage.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/PersistentContainer.h"
#include "Persistence/Predicate.h"
#include "Support/ZuvoLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

#include <atomic>

namespace {
// Not an owner: whoever built the controller keeps it alive. Atomic, so single reads and writes
// from different threads do not tear.
std::atomic<CoreDataStackController *> currentController{nullptr};

const QString oldStoreName = QStringLiteral("Zuvo.storedata");
const QString newStoreName = QStringLiteral("Zuvo.sqlite");
// The empty suffix stands for the database file itself; the other two are the names SQLite gives
// its companions. Moving, checking and undoing all walk this list.
const QStringList companionSuffixes = {QString(), QStringLiteral("-shm"), QStringLiteral("-wal")};
} // namespace

CoreDataStackController::Folders CoreDataStackController::defaultFolders()
{
    // Qt builds this path from the organization and application names, so both must be set before
    // the default constructor runs. The old folder is a sibling: for "/data/App" the parent is
    // "/data".
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // From the path: on a first start neither folder exists yet.
    const QDir parent(QFileInfo(dataFolder).path());
    return {parent.filePath(QStringLiteral("com.kestrelvale.Zuvo")), dataFolder};
}

CoreDataStackController::CoreDataStackController() : CoreDataStackController(defaultFolders(), zuvoModel()) {}

CoreDataStackController::CoreDataStackController(Folders folders, const ModelDescription &model)
    : m_folders(std::move(folders)),
      m_cookieWiper([] {
          HTTPCookieStorage &storage = HTTPCookieStorage::shared();
          for (const QNetworkCookie &cookie : storage.cookies())
              storage.deleteCookie(cookie);
      })
{
    // Must come before the container opens storePath(), so that it finds the moved data. It also
    // makes the new folder.
    moveOldStoreIfNeeded();
    // Kept in a local until loading succeeds, so a non-null m_container means a loaded store
    // everywhere else.
    auto container = std::make_unique<PersistentContainer>(model, storePath());
    const auto loaded = container->load();
    if (!loaded) {
        m_loadError = loaded.error();
        qCCritical(lcStore) << "Unresolved error" << m_loadError.message;
        return;
    }
    m_container = std::move(container);
    // Last, because it uses the main context without a null check.
    purgePlaceholderUsers();
}

CoreDataStackController::~CoreDataStackController()
{
    // A compare-exchange clears the pointer only while it still names this controller, so
    // destroying an older one leaves its successor current. The local is needed because a mismatch
    // writes the found value into it.
    CoreDataStackController *self = this;
    currentController.compare_exchange_strong(self, nullptr);
}

QString CoreDataStackController::storePath() const
{
    return QDir(m_folders.newApplicationDocumentsDirectory).filePath(newStoreName);
}

bool CoreDataStackController::isLoaded() const
{
    return m_container != nullptr;
}

ManagedObjectContext *CoreDataStackController::mainManagedObjectContext() const
{
    return m_container ? m_container->viewContext() : nullptr;
}

ManagedObjectContext *CoreDataStackController::workerManagedObjectContext() const
{
    return m_container ? m_container->backgroundContext() : nullptr;
}

// The old store is three files that belong together: the database, its shared-memory
// index and its write-ahead log, which may hold committed transactions that the main
// file does not. They move together or not at all, and only when nothing is in the
// way at the new place; the new folder is made first.
void CoreDataStackController::moveOldStoreIfNeeded()
{
    const QDir oldDir(m_folders.oldApplicationDocumentsDirectory);
    const QDir newDir(m_folders.newApplicationDocumentsDirectory);
    // Only the main file decides: without it there is nothing to move, which is also the case on
    // each start after a successful move.
    if (!QFileInfo::exists(oldDir.filePath(oldStoreName))) {
        QDir().mkpath(newDir.path());
        return;
    }
    // All three names are checked, since SQLite would take a stray "-wal" at the new place for the
    // log of the database moved beside it.
    for (const QString &suffix : companionSuffixes) {
        if (QFileInfo::exists(newDir.filePath(newStoreName + suffix))) {
            qCWarning(lcStore) << "A store exists at" << newDir.path() << "; the old store stays at" << oldDir.path();
            return;
        }
    }
    if (!QDir().mkpath(newDir.path())) {
        qCWarning(lcStore) << "Cannot create" << newDir.path() << "; the old store stays where it is";
        return;
    }
    // Pairs of old and new path for the files moved so far, kept for the undo.
    QList<QPair<QString, QString>> moved;
    for (const QString &suffix : companionSuffixes) {
        const QString from = oldDir.filePath(oldStoreName + suffix);
        const QString to = newDir.filePath(newStoreName + suffix);
        // The companions can be absent, for example after the database was closed cleanly.
        if (!QFileInfo::exists(from))
            continue;
        if (!QFile::rename(from, to)) {
            qCWarning(lcStore) << "Moving" << from << "failed; putting the old store back";
            // If the "-wal" file fails after the other two have moved, those two are renamed back
            // from new to old path, so the set is whole again in the old folder.
            for (const auto &[back, there] : std::as_const(moved))
                QFile::rename(there, back);
            return;
        }
        moved.append({from, to});
    }
}

void CoreDataStackController::purgePlaceholderUsers()
{
    ManagedObjectContext *context = mainManagedObjectContext();
    FetchRequest request(QStringLiteral("User"));
    request.setPredicate(Predicate::fromFormat(QStringLiteral("userKey == %@ OR accountId == %@"),
                                               {QStringLiteral("-1"), QStringLiteral("-1")}));
    // Fetching and deleting happen here in the constructor; only the save goes through perform().
    const auto users = context->execute(request);
    if (!users) {
        qCWarning(lcStore) << "Cannot look for placeholder users:" << users.error().message;
    } else {
        for (ManagedObject *user : users.value())
            context->deleteObject(user);
    }
    // The block may run after the controller and its context are gone, so it holds a guarded
    // pointer.
    QPointer<ManagedObjectContext> weakContext = context;
    context->perform([weakContext] {
        if (!weakContext || !weakContext->hasChanges())
            return;
        const auto saved = weakContext->save();
        if (!saved) {
            qCWarning(lcStore) << "Saving the store failed:" << saved.error().message;
            qCWarning(lcStore) << "Saving the store after removing placeholder users failed:" << saved.error().message;
        }
    });
}

// Each step logs its own failure and the next one still runs, so a partial result is possible and
// the caller is not told.
void CoreDataStackController::deleteAll(bool includingAccounts)
{
    if (!m_container)
        return;
    // Compared with the entity names of the model: an entity renamed there but not here would be
    // emptied along with the rest.
    static const QStringList kept = {QStringLiteral("Account"), QStringLiteral("Server"), QStringLiteral("QuickFilter"),
                                     QStringLiteral("IssueList")};
    const ModelDescription &model = m_container->model();
    // The accounts first, while their rows still say which keychain items are theirs (a
    // store of another model has no accounts of this program).
    if (includingAccounts && m_keychain && model.entity(Account::entityName()) == &Account::entityDescription()) {
        const auto deleted = Accounts::deleteAll(*m_container, *m_keychain);
        if (!deleted)
            qCWarning(lcStore) << "Deleting the accounts and their keychain items failed:"
                               << deleted.error().description();
    }
    // With includingAccounts false, "User" is emptied while "Account" is skipped; with true, the
    // kept list plays no part.
    for (const EntityDescription &entity : model.entities()) {
        if (!includingAccounts && kept.contains(entity.name))
            continue;
        const auto deleted = m_container->batchDelete(entity.name);
        if (!deleted)
            qCWarning(lcStore) << "Deleting every" << entity.name << "failed:" << deleted.error().message;
    }
    // An empty function set through setCookieWiper() leaves the cookies alone.
    if (includingAccounts && m_cookieWiper)
        m_cookieWiper();
}

CoreDataStackController *CoreDataStackController::current()
{
    return currentController.load();
}

// Takes no ownership; null is allowed and means that there is no current controller.
void CoreDataStackController::setCurrent(CoreDataStackController *controller)
{
    currentController.store(controller);
}
