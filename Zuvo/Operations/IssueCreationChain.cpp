#include "Operations/IssueCreationChain.h"

#include "Operations/BlockOperation.h"
#include "Operations/CreateIssueOperation.h"
#include "Operations/MainViewFetchOperation.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace IssueCreationChain {

QList<std::shared_ptr<ConcurrentOperation>> make(const std::shared_ptr<CreateIssueOperation> &create,
    const QList<std::shared_ptr<IssueActionOperation>> &later, Report report)
{
    auto reportBlock = BlockOperation::create([create, report] {
        const auto created = create->newIssuePermanentObjectID();
        if (!created || !report)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [report, id = *created] { report(id); }, Qt::QueuedConnection);
    });
    auto handOver = BlockOperation::create([create, later, reportBlock] {
        const auto created = create->newIssuePermanentObjectID();
        for (const auto &step : later) {
            if (created)
                step->setIssueObjectId(*created);
            else
                step->cancel();
        }
        if (!created)
            reportBlock->cancel();
    });
    QList<std::shared_ptr<ConcurrentOperation>> chain { create, handOver };
    for (const auto &step : later)
        chain.append(step);
    chain.append(reportBlock);
    for (qsizetype i = 1; i < chain.size(); ++i)
        chain.at(i)->addDependency(chain.at(i - 1));
    return chain;
}

} // namespace IssueCreationChain
