#include "App/StoreRefusedAlert.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {
const char *const setAsideName = "AppDelegate.storeLoadError.setAside";
const char *const quitName = "AppDelegate.storeLoadError.quit";
} // namespace

std::unique_ptr<QMessageBox> StoreRefusedAlert::make(const QString &storePath, const QString &reason, QWidget *parent,
                                                     bool diskFull)
{
    //% "Zuvo cannot open its store"
    const QString title = qtTrId("AppDelegate_store_refused_title");
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, title, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("AppDelegate.storeLoadError"));
    box->setAccessibleName(title);
    // The headline above the explanation, as an alert's first line reads.
    if (auto *headline = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        QFont font = headline->font();
        font.setBold(true);
        headline->setFont(font);
    }
    const QString folder = QDir::toNativeSeparators(QFileInfo(storePath).absolutePath());
    //% "Quit"
    QPushButton *quit = box->addButton(qtTrId("AppDelegate_store_refused_quit"), QMessageBox::RejectRole);
    quit->setObjectName(QLatin1String(quitName));
    box->setEscapeButton(quit);
    if (diskFull) {
        //% "%1\n\nThe disk that holds “%2” is full. Make room on it and open Zuvo again: the store stays as it is."
        box->setInformativeText(qtTrId("AppDelegate_store_disk_full_message").arg(reason, folder));
        box->setDefaultButton(quit);
        return box;
    }
    //% "%1\n\nYou can set the store aside and start with a new one: its files stay in “%2”, renamed with today's date, and nothing is deleted. Signing in and the next synchronisation fill the new store.\n\nOr quit, and everything stays as it is."
    box->setInformativeText(qtTrId("AppDelegate_store_refused_message")
                                .arg(reason, folder));
    //% "Set Aside and Start Anew"
    QPushButton *setAside = box->addButton(qtTrId("AppDelegate_store_refused_set_aside"), QMessageBox::AcceptRole);
    setAside->setObjectName(QLatin1String(setAsideName));
    box->setDefaultButton(setAside);
    return box;
}

StoreRefusedAlert::Choice StoreRefusedAlert::choiceOf(const QMessageBox &box)
{
    const QAbstractButton *clicked = box.clickedButton();
    return clicked && clicked->objectName() == QLatin1String(setAsideName) ? Choice::setAside : Choice::quit;
}

StoreRefusedAlert::Choice StoreRefusedAlert::ask(const QString &storePath, const QString &reason, bool diskFull)
{
    const std::unique_ptr<QMessageBox> box = make(storePath, reason, nullptr, diskFull);
    box->exec();
    return choiceOf(*box);
}

void StoreRefusedAlert::showSetAsideFailure(const QString &reason)
{
    //% "The store could not be set aside"
    const QString title = qtTrId("AppDelegate_store_set_aside_failed_title");
    QMessageBox box(QMessageBox::Critical, title, title, QMessageBox::Ok);
    //% "%1\n\nZuvo quits and leaves the store's files as they are."
    box.setInformativeText(qtTrId("AppDelegate_store_set_aside_failed_message").arg(reason));
    box.setObjectName(QStringLiteral("AppDelegate.storeSetAsideError"));
    box.exec();
}
