#pragma once

// The seams between the parts of the create-issue window: the form of a new issue built
// from the create metadata of its project and issue type, its pending attachments, and the
// chain of requests that makes the issue on the server.

#include "Conversion/IssueField.h"
#include "Modules/CreateIssue/CreateIssueCellType.h"
#include "Modules/CreateIssue/CreateIssueCellViewModels.h"
#include "Operations/ConcurrentOperation.h"
#include "Persistence/ManagedObject.h"
#include "Services/Alertable.h"
#include "Services/ErrorHandler.h"
#include "Support/ZuvoDataKitError.h"

#include <QHash>
#include <QList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class CustomField;
class CustomFieldInputPresenterProtocol;
class Issue;
class JiraAPIClientProtocol;
class ListPresenterProtocol;
class ManagedObjectContext;
class Project;
class User;

using CreateIssueFields = QHash<IssueField, QVariant>;
using CreateIssueCompletion = std::function<void(ConcurrentOperation::Kind, std::optional<ZuvoDataKitError>)>;

// The window's view controller, as the presenter drives it.
class CreateIssueViewControllerProtocol : public Alertable, public ErrorHandler
{
public:
    // True: the spinner stops and the create button works; false: the spinner turns and the
    // button is disabled.
    virtual void setCreateButtonEnabled(bool enabled) = 0;
    // The create button alone (the spinner is left as it is).
    virtual void setCreateIssueButtonAvailable(bool available) = 0;
    // The hint that a required value is missing, at the first of the rows.
    virtual void showMissingFields(const QList<int> &rows) = 0;
    virtual void focusRow(int row) = 0;
    virtual void resizeWindowToFitRows() = 0;
    virtual void updateKeyViewLoop() = 0;
    virtual void noteHeightOfRowsChanged(const QList<int> &rows) = 0;
    virtual void insertMention(const QString &name, int row) = 0;
    // The rows are made again from the presenter's cells.
    virtual void reloadRows() = 0;
    virtual void reloadAttachments() = 0;
    virtual void closeMentionList() = 0;
    virtual void closeWindow() = 0;
    // The error stays on the window until the user dismisses it; the window then closes.
    virtual void showErrorThenClose(const ZuvoDataKitError &error) = 0;
};

class CreateIssueLocalDataManagerInputProtocol
{
public:
    virtual ~CreateIssueLocalDataManagerInputProtocol() = default;

    virtual ManagedObjectContext *mainManagedObjectContext() const = 0;
    virtual ManagedObjectContext *workerManagedObjectContext() const = 0;
    // A new issue waiting to be created, in the main context.
    virtual Issue *makeDraftIssue() = 0;
    virtual std::optional<QList<User *>> fetchUsers() = 0;
    virtual QList<Project *> fetchProjects() = 0;
    // The field the project row edits, with one option per stored project; none when the
    // projects cannot be read. Unsaved; deleteProjectField takes it away again.
    virtual CustomField *makeProjectField() = 0;
    virtual void deleteProjectField(CustomField *field) = 0;
    // Deletes the issue with its custom field values and saves.
    virtual void deleteDraft(Issue *issue) = 0;
    // Writes what the form changed, so that the operations find the draft as it stands.
    virtual std::optional<ZuvoDataKitError> saveMainContext() = 0;
};

class CreateIssueLocalDataManagerOutputProtocol
{
public:
    virtual ~CreateIssueLocalDataManagerOutputProtocol() = default;
};

class CreateIssueRemoteDataManagerInputProtocol
{
public:
    virtual ~CreateIssueRemoteDataManagerInputProtocol() = default;

    virtual std::shared_ptr<JiraAPIClientProtocol> jiraAPIClient() const = 0;
    // Queues the chain: create, hand-over, attachments, fetch with the parent, finish.
    virtual void createIssue(Issue *issue, const CreateIssueFields &fields, const QList<QUrl> &fileURLs,
        ManagedObjectContext *workerContext, CreateIssueCompletion completion)
        = 0;
    virtual void cancelAllOperations() = 0;
    // Reads the project's permissions and create metadata into the store; the completion
    // runs on the main thread with the error of the first step that failed.
    virtual void fetchCreateMeta(qint64 projectId, ManagedObjectContext *workerContext,
        std::function<void(std::optional<ZuvoDataKitError>)> completion)
        = 0;
};

class CreateIssueRemoteDataManagerOutputProtocol
{
public:
    virtual ~CreateIssueRemoteDataManagerOutputProtocol() = default;

    virtual void issueCreated(const ObjectId &objectID, ConcurrentOperation::Kind kind) = 0;
    // The site made the issue with that key, but the store could not keep it.
    virtual void issueCreatedButNotKept(
        const QString &key, const ZuvoDataKitError &storeError, ConcurrentOperation::Kind kind)
        = 0;
    virtual void issueNotCreated(const ZuvoDataKitError &error, ConcurrentOperation::Kind kind) = 0;
};

class CreateIssueInteractorOutputProtocol
{
public:
    virtual ~CreateIssueInteractorOutputProtocol() = default;

    virtual void didFail(ConcurrentOperation::Kind kind, const ZuvoDataKitError &error) = 0;
    virtual void didCreateIssue(Issue *issue, ConcurrentOperation::Kind kind) = 0;
    // The site made the issue with that key, but the store could not keep it: the error
    // names the issue; the form is not offered again.
    virtual void didCreateIssueNotKept(const QString &key, const ZuvoDataKitError &error) = 0;
    // The create metadata of a project chosen before it was synchronised has come, or not.
    virtual void createMetaDidLoad(qint64 projectId, const std::optional<ZuvoDataKitError> &error) = 0;
};

class CreateIssueInteractorInputProtocol
{
public:
    virtual ~CreateIssueInteractorInputProtocol() = default;

    virtual CreateIssueLocalDataManagerInputProtocol *localDataManager() const = 0;
    virtual CreateIssueRemoteDataManagerInputProtocol *remoteDataManager() const = 0;
    virtual void createIssue(Issue *issue, const CreateIssueFields &fields, const QList<QUrl> &fileURLs) = 0;
    virtual void cancelAllOperations() = 0;
    virtual void fetchCreateMeta(qint64 projectId) = 0;
};

// What the presenter needs built by the widgets' side: field editors.
class CreateIssueWireframeProtocol
{
public:
    virtual ~CreateIssueWireframeProtocol() = default;

    // The editor of one field of the issue, or why there is none.
    virtual DataKitResult<std::shared_ptr<CustomFieldInputPresenterProtocol>> makeFieldEditor(
        CustomField *customField, Issue *issue)
        = 0;
};

// The presenter as the view controller drives it.
class CreateIssuePresenterProtocol
{
public:
    virtual ~CreateIssuePresenterProtocol() = default;

    virtual const QList<CreateIssueCellType> &cells() const = 0;
    virtual const QList<QUrl> &pendingFiles() const = 0;
    virtual ListPresenterProtocol *listPresenter() const = 0;
    virtual Issue *issue() const = 0;

    virtual void populate() = 0;
    virtual void viewDidAppear() = 0;
    virtual CreateIssueCellViewModel viewModel(const CreateIssueCellType &cell) = 0;
    virtual void textDidChange(const TextViewTableCellViewViewModel &viewModel, const std::optional<QString> &text) = 0;
    virtual void addPendingFiles(const QList<QUrl> &fileURLs) = 0;
    virtual void removePendingFile(int index) = 0;
    virtual void createIssue() = 0;
    virtual bool hasMentionSuggestions() const = 0;
    virtual void showMentionSuggestions(const std::optional<QString> &query) = 0;
};
