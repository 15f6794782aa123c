/*
 * Links an issue's creation and its follow-up steps into one line of dependent operations. The
 * issue's id does not exist when the line is built, so the blocks share the creation operation and
 * ask it for its outcome when they run. The hand-over decides whether the later steps and the
 * report still run, and the report then tells success from an issue that was made but not kept.
 */
#include "Operations/IssueCreationChain.h"

#include "Operations/BlockOperation.h"
#include "Operations/CreateIssueOperation.h"
#include "Operations/MainViewFetchOperation.h"
#include "Operations/OperationErrors.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace IssueCreationChain {

QList<std::shared_ptr<ConcurrentOperation>> make(const std::shared_ptr<CreateIssueOperation> &create,
    const QList<std::shared_ptr<IssueActionOperation>> &later, Report report, NotKept notKept)
{
    auto reportBlock = BlockOperation::create([create, report, notKept] {
        if (const auto created = create->newIssuePermanentObjectID()) {
            if (report)
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [report, id = *created] { report(id); }, Qt::QueuedConnection);
            return;
        }
        const auto key = create->createdIssueKey();
        if (!key || !notKept)
            return;
        const ZuvoDataKitError error
            = OperationErrors::createdButNotKept(*key, create->storeError().value_or(ZuvoDataKitError::coreData()));
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [notKept, error] { notKept(error); }, Qt::QueuedConnection);
    });
    auto handOver = BlockOperation::create([create, later, reportBlock] {
        const auto created = create->newIssuePermanentObjectID();
        for (const auto &step : later) {
            if (created)
                step->setIssueObjectId(*created);
            else
                step->cancel();
        }
        // A key without an object id means that the issue exists only on the server, so the report
        // must still run.
        if (!created && !create->createdIssueKey())
            reportBlock->cancel();
    });
    QList<std::shared_ptr<ConcurrentOperation>> chain { create, handOver };
    for (const auto &step : later)
        chain.append(step);
    chain.append(reportBlock);
    // With two later steps the line has five operations, and indexes 1 to 4 each wait for the one
    // before.
    for (qsizetype i = 1; i < chain.size(); ++i)
        chain.at(i)->addDependency(chain.at(i - 1));
    return chain;
}

} // namespace IssueCreationChain
