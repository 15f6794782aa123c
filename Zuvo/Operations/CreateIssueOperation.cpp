/*
 * Creates an issue on the site and copies the id and key from the answer into the waiting issue.
 * The constructor registers that issue, run() sends the fields, and handleAnswer() continues in
 * the worker context. A refused or unreadable answer ends with an error, but once the key is known
 * the operation succeeds, and trouble with the store goes into m_storeError instead. The mutex
 * guards the three results, and the registration is given back on each way out.
 */
#include "Operations/CreateIssueOperation.h"

#include "Accounts/AccountManagerService.h"
#include "Accounts/AccountType.h"
#include "Model/Issue.h"
#include "Operations/IssueCreationRegistry.h"
#include "Operations/JsonReading.h"
#include "Operations/OperationErrors.h"
#include "Operations/StoreQueries.h"

#include <QJsonObject>

CreateIssueOperation::CreateIssueOperation(Kind syncOperation, JiraAPIClientProtocol &jiraAPIClient,
    const ObjectId &newIssueObjectId, Fields fields, ManagedObjectContext *workerContext,
    Completion completion)
    : ActionOperation(syncOperation, jiraAPIClient, workerContext, std::move(completion))
    , m_newIssueObjectId(newIssueObjectId)
    , m_fields(std::move(fields))
{
    // From now until it ends, project synchronisations leave the waiting issue alone.
    IssueCreationRegistry::add(m_newIssueObjectId);
    m_registered = true;
}

CreateIssueOperation::~CreateIssueOperation()
{
    release();
}

void CreateIssueOperation::release()
{
    // finish(), both cancel paths and the destructor come here; the exchange lets only the first
    // of them remove the entry.
    if (m_registered.exchange(false))
        IssueCreationRegistry::remove(m_newIssueObjectId);
}

std::optional<ObjectId> CreateIssueOperation::newIssuePermanentObjectID() const
{
    QMutexLocker lock(&m_mutex);
    return m_newIssuePermanentObjectID;
}

std::optional<QString> CreateIssueOperation::createdIssueKey() const
{
    QMutexLocker lock(&m_mutex);
    return m_createdIssueKey;
}

std::optional<ZuvoDataKitError> CreateIssueOperation::storeError() const
{
    QMutexLocker lock(&m_mutex);
    return m_storeError;
}

void CreateIssueOperation::cancelledBeforeStart()
{
    release();
}

void CreateIssueOperation::run()
{
    const auto accountType = client().accountManager()->currentAccountType();
    if (!accountType)
        return finish(OperationErrors::custom("CreateIssueOperation_no_account_type"));
    const QJsonObject body
        = QJsonObject::fromVariantMap(IssueField::requestFields(*accountType == AccountType::cloud, m_fields));
    // The block holds the operation, so it lives until the client has let go of the block.
    auto self = sharedFromThisAs<CreateIssueOperation>();
    client().createIssue(body, ClientAnswer::block([self](ClientAnswer answer) {
        // The answer of a cancelled operation is not read, so no id or key is stored even if the
        // site did make the issue.
        if (self->isCancelled()) {
            self->release();
            return self->finishCancelled();
        }
        self->performInWorker([self, answer] { self->handleAnswer(answer); });
    }));
}

void CreateIssueOperation::handleAnswer(const ClientAnswer &answer)
{
    if (auto error = answer.writeError())
        return finish(error);
    if (!answer.data)
        return finish(OperationErrors::empty());
    const auto json = JsonReading::object(*answer.data);
    const auto id = json ? JsonReading::decimalText(json->value(QStringLiteral("id"))) : std::nullopt;
    const QJsonValue key = json ? json->value(QStringLiteral("key")) : QJsonValue();
    // Both are needed: an answer with an id but no text key ends here before the store is touched.
    if (!id || !key.isString())
        return finish(OperationErrors::serialization());
    {
        // Recorded before the store is looked at, so that the key is there in the branches below
        // that only set m_storeError.
        QMutexLocker lock(&m_mutex);
        m_createdIssueKey = key.toString();
    }
    // The site has the issue now: a store that cannot keep it makes no failed creation,
    // which would offer the form again and a second issue. The caller tells the user, the
    // waiting issue stays a draft (when it is still there), and the next synchronisation
    // brings the issue.
    Issue *issue = StoreQueries::existing<Issue>(m_newIssueObjectId, context());
    if (!issue) {
        QMutexLocker lock(&m_mutex);
        m_storeError = OperationErrors::custom("CreateIssueOperation_no_issue");
        // QMutex is not recursive: a completion that calls storeError() while this lock is held
        // would wait for itself.
        lock.unlock();
        return finish(std::nullopt);
    }
    issue->setId(*id);
    issue->setKey(key.toString());
    issue->setIsBeingCreated(false);
    if (auto error = saveWorkerContext()) {
        QMutexLocker lock(&m_mutex);
        m_storeError = error;
    } else {
        QMutexLocker lock(&m_mutex);
        // Read only after the save has succeeded; after a failed one the permanent id stays empty
        // and m_storeError says why.
        m_newIssuePermanentObjectID = issue->objectID();
    }
    finish(std::nullopt);
}

void CreateIssueOperation::finish(std::optional<ZuvoDataKitError> error)
{
    // The registration goes before the base class finishes, so the issue is no longer listed here
    // when the operation's end is announced.
    release();
    ActionOperation::finish(error);
}
