/*
 * Turns JSON answers into stored objects and works out which active sprints an issue list covers.
 * Statuses and epics are parsed and saved in one go on the worker context, whereas the user is
 * parsed on the main context, because the account it is attached to is used there, and saved a
 * little later.
 */
#include "Modules/MainWindow/MainWindowLocalDataManager.h"

#include "Conversion/Query.h"
#include "Model/Account.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Persistence/FetchRequest.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"
#include "Support/ZuvoLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

MainWindowLocalDataManager::~MainWindowLocalDataManager()
{
    traceDeinit("MainWindowLocalDataManager");
}

// Runs the list's query over the stored issues and collects their sprints. None means no usable
// query, a failed fetch or no matching issue; an empty list means issues were found but none is in
// an active sprint.
std::optional<QList<Sprint *>> MainWindowLocalDataManager::activeSprints(
    IssueList *issueList, User *user, ManagedObjectContext &context)
{
    if (!issueList || issueList->query().isNull())
        return std::nullopt;
    const auto predicate = queryPredicate(issueList->query(), user);
    if (!predicate || !predicate.value())
        return std::nullopt;
    FetchRequest request(Issue::entityName());
    request.setPredicate(*predicate.value());
    const auto issues = context.fetch<Issue>(request);
    if (!issues || issues.value().isEmpty())
        return std::nullopt;
    QList<Sprint *> sprints;
    // Sprints keep the order in which their issues come: issues in A, A, closed B and active C
    // give A, C.
    for (Issue *issue : issues.value()) {
        Sprint *sprint = issue->sprint();
        if (sprint && sprint->state() == u"active" && !sprints.contains(sprint))
            sprints.append(sprint);
    }
    return sprints;
}

void MainWindowLocalDataManager::saveStatuses(const QByteArray &statusesArray)
{
    ManagedObjectContext *worker = workerManagedObjectContext();
    if (!worker)
        return;
    // The bytes are captured by value, since the block may run after the caller's array has gone.
    worker->perform([worker, statusesArray] {
        // Nothing of an answer that does not read is kept; a failed save is dropped.
        if (Status::parseJSON(QJsonDocument::fromJson(statusesArray).array(), *worker))
            (void)worker->save();
        else
            worker->rollback();
    });
}

void MainWindowLocalDataManager::saveEpics(const QByteArray &epicsArray)
{
    ManagedObjectContext *worker = workerManagedObjectContext();
    if (!worker)
        return;
    worker->perform([worker, epicsArray] {
        // Nothing of an answer that does not read is kept; a failed save is dropped.
        if (Epic::parseJSON(QJsonDocument::fromJson(epicsArray).array(), *worker))
            (void)worker->save();
        else
            worker->rollback();
    });
}

void MainWindowLocalDataManager::saveCurrentUser(const QByteArray &userObject, Account *account)
{
    ManagedObjectContext *main = mainManagedObjectContext();
    if (!main || !account)
        return;
    const auto user = User::parseJSON(QJsonDocument::fromJson(userObject).object(), *main);
    if (!user || !user.value())
        return;
    account->setUser(user.value());
    // The save waits for the next pass of the event loop, and by then the context may have gone or
    // another save may have written the change; both are checked before saving.
    QPointer<ManagedObjectContext> context(main);
    QTimer::singleShot(0, main, [context] {
        if (!context || !context->hasChanges())
            return;
        if (const auto saved = context->save(); !saved)
            qCWarning(lcStore) << "Could not save the signed-in user:" << saved.error().message;
    });
}
