/*
 * Carries a create request from the form to the remote data manager and brings the results back to
 * the presenter. createIssue saves the main context first, then starts the chain with a worker
 * context. Failed steps come back through operationDidComplete, while the final outcome comes
 * through issueCreated, issueCreatedButNotKept or issueNotCreated. The presenter is held weakly
 * and locked for each report, so results arriving after it has gone are dropped.
 */
#include "Modules/CreateIssue/CreateIssueInteractor.h"

#include "Model/Issue.h"
#include "Operations/OperationErrors.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"
#include "Support/DataKitStrings.h"

using Kind = ConcurrentOperation::Kind;

namespace {

// The error for an issue reported as created that cannot be found in the main context.
ZuvoDataKitError notCreated()
{
    return ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(), QStringLiteral("The issue hasn't been created"));
}

} // namespace

CreateIssueInteractor::~CreateIssueInteractor()
{
    traceDeinit("CreateIssueInteractor");
}

// Stops before anything is sent if the store is missing or the save fails; both are reported under
// the createNewIssue kind.
void CreateIssueInteractor::createIssue(Issue *issue, const CreateIssueFields &fields, const QList<QUrl> &fileURLs)
{
    const auto presenter = m_presenter.lock();
    if (!m_localDataManager) {
        //% "The local store is not available."
        if (presenter)
            presenter->didFail(Kind::createNewIssue,
                ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
                    DataKitStrings::localized(QT_TRID_NOOP("Error_no_context"), "The local store is not available.")));
        return;
    }
    // The operations read the draft from the store: what the form set on it is written first.
    if (const auto error = m_localDataManager->saveMainContext()) {
        if (presenter)
            presenter->didFail(Kind::createNewIssue, *error);
        return;
    }
    ManagedObjectContext *worker = m_localDataManager->workerManagedObjectContext();
    if (!m_remoteDataManager)
        return;
    // The callback holds no strong reference, so a running request does not keep a closed form's
    // interactor alive.
    std::weak_ptr<CreateIssueInteractor> weakSelf = weak_from_this();
    m_remoteDataManager->createIssue(issue, fields, fileURLs, worker,
        [weakSelf](Kind kind, std::optional<ZuvoDataKitError> error) {
            if (const auto self = weakSelf.lock())
                self->operationDidComplete(kind, error);
        });
}

void CreateIssueInteractor::cancelAllOperations()
{
    // Without a remote manager there is nothing to cancel.
    if (m_remoteDataManager)
        m_remoteDataManager->cancelAllOperations();
}

// Does nothing unless both managers are set, since the fetch needs the remote one to run it and
// the local one for its worker context.
void CreateIssueInteractor::fetchCreateMeta(qint64 projectId)
{
    if (!m_localDataManager || !m_remoteDataManager)
        return;
    std::weak_ptr<CreateIssueInteractor> weakSelf = weak_from_this();
    m_remoteDataManager->fetchCreateMeta(projectId, m_localDataManager->workerManagedObjectContext(),
        [weakSelf, projectId](std::optional<ZuvoDataKitError> error) {
            const auto self = weakSelf.lock();
            const auto presenter = self ? self->m_presenter.lock() : nullptr;
            if (presenter)
                presenter->createMetaDidLoad(projectId, error);
        });
}

void CreateIssueInteractor::operationDidComplete(Kind kind, const std::optional<ZuvoDataKitError> &error)
{
    // A step that succeeded is not reported: the created issue itself arrives through
    // issueCreated.
    if (!error)
        return;
    if (const auto presenter = m_presenter.lock())
        presenter->didFail(kind, *error);
}

// Takes an id rather than an object, because a managed object belongs to its context; the issue is
// looked up again in the main one for the presenter.
void CreateIssueInteractor::issueCreated(const ObjectId &objectID, Kind kind)
{
    const auto presenter = m_presenter.lock();
    if (!presenter)
        return;
    ManagedObjectContext *context = m_localDataManager ? m_localDataManager->mainManagedObjectContext() : nullptr;
    auto *issue = context ? dynamic_cast<Issue *>(context->existingObject(objectID)) : nullptr;
    // Covers a missing store, an id the main context cannot resolve and an object that is not an
    // issue.
    if (!issue) {
        presenter->didFail(Kind::createNewIssue, notCreated());
        return;
    }
    presenter->didCreateIssue(issue, kind);
}

// The presenter gets the key instead of an Issue, with the store's error wrapped in one that names
// the key.
void CreateIssueInteractor::issueCreatedButNotKept(const QString &key, const ZuvoDataKitError &storeError, Kind)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didCreateIssueNotKept(key, OperationErrors::createdButNotKept(key, storeError));
}

void CreateIssueInteractor::issueNotCreated(const ZuvoDataKitError &error, Kind kind)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFail(kind, error);
}
