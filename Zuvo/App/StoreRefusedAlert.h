#pragma once

#include <QString>

#include <memory>

class QMessageBox;
class QWidget;

// What the user is offered when the store cannot be opened (damaged, another program's, of
// a newer version): to set it aside and start with a new one, or to quit and leave
// everything as it is. Without this the program would end at every start. On a full disk
// only quitting is offered: a new store could not be written either, and the store set
// aside would be a sound one.
class StoreRefusedAlert
{
public:
    enum class Choice { setAside, quit };

    // The message, not shown yet: `reason` is the store's error, `storePath` its file.
    static std::unique_ptr<QMessageBox> make(const QString &storePath, const QString &reason,
                                             QWidget *parent = nullptr, bool diskFull = false);
    // Shows the message and waits for the choice; closing it is quitting.
    static Choice ask(const QString &storePath, const QString &reason, bool diskFull = false);
    // The choice a closed message stands for.
    static Choice choiceOf(const QMessageBox &box);

    // The message after setting aside failed: the program quits, the files as they are.
    static void showSetAsideFailure(const QString &reason);
};
