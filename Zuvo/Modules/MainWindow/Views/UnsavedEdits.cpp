#include "Modules/MainWindow/Views/UnsavedEdits.h"

#include "Model/Issue.h"
#include "Modules/IssueDetail/IssueDetailPresenterProtocol.h"
#include "Support/DataKitStrings.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <vector>

namespace UnsavedEdits {

using DataKitStrings::localized;

Choice ask(QWidget *parent, const Details &details, bool quitting)
{
    QStringList keys;
    for (const auto &detail : details) {
        const Issue *issue = detail ? detail->issue() : nullptr;
        if (issue && !issue->key().isEmpty() && !keys.contains(issue->key()))
            keys.append(issue->key());
    }
    const QString title = quitting
        //% "Save your changes before quitting?"
        ? localized(QT_TRID_NOOP("UnsavedEdits_quit_title"), "Save your changes before quitting?")
        //% "Save your changes before closing this window?"
        : localized(QT_TRID_NOOP("UnsavedEdits_close_title"), "Save your changes before closing this window?");
    //% "Your changes to %1 have not been saved. If you do not save them, they are lost."
    const QString message = localized(QT_TRID_NOOP("UnsavedEdits_message"),
        "Your changes to %1 have not been saved. If you do not save them, they are lost.")
                                .arg(keys.join(QStringLiteral(", ")));
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("UnsavedEdits.question"));
    //% "Save"
    QPushButton *save = box.addButton(localized(QT_TRID_NOOP("UnsavedEdits_save"), "Save"), QMessageBox::AcceptRole);
    //% "Don't Save"
    QPushButton *discard = box.addButton(localized(QT_TRID_NOOP("UnsavedEdits_discard"), "Don't Save"), QMessageBox::DestructiveRole);
    //% "Cancel"
    QPushButton *cancel = box.addButton(localized(QT_TRID_NOOP("UnsavedEdits_cancel"), "Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    box.exec();
    if (box.clickedButton() == save)
        return Choice::save;
    if (box.clickedButton() == discard)
        return Choice::discard;
    return Choice::cancel;
}

void saveThen(const Details &details, QObject *context, std::function<void(bool saved)> done)
{
    std::vector<std::weak_ptr<IssueDetailPresenterProtocol>> watched;
    for (const auto &detail : details) {
        if (!detail)
            continue;
        detail->saveUnsavedChanges();
        watched.push_back(detail);
    }
    // The answers come on this thread's event loop: look again until none is on its way.
    auto *timer = new QTimer(context);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, watched = std::move(watched), done = std::move(done)] {
        bool saving = false;
        bool unsaved = false;
        for (const auto &each : watched) {
            if (const auto detail = each.lock()) {
                saving = saving || detail->isSaving();
                unsaved = unsaved || detail->hasUnsavedChanges();
            }
        }
        if (saving)
            return;
        timer->stop();
        timer->deleteLater();
        done(!unsaved);
    });
    timer->start();
}

} // namespace UnsavedEdits
