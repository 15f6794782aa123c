#pragma once

#include "Persistence/EntityDescription.h"
#include "Persistence/PersistenceError.h"

#include <QString>

#include <functional>
#include <memory>

class KeychainStore;
class ManagedObjectContext;
class PersistentContainer;

// Owns the application's store: its folder and file (and the move of an older store
// into place), the container, the main context that every screen reads and the one
// worker context that every operation writes. One instance lives for the whole process.
class CoreDataStackController
{
public:
    struct Folders
    {
        QString oldApplicationDocumentsDirectory; // where an older version kept "Zuvo.storedata"
        QString newApplicationDocumentsDirectory; // where "Zuvo.sqlite" lives
    };

    // The application's folders: the data folder (QStandardPaths::AppDataLocation), and
    // beside it the old folder "com.kestrelvale.Zuvo".
    static Folders defaultFolders();

    // Moves an old store into place, opens the store and removes the placeholder users
    // whose key or account id is "-1". A store that cannot be opened leaves the
    // controller without contexts and its error in loadError().
    CoreDataStackController(); // the application's folders and the framework's model
    CoreDataStackController(Folders folders, const ModelDescription &model);
    ~CoreDataStackController();
    CoreDataStackController(const CoreDataStackController &) = delete;
    CoreDataStackController &operator=(const CoreDataStackController &) = delete;

    const QString &oldApplicationDocumentsDirectory() const { return m_folders.oldApplicationDocumentsDirectory; }
    const QString &newApplicationDocumentsDirectory() const { return m_folders.newApplicationDocumentsDirectory; }
    QString storePath() const;

    bool isLoaded() const;
    const PersistenceError &loadError() const { return m_loadError; }

    PersistentContainer *persistentContainer() const { return m_container.get(); }
    ManagedObjectContext *mainManagedObjectContext() const;
    ManagedObjectContext *workerManagedObjectContext() const;

    // Empties the store: every entity of the model, or every one but accounts, servers,
    // quick filters and issue lists. With accounts, every cookie goes too (by default those of
    // the process's cookie storage), and, when a keychain is set, the keychain items of
    // every stored account (passwords, session cookie values), not only the signed-in one's.
    void deleteAll(bool includingAccounts);
    void setCookieWiper(std::function<void()> wiper) { m_cookieWiper = std::move(wiper); }
    void setKeychain(std::shared_ptr<KeychainStore> keychain) { m_keychain = std::move(keychain); }

    // The controller that CoreDataStackService's defaults use (set by the application
    // when it builds the controller at launch).
    static CoreDataStackController *current();
    static void setCurrent(CoreDataStackController *controller);

private:
    void moveOldStoreIfNeeded();
    void purgePlaceholderUsers();

    Folders m_folders;
    std::unique_ptr<PersistentContainer> m_container;
    PersistenceError m_loadError;
    std::function<void()> m_cookieWiper;
    std::shared_ptr<KeychainStore> m_keychain;
};
