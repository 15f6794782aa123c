#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Operations/SyncSteps.h"
#include "Persistence/ManagedObject.h"

#include <QList>

#include <atomic>
#include <variant>

// Brings the site's boards or projects into the store for the sidebar, and reports the
// object ids of those the server named, in its order.
class SidebarFetchOperation : public WorkerContextOperation
{
public:
    using Result = std::variant<QList<ObjectId>, ZuvoDataKitError>;
    using Completion = std::function<void(SidebarSyncOperation, Result)>;

    SidebarSyncOperation syncOperation() const { return m_syncOperation; }
    // After a success: whether every element of the answer was read, so that the ids name
    // everything the server listed (none was skipped for a missing id or name).
    bool isCompleteList() const { return m_completeList.load(); }

protected:
    SidebarFetchOperation(SidebarSyncOperation syncOperation, JiraAPIClientProtocol &jiraAPIClient,
        ManagedObjectContext *workerContext, Completion completion);

    virtual void request(JiraAPIClientProtocol::Completion block) = 0;
    // The elements of the answer, or nothing when it has another shape.
    virtual std::optional<QJsonArray> elements(const QByteArray &body) const = 0;
    // Finds or stores the elements; those without a usable id are skipped.
    virtual Result importElements(const QJsonArray &elements) = 0;

private:
    void run() override;
    void handleAnswer(const ClientAnswer &answer);
    void finish(Result result);

    SidebarSyncOperation m_syncOperation;
    Completion m_completion;
    std::atomic<bool> m_completeList{false};
};
