#pragma once

#include "Operations/ClientAnswer.h"
#include "Operations/MainViewFetchOperation.h"
#include "Persistence/ManagedObject.h"

#include <QList>
#include <QMutex>
#include <QUrl>

// Uploads files to an existing issue; the fetch queued behind it brings the new
// attachments into the store.
class AddAttachmentOperation final : public ActionOperation
{
public:
    static std::shared_ptr<AddAttachmentOperation> create(const ObjectId &issueObjectId, Kind syncOperation,
        JiraAPIClientProtocol &jiraAPIClient, const QList<QUrl> &fileAttachmentURLs,
        ManagedObjectContext *workerContext, Completion completion);
    void start() override;

    ObjectId issueObjectId() const;
    void setIssueObjectId(const ObjectId &id);

private:
    AddAttachmentOperation(const ObjectId &issueObjectId, Kind syncOperation,
        JiraAPIClientProtocol &jiraAPIClient, const QList<QUrl> &fileAttachmentURLs,
        ManagedObjectContext *workerContext, Completion completion);

    mutable QMutex m_mutex;
    ObjectId m_issueObjectId;
    QList<QUrl> m_fileAttachmentURLs;
};
