/*
 * Turns a finished form, or a request for a project's create metadata, into a chain of operations
 * linked by dependencies on one shared queue. Later steps read what earlier ones left behind: the
 * blocks hold the creation operation and ask it for the id, key or store error once it has run.
 * Outcomes are posted to the main event loop, and those of a creation reach the handler through
 * weak pointers, so nothing is called once the manager or the handler has gone.
 */
#include "Modules/CreateIssue/CreateIssueRemoteDataManager.h"

#include "Model/Issue.h"
#include "Operations/AddAttachmentOperation.h"
#include "Operations/BlockOperation.h"
#include "Operations/CreateIssueOperation.h"
#include "Operations/FetchIssueOperation.h"
#include "Operations/FetchProjectCreateMetaOperation.h"
#include "Operations/FetchProjectPermissionsOperation.h"
#include "Operations/OperationQueue.h"
#include "Services/LogCategories.h"

#include <QCoreApplication>
#include <QMetaObject>

using Kind = ConcurrentOperation::Kind;

CreateIssueRemoteDataManager::CreateIssueRemoteDataManager(std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient)
    : m_jiraAPIClient(std::move(jiraAPIClient))
{ }

CreateIssueRemoteDataManager::~CreateIssueRemoteDataManager()
{
    traceDeinit("CreateIssueRemoteDataManager");
}

OperationQueue &CreateIssueRemoteDataManager::operationQueue()
{
    // Made at first use with room for one running operation, so a metadata fetch and a creation
    // never have operations running at the same time.
    if (!m_operationQueue)
        m_operationQueue = std::make_unique<OperationQueue>(1);
    return *m_operationQueue;
}

void CreateIssueRemoteDataManager::createIssue(Issue *issue, const CreateIssueFields &fields,
    const QList<QUrl> &fileURLs, ManagedObjectContext *workerContext, CreateIssueCompletion completion)
{
    if (!issue)
        return;
    if (!m_jiraAPIClient || !workerContext) {
        // Nothing can be sent without a signed-in account (or a store to write the answer
        // to): the form hears so, as of a failed creation.
        if (completion)
            completion(Kind::createNewIssue, m_jiraAPIClient ? ZuvoDataKitError::coreData() : ZuvoDataKitError::noAccount());
        return;
    }
    JiraAPIClientProtocol &client = *m_jiraAPIClient;
    // The operations get the id and not the pointer: they work in the worker context, while the
    // draft lives in the main one.
    const ObjectId draftId = issue->objectID();

    // The creation, the upload and the fetch share one completion and are told apart by their
    // kind, so it has to cope with more than one call for a submission.
    auto create = CreateIssueOperation::create(Kind::createNewIssue, client, draftId, fields, workerContext, completion);
    // Sites refuse an upload of no files: without any, nothing is uploaded.
    auto attach = fileURLs.isEmpty()
        ? nullptr
        : AddAttachmentOperation::create(draftId, Kind::addAttachments, client, fileURLs, workerContext, completion);
    // The draft's id is only a starting value here and in the upload; the hand-over replaces it
    // before either runs.
    auto fetch = FetchIssueOperation::create(draftId, Kind::fetchIssue, true, client, workerContext, completion);

    // The manager owns the queue and the queue holds this block, so a strong pointer would keep
    // the manager alive for as long as the chain is queued.
    std::weak_ptr<CreateIssueRemoteDataManager> weakSelf = weak_from_this();
    auto finish = BlockOperation::create([create, weakSelf] {
        // Copied out while the block runs, so that the posted call carries plain values and needs
        // nothing more from the operation.
        const auto createdId = create->newIssuePermanentObjectID();
        const auto createdKey = create->createdIssueKey();
        const auto storeError = create->storeError();
        // The handler is looked up and called on the application's thread only. Both weak pointers
        // are locked there and not earlier, since the window may go between the posting and the
        // call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weakSelf, createdId, createdKey, storeError] {
                const auto self = weakSelf.lock();
                const auto handler = self ? self->m_remoteRequestHandler.lock() : nullptr;
                if (!handler)
                    return;
                // The order decides the outcome: an id means the store has the issue, a key
                // without an id means that only the site has it, and neither means that no issue
                // is known.
                if (createdId)
                    handler->issueCreated(*createdId, Kind::completionAdaptor);
                else if (createdKey)
                    handler->issueCreatedButNotKept(
                        *createdKey, storeError.value_or(ZuvoDataKitError::coreData()), Kind::completionAdaptor);
                else
                    handler->issueNotCreated(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                                                 QStringLiteral("The issue hasn't been created")),
                        Kind::completionAdaptor);
            },
            Qt::QueuedConnection);
    });
    // The draft's id may be one the worker context does not share; the created issue's is
    // the one to go on with. Without a created issue in the store nothing after the creation
    // runs; one the site made all the same is still reported.
    auto handOver = BlockOperation::create([create, attach, fetch, finish] {
        const auto createdId = create->newIssuePermanentObjectID();
        if (createdId) {
            if (attach)
                attach->setIssueObjectId(*createdId);
            fetch->setIssueObjectId(*createdId);
            return;
        }
        // The later steps are already queued and linked, so they are cancelled in place. The
        // report depends on the fetch, which must therefore count as ended when cancelled, or the
        // key would never be told.
        if (attach)
            attach->cancel();
        fetch->cancel();
        // With a key the report still runs. With neither id nor key it is cancelled too, and the
        // failure is left to the completion the creation was given.
        if (!create->createdIssueKey())
            finish->cancel();
    });

    // With files the order is create, hand-over, upload, fetch, report; without files the fetch
    // follows the hand-over directly. Fetching after the upload lets the fetched issue include the
    // new attachments.
    handOver->addDependency(create);
    QList<std::shared_ptr<ConcurrentOperation>> chain { create, handOver };
    if (attach) {
        attach->addDependency(handOver);
        fetch->addDependency(attach);
        chain.append(attach);
    } else {
        fetch->addDependency(handOver);
    }
    finish->addDependency(fetch);
    chain << fetch << finish;
    // Added only after all links are set, as the queue may start an operation as soon as it has
    // it.
    operationQueue().addOperations(chain);
}

void CreateIssueRemoteDataManager::cancelAllOperations()
{
    // No queue is made just to be emptied. A metadata fetch under way is cancelled along with a
    // creation, as both share the queue.
    if (m_operationQueue)
        m_operationQueue->cancelAllOperations();
}

void CreateIssueRemoteDataManager::fetchCreateMeta(qint64 projectId, ManagedObjectContext *workerContext,
    std::function<void(std::optional<ZuvoDataKitError>)> completion)
{
    if (!workerContext || !m_jiraAPIClient)
        return;
    // The first error is the one told; the metadata is asked for only with the permission
    // to create issues, which the first step reads.
    auto firstError = std::make_shared<std::optional<ZuvoDataKitError>>();
    // Each step gets its own copy of this lambda, so the error sits behind a shared pointer that
    // the copies and the report all see. A later error does not replace the first.
    const auto record = [firstError](MainViewSyncOperation, std::optional<ZuvoDataKitError> error) {
        if (error && !*firstError)
            *firstError = error;
    };
    JiraAPIClientProtocol &client = *m_jiraAPIClient;
    auto permissions = FetchProjectPermissionsOperation::create(
        MainViewSyncOperation::permissions, client, projectId, workerContext, record);
    auto createMeta = FetchProjectCreateMetaOperation::create(
        MainViewSyncOperation::createMeta, client, projectId, workerContext, record);
    // Runs after both steps, so the error is settled when it is read; an empty one means that
    // neither step reported a failure.
    auto report = BlockOperation::create([firstError, completion] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [firstError, completion] { completion(*firstError); }, Qt::QueuedConnection);
    });
    createMeta->addDependency(permissions);
    report->addDependency(createMeta);
    operationQueue().addOperations({ permissions, createMeta, report });
}
