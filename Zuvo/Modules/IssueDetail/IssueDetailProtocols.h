#pragma once

// The seams between the parts of the issue detail: one issue of the store shown as rows,
// edited field by field and sent to the site.

#include "Conversion/IssueField.h"
#include "Modules/IssueDetail/IssueDetailCellType.h"
#include "Services/ErrorHandler.h"
#include "Support/ZuvoDataKitError.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class AccountManagerService;
class Event;
class Issue;
class ManagedObjectContext;
class ReachabilityProvider;

using IssueDetailFields = QHash<IssueField, QVariant>;
// Run once the issue it was given with has been saved and read back.
using IssueDetailCompletion = std::function<void()>;

// One row of a user list: what a pick gives back (the user's identifier), its place, its
// name and its avatar.
struct IssueDetailUserRow
{
    QVariant object;
    qint64 order = 0;
    QString name;
    std::optional<QString> iconUrl;

    bool operator==(const IssueDetailUserRow &) const = default;
};

// The view controller as the presenter drives it. Rows are named by their kind; a kind
// that is not shown is passed over.
class IssueDetailViewControllerProtocol : public ErrorHandler
{
public:
    ~IssueDetailViewControllerProtocol() override = default;

    // Configures the rows of these kinds again from their view models.
    virtual void reloadRows(const QList<IssueDetailCellType> &types) = 0;
    // Builds the whole list of rows again (the kinds shown may have changed).
    virtual void reloadAllRows() = 0;
    // The rows' content may have changed height: they are laid out again.
    virtual void updateHeightOfRows(const QList<IssueDetailCellType> &types) = 0;
    // The rows of these kinds (all of them when `all`) forget what they built, so that the
    // next configuration builds it afresh.
    virtual void resetPrototypeCells(const QList<IssueDetailCellType> &types, bool all) = 0;
    virtual void saveScrollPosition() = 0;
    virtual void restoreScrollPosition() = 0;
    // In a window, shown, not hidden by an ancestor, with something of it on screen.
    virtual bool isIssueDetailVisible() const = 0;

    virtual void setCommentSending(bool isSending) = 0;
    virtual void insertMention(const QString &name, IssueDetailCellType type) = 0;
    virtual void closePopover() = 0;
    // Shows the bottom bar of pending edits while either button is enabled; hides it when
    // neither is.
    virtual void setBottomBar(bool cancelEnabled, bool saveEnabled) = 0;
    virtual void setOutdatedBannerHidden(bool hidden) = 0;
    virtual void copyToClipboard(const QString &text) = 0;
    virtual void openURL(const QUrl &url) = 0;

    // The main menu's commands that need the rows on screen.
    virtual void showAssigneePicker() = 0;
    virtual void showAddWorklog() = 0;
    virtual void focusNewComment() = 0;
    virtual void showAddAttachmentPanel() = 0;
    virtual void showDeleteIssueAlert(const QString &informativeText) = 0;
};

// The presenter as the interactor answers it.
class IssueDetailInteractorOutputProtocol
{
public:
    virtual ~IssueDetailInteractorOutputProtocol() = default;

    virtual void fetchIssueDidSucceed(Issue *issue, const IssueDetailCompletion &completion) = 0;
    virtual void fetchIssueDidFail(const ZuvoDataKitError &error) = 0;
    virtual void fetchUsersDidSucceed(
        const QList<IssueDetailUserRow> &items, const std::optional<QString> &query, const IssueField &issueField) = 0;
    virtual void fetchUsersDidFail(const ZuvoDataKitError &error) = 0;
    virtual void updateIssueDidSucceed(qint64 issueId, const IssueDetailFields &updatedFields) = 0;
    virtual void updateIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) = 0;
    virtual void transitionIssueDidSucceed(qint64 issueId, qint64 transitionId) = 0;
    virtual void transitionIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) = 0;
    virtual void addCommentDidSucceed(qint64 issueId) = 0;
    virtual void addCommentDidFail(qint64 issueId, const ZuvoDataKitError &error) = 0;
    virtual void addAttachmentsDidSucceed(Issue *issue, int numberOfFiles) = 0;
    virtual void addAttachmentsDidFail(qint64 issueId, const ZuvoDataKitError &error, int numberOfFiles) = 0;
    virtual void setFlagDidSucceed(qint64 issueId) = 0;
    virtual void setFlagDidFail(qint64 issueId, const ZuvoDataKitError &error) = 0;
    virtual void watchIssueDidSucceed(qint64 issueId) = 0;
    virtual void watchIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) = 0;
    // The issue named by its id and key, whether or not the store still held it.
    virtual void deleteIssueDidSucceed(qint64 issueId, const QString &issueKey) = 0;
    virtual void deleteIssueDidFail(const ZuvoDataKitError &error) = 0;
};

// The interactor as the presenter asks it.
class IssueDetailInteractorInputProtocol
{
public:
    virtual ~IssueDetailInteractorInputProtocol() = default;

    // The event's issue: the stored one at once, then the site's once saved.
    virtual void fetchIssue(Event *event, IssueDetailCompletion completion) = 0;
    virtual void fetchIssue(const QString &key, IssueDetailCompletion completion) = 0;
    virtual void fetchUsers(Issue *issue, const std::optional<QString> &query, const IssueField &field) = 0;
    // The fields in one update and, when they hold one, the workflow transition.
    virtual void updateIssue(Issue *issue, const IssueDetailFields &fields) = 0;
    virtual void addComment(qint64 issueId, const QString &text) = 0;
    virtual void addAttachments(qint64 issueId, const QList<QUrl> &fileURLs) = 0;
    virtual void addWatcher(qint64 issueId) = 0;
    virtual void removeWatcher(qint64 issueId) = 0;
    virtual void setFlag(qint64 issueId, bool flagged) = 0;
    virtual void deleteIssue(Issue *issue) = 0;
    // Drafts for the create-issue window, saved in the main context; none without a store.
    virtual Issue *makeDraftSubtask(Issue *parent) = 0;
    virtual Issue *makeDraftClone(Issue *issue) = 0;

    virtual std::shared_ptr<AccountManagerService> accountManager() const = 0;
    virtual ManagedObjectContext *mainContext() const = 0;
    virtual ManagedObjectContext *workerContext() const = 0;
    // Whether the site can be reached now; true when that cannot be told.
    virtual bool isReachable() const = 0;
};

// The remote data manager's answers, as the interactor takes them.
class IssueDetailRemoteDataManagerOutputProtocol
{
public:
    virtual ~IssueDetailRemoteDataManagerOutputProtocol() = default;

    virtual void fetchIssueDidSucceed(const QByteArray &data, const QString &key, IssueDetailCompletion completion) = 0;
    virtual void fetchIssueDidFail(const ZuvoDataKitError &error) = 0;
    virtual void fetchUsersDidSucceed(const QByteArray &data, const QString &issueKey,
        const std::optional<QString> &query, const IssueField &field) = 0;
    virtual void fetchUsersDidFail(const ZuvoDataKitError &error) = 0;
    virtual void updateIssueDidSucceed(qint64 issueId, const IssueDetailFields &updatedFields) = 0;
    virtual void updateIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) = 0;
    virtual void transitionIssueDidSucceed(qint64 issueId, const QByteArray &data, qint64 transitionId) = 0;
    virtual void transitionIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) = 0;
    virtual void addCommentDidSucceed(qint64 issueId) = 0;
    virtual void addCommentDidFail(qint64 issueId, const ZuvoDataKitError &error) = 0;
    virtual void addAttachmentsDidSucceed(const QByteArray &data, qint64 issueId, const QList<QUrl> &fileURLs) = 0;
    virtual void addAttachmentsDidFail(qint64 issueId, const ZuvoDataKitError &error, const QList<QUrl> &fileURLs) = 0;
    virtual void setFlagDidSucceed(qint64 issueId) = 0;
    virtual void setFlagDidFail(qint64 issueId, const ZuvoDataKitError &error) = 0;
    virtual void watchIssueDidSucceed(qint64 issueId) = 0;
    virtual void watchIssueDidFail(qint64 issueId, const ZuvoDataKitError &error) = 0;
    virtual void deleteIssueDidSucceed(qint64 issueId) = 0;
    virtual void deleteIssueDidFail(const ZuvoDataKitError &error) = 0;
};

// The requests of the issue detail, one each.
class IssueDetailRemoteDataManagerInputProtocol
{
public:
    virtual ~IssueDetailRemoteDataManagerInputProtocol() = default;

    virtual void fetchIssue(const QString &key, IssueDetailCompletion completion) = 0;
    virtual void fetchUsers(const QString &issueKey, const QString &projectKey, const std::optional<QString> &query,
        const IssueField &field) = 0;
    virtual void updateIssue(qint64 issueId, const IssueDetailFields &fields) = 0;
    virtual void transitionIssue(qint64 issueId, qint64 transitionId) = 0;
    virtual void addComment(qint64 issueId, const QString &text) = 0;
    virtual void addAttachments(qint64 issueId, const QList<QUrl> &fileURLs) = 0;
    virtual void addWatcher(qint64 issueId) = 0;
    virtual void removeWatcher(qint64 issueId) = 0;
    virtual void setFlag(qint64 issueId, bool flagged) = 0;
    virtual void deleteIssue(qint64 issueId) = 0;

    virtual std::shared_ptr<AccountManagerService> accountManager() const = 0;
    virtual bool isReachable() const = 0;
};
