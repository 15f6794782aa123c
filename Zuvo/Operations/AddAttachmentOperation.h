#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

#include <QList>
#include <QUrl>

// Uploads files to an existing issue; the fetch queued behind it brings the new
// attachments into the store.
class AddAttachmentOperation final : public IssueActionOperation,
                                     public OperationFactory<AddAttachmentOperation>
{
public:
private:
    void runInWorker() override;
    friend OperationFactory<AddAttachmentOperation>;
    AddAttachmentOperation(const ObjectId &issueObjectId, Kind syncOperation,
        JiraAPIClientProtocol &jiraAPIClient, const QList<QUrl> &fileAttachmentURLs,
        ManagedObjectContext *workerContext, Completion completion);

    QList<QUrl> m_fileAttachmentURLs;
};
