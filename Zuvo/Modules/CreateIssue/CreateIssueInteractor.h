/*
 * Declares the link between the create-issue presenter and its two data managers. The presenter
 * calls in through the input protocol, and the data managers' results return through the two
 * output protocols. The interactor shares ownership of the managers but only observes the
 * presenter, so it does not keep the form alive. All three are set after construction, before the
 * first request.
 */
#pragma once

#include "Modules/CreateIssue/CreateIssueProtocols.h"

#include <memory>

// Hands a finished form to the remote data manager's chain and the chain's outcome back
// to the presenter: each failed step with its kind, and the created issue as the main
// context holds it.
class CreateIssueInteractor final : public CreateIssueInteractorInputProtocol,
                                    public CreateIssueLocalDataManagerOutputProtocol,
                                    public CreateIssueRemoteDataManagerOutputProtocol,
                                    public std::enable_shared_from_this<CreateIssueInteractor>
{
public:
    // The object must be owned by a shared_ptr: otherwise weak_from_this gives an empty pointer,
    // and the callbacks of createIssue and fetchCreateMeta do nothing.
    CreateIssueInteractor() = default;
    ~CreateIssueInteractor() override;

    void setPresenter(const std::weak_ptr<CreateIssueInteractorOutputProtocol> &presenter) { m_presenter = presenter; }
    void setLocalDataManager(std::shared_ptr<CreateIssueLocalDataManagerInputProtocol> manager)
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(std::shared_ptr<CreateIssueRemoteDataManagerInputProtocol> manager)
    {
        m_remoteDataManager = std::move(manager);
    }

    // A borrowed pointer, null until a manager is set; the interactor keeps ownership.
    CreateIssueLocalDataManagerInputProtocol *localDataManager() const override { return m_localDataManager.get(); }
    CreateIssueRemoteDataManagerInputProtocol *remoteDataManager() const override { return m_remoteDataManager.get(); }
    void createIssue(Issue *issue, const CreateIssueFields &fields, const QList<QUrl> &fileURLs) override;
    void cancelAllOperations() override;
    void fetchCreateMeta(qint64 projectId) override;

    // The chain's completion, for each step.
    void operationDidComplete(ConcurrentOperation::Kind kind, const std::optional<ZuvoDataKitError> &error);
    void issueCreated(const ObjectId &objectID, ConcurrentOperation::Kind kind) override;
    // For an issue that exists on the server although storing it locally failed.
    void issueCreatedButNotKept(
        const QString &key, const ZuvoDataKitError &storeError, ConcurrentOperation::Kind kind) override;
    void issueNotCreated(const ZuvoDataKitError &error, ConcurrentOperation::Kind kind) override;

private:
    // Locked for each use; an expired presenter means the report is dropped.
    std::weak_ptr<CreateIssueInteractorOutputProtocol> m_presenter;
    std::shared_ptr<CreateIssueLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<CreateIssueRemoteDataManagerInputProtocol> m_remoteDataManager;
};
