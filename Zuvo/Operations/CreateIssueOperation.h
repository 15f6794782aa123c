#pragma once

#include "Accounts/AccountType.h"
#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

#include <QJsonObject>
#include <QMutex>
#include <QVariant>

// Sends the values entered for a new issue to the server and writes the server's id and
// key into the issue that waits in the store.
class CreateIssueOperation final : public ActionOperation, public OperationFactory<CreateIssueOperation>
{
public:
    // Builds the "fields" body for the account type read when the operation starts; the
    // callers pass the values entered for the issue through IssueField's request fields.
    using Fields = std::function<QJsonObject(AccountType)>;

    ~CreateIssueOperation() override;

    // The created issue's permanent object id, set before a successful completion runs.
    std::optional<ObjectId> newIssuePermanentObjectID() const;

private:
    void run() override;
    void cancelledBeforeStart() override;
    friend OperationFactory<CreateIssueOperation>;
    CreateIssueOperation(Kind syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        const ObjectId &newIssueObjectId, Fields fields, ManagedObjectContext *workerContext,
        Completion completion);
    void handleAnswer(const ClientAnswer &answer);
    void finish(std::optional<ZuvoDataKitError> error) override;
    void release();

    mutable QMutex m_mutex;
    std::optional<ObjectId> m_newIssuePermanentObjectID;
    ObjectId m_newIssueObjectId;
    Fields m_fields;
    std::atomic<bool> m_registered { false };
};
