#pragma once

#include "Operations/ConcurrentOperation.h"
#include "Persistence/ManagedObject.h"
#include "Support/ZuvoDataKitError.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

class CreateIssueOperation;
class IssueActionOperation;

// The operations of an issue's creation for one serial queue: the creation, a hand-over
// that points the later steps at the created issue, the later steps in their order, and a
// last block that reports the created issue's object id on the main thread. When the
// creation fails or is cancelled, the later steps and the report are cancelled: nothing
// is moved or fetched for an issue the server never made, and the creation's own error is
// the only report. When the server made the issue but the store could not keep it, the
// later steps are cancelled too, and the last block reports an error that names the issue.
namespace IssueCreationChain {

using Report = std::function<void(const ObjectId &createdIssue)>;
using NotKept = std::function<void(const ZuvoDataKitError &error)>;

// In the order to queue them; every one depends on the one before.
QList<std::shared_ptr<ConcurrentOperation>> make(const std::shared_ptr<CreateIssueOperation> &create,
    const QList<std::shared_ptr<IssueActionOperation>> &later, Report report, NotKept notKept);

} // namespace IssueCreationChain
