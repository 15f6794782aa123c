#pragma once

#include "Accounts/AccountType.h"
#include "Modules/IssueDetail/IssueDetailProtocols.h"
#include "Persistence/ManagedObject.h"

#include <QHash>
#include <QStringList>

class CoreDataStackService;

// Between the presenter and the data managers: saves fetched issues into the store and
// hands back the main context's object, turns user answers into list rows, applies
// uploads and deletes to the store, reads transition answers and makes drafts.
class IssueDetailInteractor final : public IssueDetailInteractorInputProtocol,
                                    public IssueDetailRemoteDataManagerOutputProtocol,
                                    public std::enable_shared_from_this<IssueDetailInteractor>
{
public:
    IssueDetailInteractor() = default;
    ~IssueDetailInteractor() override;

    void setPresenter(std::weak_ptr<IssueDetailInteractorOutputProtocol> presenter) { m_presenter = std::move(presenter); }
    void setLocalDataManager(std::shared_ptr<CoreDataStackService> localDataManager)
    {
        m_localDataManager = std::move(localDataManager);
    }
    void setRemoteDataManager(std::shared_ptr<IssueDetailRemoteDataManagerInputProtocol> remoteDataManager)
    {
        m_remoteDataManager = std::move(remoteDataManager);
    }
    const std::shared_ptr<IssueDetailRemoteDataManagerInputProtocol> &remoteDataManager() const
    {
        return m_remoteDataManager;
    }

    // The relationships that a clone does not share with its source.
    static const QStringList &relationshipsNotCloned();
    // The attributes that a clone does not take over: the current search's state.
    static const QStringList &attributesNotCloned();
    // The user rows of an answer of users, as the account type names users.
    static std::optional<QList<IssueDetailUserRow>> userRows(
        const QByteArray &data, std::optional<AccountType> accountType, bool withUnassigned);
    // The error messages of a transition answer, when it carries any.
    static std::optional<QString> transitionErrors(const QByteArray &data);

    // IssueDetailInteractorInputProtocol
    void fetchIssue(Event *event, IssueDetailCompletion completion) override;
    void fetchIssue(const QString &key, IssueDetailCompletion completion) override;
    void fetchUsers(Issue *issue, const std::optional<QString> &query, const IssueField &field) override;
    void updateIssue(Issue *issue, const IssueDetailFields &fields) override;
    void addComment(qint64 issueId, const QString &text) override;
    void addAttachments(qint64 issueId, const QList<QUrl> &fileURLs) override;
    void addWatcher(qint64 issueId) override;
    void removeWatcher(qint64 issueId) override;
    void setFlag(qint64 issueId, bool flagged) override;
    void deleteIssue(Issue *issue) override;
    Issue *makeDraftSubtask(Issue *parent) override;
    Issue *makeDraftClone(Issue *issue) override;
    std::shared_ptr<AccountManagerService> accountManager() const override;
    ManagedObjectContext *mainContext() const override;
    ManagedObjectContext *workerContext() const override;
    bool isReachable() const override;

    // IssueDetailRemoteDataManagerOutputProtocol
    void fetchIssueDidSucceed(const QByteArray &data, const QString &key, IssueDetailCompletion completion) override;
    void fetchIssueDidFail(const ZuvoDataKitError &error) override;
    void fetchUsersDidSucceed(const QByteArray &data, const QString &issueKey, const std::optional<QString> &query,
        const IssueField &field) override;
    void fetchUsersDidFail(const ZuvoDataKitError &error) override;
    void updateIssueDidSucceed(qint64 issueId, const IssueDetailFields &updatedFields) override;
    void updateIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) override;
    void transitionIssueDidSucceed(qint64 issueId, const QByteArray &data, qint64 transitionId) override;
    void transitionIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) override;
    void addCommentDidSucceed(qint64 issueId) override;
    void addCommentDidFail(qint64 issueId, const ZuvoDataKitError &error) override;
    void addAttachmentsDidSucceed(const QByteArray &data, qint64 issueId, const QList<QUrl> &fileURLs) override;
    void addAttachmentsDidFail(qint64 issueId, const ZuvoDataKitError &error, const QList<QUrl> &fileURLs) override;
    void setFlagDidSucceed(qint64 issueId) override;
    void setFlagDidFail(qint64 issueId, const ZuvoDataKitError &error) override;
    void watchIssueDidSucceed(qint64 issueId) override;
    void watchIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) override;
    void deleteIssueDidSucceed(qint64 issueId) override;
    void deleteIssueDidFail(const ZuvoDataKitError &error) override;

private:
    std::shared_ptr<IssueDetailInteractorOutputProtocol> presenter() const { return m_presenter.lock(); }
    void reportFetched(const ObjectId &id, const IssueDetailCompletion &completion);

    std::weak_ptr<IssueDetailInteractorOutputProtocol> m_presenter;
    std::shared_ptr<CoreDataStackService> m_localDataManager;
    std::shared_ptr<IssueDetailRemoteDataManagerInputProtocol> m_remoteDataManager;
    // The keys of the issues whose deletion is under way, by id.
    QHash<qint64, QString> m_deletedKeys;
};
