#pragma once

#include "Modules/IssueDetail/IssueDetailProtocols.h"
#include "NetworkKit/JiraAPIClientProtocol.h"

// Sends the issue detail's requests and reports each answer to the interactor: a failure
// with the client's error, an answer without a body as `empty`, a success otherwise.
class IssueDetailRemoteDataManager final : public IssueDetailRemoteDataManagerInputProtocol,
                                           public std::enable_shared_from_this<IssueDetailRemoteDataManager>
{
public:
    IssueDetailRemoteDataManager(
        std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient, std::shared_ptr<ReachabilityProvider> reachability);
    ~IssueDetailRemoteDataManager() override;

    void setRemoteRequestHandler(std::weak_ptr<IssueDetailRemoteDataManagerOutputProtocol> handler)
    {
        m_remoteRequestHandler = std::move(handler);
    }
    const std::shared_ptr<JiraAPIClientProtocol> &jiraAPIClient() const { return m_jiraAPIClient; }

    // A search for the one issue: key = "ABC-12", the key quoted as a JQL text.
    static QString issueQuery(const QString &key);

    void fetchIssue(const QString &key, IssueDetailCompletion completion) override;
    void fetchUsers(const QString &issueKey, const QString &projectKey, const std::optional<QString> &query,
        const IssueField &field) override;
    void updateIssue(qint64 issueId, const IssueDetailFields &fields) override;
    void transitionIssue(qint64 issueId, qint64 transitionId) override;
    void addComment(qint64 issueId, const QString &text) override;
    void addAttachments(qint64 issueId, const QList<QUrl> &fileURLs) override;
    void addWatcher(qint64 issueId) override;
    void removeWatcher(qint64 issueId) override;
    void setFlag(qint64 issueId, bool flagged) override;
    void deleteIssue(qint64 issueId) override;

    std::shared_ptr<AccountManagerService> accountManager() const override;
    bool isReachable() const override;

private:
    using Success = std::function<void(IssueDetailRemoteDataManagerOutputProtocol &, const QByteArray &)>;
    using Failure = std::function<void(IssueDetailRemoteDataManagerOutputProtocol &, const ZuvoDataKitError &)>;
    // The completion of a request: the answer goes to the handler, while there is one.
    JiraAPICompletionBlock answer(Success success, Failure failure);
    std::optional<std::pair<std::optional<QString>, std::optional<QString>>> signedInUser() const;

    std::weak_ptr<IssueDetailRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
    std::shared_ptr<JiraAPIClientProtocol> m_jiraAPIClient;
    std::shared_ptr<ReachabilityProvider> m_reachability;
};
