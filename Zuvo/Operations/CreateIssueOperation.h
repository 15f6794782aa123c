#pragma once

#include "Conversion/IssueField.h"
#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

#include <QHash>
#include <QMutex>
#include <QVariant>

// Sends the values entered for a new issue to the server and writes the server's id and
// key into the issue that waits in the store.
class CreateIssueOperation final : public ActionOperation, public OperationFactory<CreateIssueOperation>
{
public:
    // The values entered for the issue. The "fields" body is made from them when the
    // operation starts, for the account type of that moment (users as "id" on cloud
    // sites, as "name" on server sites).
    using Fields = QHash<IssueField, QVariant>;

    ~CreateIssueOperation() override;

    // The created issue's permanent object id, set before a successful completion runs when
    // the store kept the issue.
    std::optional<ObjectId> newIssuePermanentObjectID() const;
    // The key the site gave the issue it made, set before a successful completion runs, also
    // when the store could not keep the issue: the issue exists then all the same.
    std::optional<QString> createdIssueKey() const;
    // Why the store could not keep the issue the site made; none when it did.
    std::optional<ZuvoDataKitError> storeError() const;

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
    std::optional<QString> m_createdIssueKey;
    std::optional<ZuvoDataKitError> m_storeError;
    ObjectId m_newIssueObjectId;
    Fields m_fields;
    std::atomic<bool> m_registered { false };
};
