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

namespace {

// "the new issue “Crash on start”", or "a new issue" before a summary was typed; a long
// summary is cut short.
QString newIssueName(const QString &summary)
{
    const QString text = summary.simplified();
    if (text.isEmpty())
        //% "a new issue"
        return localized(QT_TRID_NOOP("UnsavedEdits_new_issue"), "a new issue");
    constexpr qsizetype longest = 60;
    const QString shown = text.size() > longest ? text.left(longest - 1) + QChar(0x2026) : text;
    //% "the new issue “%1”"
    return localized(QT_TRID_NOOP("UnsavedEdits_named_new_issue"), "the new issue “%1”").arg(shown);
}

} // namespace

Choice ask(QWidget *parent, const Unsaved &unsaved, bool quitting)
{
    QStringList keys;
    for (const auto &detail : unsaved.details) {
        const Issue *issue = detail ? detail->issue() : nullptr;
        if (issue && !issue->key().isEmpty() && !keys.contains(issue->key()))
            keys.append(issue->key());
    }
    QStringList newIssues;
    for (const QString &summary : unsaved.newIssues)
        newIssues.append(newIssueName(summary));
    const bool savable = !unsaved.details.isEmpty();
    QString title;
    if (savable) {
        title = quitting
            //% "Save your changes before quitting?"
            ? localized(QT_TRID_NOOP("UnsavedEdits_quit_title"), "Save your changes before quitting?")
            //% "Save your changes before closing this window?"
            : localized(QT_TRID_NOOP("UnsavedEdits_close_title"), "Save your changes before closing this window?");
    } else {
        title = quitting
            //% "Quit and lose what you entered?"
            ? localized(QT_TRID_NOOP("UnsavedEdits_quit_new_issue_title"), "Quit and lose what you entered?")
            //% "Close this window?"
            : localized(QT_TRID_NOOP("UnsavedEdits_close_new_issue_title"), "Close this window?");
    }
    QStringList message;
    if (savable) {
        //% "Your changes to %1 have not been saved. If you do not save them, they are lost."
        message.append(localized(QT_TRID_NOOP("UnsavedEdits_message"),
            "Your changes to %1 have not been saved. If you do not save them, they are lost.")
                           .arg(keys.join(QStringLiteral(", "))));
    }
    QString names = newIssues.value(0);
    if (newIssues.size() > 1) {
        //% "%1 and %2"
        names = localized(QT_TRID_NOOP("UnsavedEdits_list_last"), "%1 and %2")
                    .arg(newIssues.mid(0, newIssues.size() - 1).join(QStringLiteral(", ")), newIssues.constLast());
    }
    if (!newIssues.isEmpty()) {
        const QString lost = quitting
            //% "What you entered for %1 has not been created yet; it is lost if you quit."
            ? localized(QT_TRID_NOOP("UnsavedEdits_new_issue_quit_message"),
                  "What you entered for %1 has not been created yet; it is lost if you quit.")
            //% "What you entered for %1 has not been created yet; it is lost if you close this window."
            : localized(QT_TRID_NOOP("UnsavedEdits_new_issue_close_message"),
                  "What you entered for %1 has not been created yet; it is lost if you close this window.");
        message.append(lost.arg(names));
    }
    QMessageBox box(QMessageBox::Warning, title, message.join(QStringLiteral("\n\n")), QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("UnsavedEdits.question"));
    QPushButton *save = nullptr;
    QPushButton *discard = nullptr;
    if (savable) {
        //% "Save"
        save = box.addButton(localized(QT_TRID_NOOP("UnsavedEdits_save"), "Save"), QMessageBox::AcceptRole);
        //% "Don't Save"
        discard = box.addButton(localized(QT_TRID_NOOP("UnsavedEdits_discard"), "Don't Save"), QMessageBox::DestructiveRole);
    } else {
        const QString goOn = quitting
            //% "Quit"
            ? localized(QT_TRID_NOOP("UnsavedEdits_quit"), "Quit")
            //% "Close"
            : localized(QT_TRID_NOOP("UnsavedEdits_close"), "Close");
        discard = box.addButton(goOn, QMessageBox::DestructiveRole);
    }
    //% "Cancel"
    QPushButton *cancel = box.addButton(localized(QT_TRID_NOOP("UnsavedEdits_cancel"), "Cancel"), QMessageBox::RejectRole);
    // Return saves where there is something to save; otherwise it keeps what was entered.
    box.setDefaultButton(save ? save : cancel);
    box.setEscapeButton(cancel);
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    box.exec();
    if (save && box.clickedButton() == save)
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

bool askThen(QWidget *parent, const Unsaved &unsaved, bool quitting, QObject *context, std::function<void()> proceed)
{
    if (unsaved.isEmpty())
        return true;
    switch (ask(parent, unsaved, quitting)) {
    case Choice::discard:
        return true;
    case Choice::cancel:
        return false;
    case Choice::save:
        break;
    }
    // A refused edit shows its error, and the caller stays.
    saveThen(unsaved.details, context, [proceed = std::move(proceed)](bool saved) {
        if (saved)
            proceed();
    });
    return false;
}

} // namespace UnsavedEdits
