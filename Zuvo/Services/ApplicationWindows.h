#pragma once

#include <QList>
#include <QString>
#include <QUrl>

struct PersistenceError;

// What the program's life cycle asks of the windows: the half of the application delegate
// that has widgets. AppDelegate implements it; tests fake it.
class ApplicationWindows
{
public:
    virtual ~ApplicationWindows() = default;

    // The first launch step: the main menu gets its delegate.
    virtual void connectMainMenu() = 0;

    // The sign-in window: made and shown (kept until sign-in completes), brought to the
    // front again, closed and dropped.
    virtual void showSignInWindow() = 0;
    virtual bool hasSignInWindow() const = 0;
    virtual void closeSignInWindow() = 0;

    // A new main window, shown and made key.
    virtual void showMainWindow() = 0;
    // Brings the first main or container window of the application's window list to the
    // front; false when there is none.
    virtual bool bringFirstMainOrContainerWindowToFront() = 0;

    // A create-issue window with these files to attach.
    virtual void openCreateIssueWindow(const QList<QUrl> &files) = 0;

    // A save of the store failed while the program went on (it went to the background).
    virtual void showSaveError(const PersistenceError &error) = 0;
    // A save failed while quitting: true to quit anyway, false to stay.
    virtual bool confirmQuitAfterSaveFailure(const QList<PersistenceError> &errors) = 0;
    // The store could not be opened at launch. True when the user chose to set it aside and
    // its files were (renamed beside it, nothing deleted), so that a new store can be made;
    // false when the program quits and leaves everything as it is.
    virtual bool setAsideRefusedStore(const QString &storePath, const PersistenceError &error) = 0;

    // Quits the program the regular way (through the quit decision, which saves or not).
    virtual void terminate() = 0;
};
