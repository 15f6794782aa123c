// What the presenter does with the site's answers to its requests and with the reports of
// the add-worklog and set-estimate dialogs.
#include "Modules/IssueDetail/IssueDetailPresenter.h"

#include "Model/Event.h"
#include "Model/Issue.h"
#include "Model/IssueTransition.h"
#include "Model/User.h"
#include "Modules/IssueDetail/IssueDetailPresenterDelegate.h"
#include "Persistence/ManagedObjectContext.h"
#include "Support/DataKitStrings.h"
#include "Support/NotificationCenter.h"

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

// Settles the outcome of each request: it brings the pending fields, the stored issue and the rows
// back in step, then often fetches the issue again for what the site made of the change. An answer
// can arrive after another issue was selected, so handlers compare its issue id with the shown one
// before they touch rows. Work that waits for the re-fetch travels as a completion, which
// fetchIssueDidSucceed is given with the issue. Completions hold the presenter weakly, as it may
// be gone by the time they run.
void IssueDetailPresenter::refetchIssue(IssueDetailCompletion completion)
{
    // On this way out the completion never runs, so a caller that must undo something in the view,
    // such as a locked comment box, has to do it itself.
    if (!m_issue || m_issue->key().isEmpty() || !m_interactor) {
        hideLoader();
        return;
    }
    m_interactor->fetchIssue(m_issue->key(), std::move(completion));
}

void IssueDetailPresenter::fetchIssueDidSucceed(Issue *issue, const IssueDetailCompletion &completion)
{
    if (!issue)
        return;
    // An answer for an issue that is no longer shown is dropped together with its completion.
    if (m_issue && m_issue->id() != issue->id()) {
        hideLoader();
        return;
    }
    // With no issue shown yet, a selected event decides which answer is welcome, by its issue key.
    // Without an event either, any issue is accepted.
    if (!m_issue && m_event && m_event->issueKey() != issue->key()) {
        hideLoader();
        return;
    }
    // The issue is in place before the completion runs, because completions read m_issue and
    // redraw rows from it.
    m_issue = issue;
    m_issueObjectID = issue->objectID();
    if (completion)
        completion();
    hideLoader();
}

void IssueDetailPresenter::fetchIssueDidFail(const ZuvoDataKitError &error)
{
    // A refresh that cannot reach the site leaves the stored issue on screen; the
    // window's offline badge says why.
    if (!m_interactor || m_interactor->isReachable())
        showError(error);
    hideLoader();
}

// Settles the sent fields one by one, writes the summary and the assignee to the stored issue at
// once, and leaves the other fields to the re-fetch. The pending fields and rows are touched only
// if the issue is still shown; the loader is hidden either way.
void IssueDetailPresenter::updateIssueDidSucceed(qint64 issueId, const IssueDetailFields &updatedFields)
{
    Issue *updated = storedIssue(issueId);
    if (isShown(issueId)) {
        // If the summary "A" was sent and "B" typed meanwhile, m_pending holds "B", the entry is
        // skipped, and the save bar stays for it.
        for (auto sent = updatedFields.begin(); sent != updatedFields.end(); ++sent) {
            const IssueField &sentField = sent.key();
            // A value changed again while the request was on its way stays pending.
            if (!m_pending.contains(sentField) || m_pending.value(sentField) != sent.value())
                continue;
            m_pending.remove(sentField);
            if (!updated)
                continue;
            // Written now because the summary row is redrawn below, before the re-fetch has
            // answered; the assignee belongs to that row too.
            if (sentField.issueFieldSystem() == CustomFieldSystem::summary)
                updated->setSummary(sent.value().toString());
            if (sentField.issueFieldSystem() == CustomFieldSystem::assignee) {
                // The empty name unassigns: looked up, it would find a user without a key.
                const QString sentUser = sent.value().toString();
                ManagedObjectContext *main = m_interactor ? m_interactor->mainContext() : nullptr;
                const auto user = main && !sentUser.isEmpty() ? User::find(sentUser, *main) : ImportResult<User *>(nullptr);
                // A name for which no user is found leaves the stored assignee as it was until the
                // re-fetch; only an empty text or "-1" clears it.
                if (user.ok() && user.value())
                    updated->setAssignee(user.value());
                else if (sentUser.isEmpty() || sentUser == u"-1"_s)
                    updated->setAssignee(nullptr);
            }
        }
        if (m_pending.isEmpty() && m_viewController)
            m_viewController->setBottomBar(false, false);
        updateViewModels({ IssueDetailCellType::summary }, false);
        reloadCells({ IssueDetailCellType::summary });
    }
    hideLoader();
    if (!isShown(issueId))
        return;
    const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
    refetchIssue([weakSelf] {
        const auto self = weakSelf.lock();
        // Checked again, since a field may have been edited while the re-fetch was on its way; its
        // save bar must stay.
        if (self && self->m_viewController && self->m_pending.isEmpty())
            self->m_viewController->setBottomBar(false, false);
    });
}

// Puts the editors' titles in place of the field keys in the error's title, so that "customfield_1
// is required" reads "Team is required" if that field's editor is titled "Team". Message and
// dictionary are passed on unchanged, and an error that is not custom or has no dictionary comes
// back as it is.
ZuvoDataKitError IssueDetailPresenter::errorWithFieldNames(const ZuvoDataKitError &error)
{
    // Called for its effect, not its result, and before m_editors is read below.
    detailsViewModel();
    if (!error.isCustom() || !error.dictionary())
        return error;
    QString title = error.title();
    for (auto entry = error.dictionary()->begin(); entry != error.dictionary()->end(); ++entry) {
        // A key without an editor is replaced by itself, which leaves the title as it was.
        QString name = entry.key();
        for (const auto &editor : m_editors)
            if (editor && editor->issueField() && editor->issueField()->key() == entry.key()) {
                name = editor->title();
                break;
            }
        title.replace(entry.key(), name);
    }
    return ZuvoDataKitError::custom(title, error.message(), error.dictionary());
}

// Hides the loader even when the issue is no longer shown, but reports the error only for the
// shown one. Nothing is taken out of m_pending on either branch.
void IssueDetailPresenter::updateIssueDidFail(qint64 issueId, const ZuvoDataKitError &error)
{
    hideLoader();
    if (!isShown(issueId))
        return;
    if (m_interactor && !m_interactor->isReachable()) {
        showError(ZuvoDataKitError::custom(ZuvoDataKitError::defaultTitle(),
            //% "The site cannot be reached. Your change is kept: save it again once you are online."
            localized(QT_TRID_NOOP("IssueDetailPresenter_offline_update"),
                "The site cannot be reached. Your change is kept: save it again once you are online.")));
    } else {
        showError(errorWithFieldNames(error));
    }
    // Every pending value stays, to be saved again or cancelled.
    if (m_viewController && !m_pending.isEmpty())
        m_viewController->setBottomBar(true, true);
}

// Sets the new status locally only if the transition that succeeded is the one still pending;
// otherwise the re-fetch alone decides what is shown. While the issue is shown, hiding the loader
// is left to the re-fetch.
void IssueDetailPresenter::transitionIssueDidSucceed(qint64 issueId, qint64 transitionId)
{
    if (!isShown(issueId)) {
        hideLoader();
        return;
    }
    // Without a pending transition this is an invalid value, which the check below treats like a
    // mismatch.
    const QVariant pending = m_pending.value(transitionField());
    IssueTransition *transition = nullptr;
    // A transition without a target status counts as not found, because the status set below is
    // taken from it.
    for (IssueTransition *candidate : m_issue->transitions())
        if (candidate->id() == transitionId && candidate->toStatus()) {
            transition = candidate;
            break;
        }
    // If 11 was sent and 21 picked after it, the answer for 11 finds 21 pending: 21 stays pending
    // and no status is set.
    if (!pending.isValid() || pending.toLongLong() != transitionId || !transition) {
        // Not the transition asked for last: the re-fetch shows what the site did.
        const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
        refetchIssue([weakSelf] {
            if (const auto self = weakSelf.lock())
                self->reloadCells({ IssueDetailCellType::toolbar });
        });
        return;
    }
    m_pending.remove(transitionField());
    m_issue->setStatus(transition->toStatus());
    // Told here because postRelatedNotifications reports to the parent only when the summary or
    // the subtasks change, not the status.
    if (Issue *parent = m_issue->parent())
        NotificationCenter::defaultCenter().post(Notification::subtasksUpdated, nullptr, { { issueIdKey, parent->id() } });
    reloadCells({ IssueDetailCellType::details, IssueDetailCellType::toolbar });
    const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
    // The plain pointer is first compared with the issue shown when the answer comes, and only
    // then handed to the delegate.
    Issue *transitioned = m_issue;
    refetchIssue([weakSelf, transitioned] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        if (self->m_delegate && self->m_issue == transitioned)
            self->m_delegate->issueDidUpdate(transitioned);
        self->reloadCells({ IssueDetailCellType::details, IssueDetailCellType::toolbar });
    });
}

void IssueDetailPresenter::transitionIssueDidFail(qint64 issueId, const ZuvoDataKitError &error)
{
    showError(error);
    if (!isShown(issueId)) {
        hideLoader();
        return;
    }
    // The toolbar is drawn again once the re-fetch has answered, so that it shows the status the
    // site really has.
    const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
    refetchIssue([weakSelf] {
        if (const auto self = weakSelf.lock())
            self->reloadCells({ IssueDetailCellType::toolbar });
    });
}

// Used when a comment's outcome arrives for an issue that is not on screen. With comments of
// issues 7 and 9 on their way and 9 shown, the answer for 7 leaves the box busy, as 9 is still in
// m_sendingComments.
void IssueDetailPresenter::endCommentSendingOfIssueNoLongerShown()
{
    // The one comment box now stands for the issue shown: it stays busy only while a comment
    // of that issue is on its way.
    if (m_viewController && !(m_issue && m_sendingComments.contains(m_issue->id())))
        m_viewController->setCommentSending(false);
}

void IssueDetailPresenter::addCommentDidSucceed(qint64 issueId)
{
    m_sendingComments.remove(issueId);
    // The box was locked while it went: what it held is on the site now, not unsaved.
    if (isShown(issueId))
        m_typeComment->currentlyTypedComment = std::nullopt;
    hideLoader();
    if (!isShown(issueId)) {
        endCommentSendingOfIssueNoLongerShown();
        return;
    }
    const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
    // The rows wait for the re-fetch, which brings the new comment, and the box is freed after
    // they are redrawn. refetchIssue skips this completion without an interactor or a key; the
    // check at the end of the method tests for the same two cases.
    refetchIssue([weakSelf] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        self->updateViewModels({ IssueDetailCellType::comments, IssueDetailCellType::typeComment }, false);
        self->reloadCells({ IssueDetailCellType::comments, IssueDetailCellType::typeComment });
        if (self->m_viewController) {
            self->m_viewController->setCommentSending(false);
            self->m_viewController->updateHeightOfRows({ IssueDetailCellType::comments, IssueDetailCellType::typeComment });
        }
    });
    // Should the re-fetch not come, the box does not stay locked.
    if (!m_interactor || m_issue->key().isEmpty())
        if (m_viewController)
            m_viewController->setCommentSending(false);
}

// The typed comment is not cleared, unlike after a success, so the text is still there to be sent
// again once the box is free.
void IssueDetailPresenter::addCommentDidFail(qint64 issueId, const ZuvoDataKitError &error)
{
    m_sendingComments.remove(issueId);
    showError(error);
    if (!isShown(issueId))
        endCommentSendingOfIssueNoLongerShown();
    else if (m_viewController)
        m_viewController->setCommentSending(false);
    hideLoader();
}

void IssueDetailPresenter::addAttachmentsDidSucceed(Issue *issue, int numberOfFiles)
{
    if (!issue)
        return;
    // Counted off for the issue the files went to, and before the check below, so that uploads
    // ending after another issue was selected are counted off as well.
    adjustUploads(issue->id(), -numberOfFiles);
    if (!isShown(issue->id()))
        return;
    updateViewModels({ IssueDetailCellType::attachments }, false);
    reloadCells({ IssueDetailCellType::attachments });
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::attachments });
}

void IssueDetailPresenter::addAttachmentsDidFail(qint64 issueId, const ZuvoDataKitError &error, int numberOfFiles)
{
    // The whole batch is counted off on failure too, before the attachments row is rebuilt.
    adjustUploads(issueId, -numberOfFiles);
    showError(error);
    if (!isShown(issueId))
        return;
    updateViewModels({ IssueDetailCellType::attachments }, false);
    reloadCells({ IssueDetailCellType::attachments });
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::attachments });
}

// The loader goes at once, while the toolbar waits for the re-fetch to be redrawn. Nothing here
// depends on which toggle was sent, so watchIssueDidSucceed uses it too.
void IssueDetailPresenter::setFlagDidSucceed(qint64 issueId)
{
    hideLoader();
    if (!isShown(issueId))
        return;
    const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
    refetchIssue([weakSelf] {
        if (const auto self = weakSelf.lock())
            self->reloadCells({ IssueDetailCellType::toolbar });
    });
}

void IssueDetailPresenter::watchIssueDidSucceed(qint64 issueId)
{
    setFlagDidSucceed(issueId);
}

void IssueDetailPresenter::toggleDidFail(qint64 issueId, const ZuvoDataKitError &error, bool isFlag)
{
    showError(error);
    // The change is undone on the issue it was made to, shown or not, back to the value
    // before it: a refresh from the site may have landed in between, and flipping what is
    // there now would then leave the refused value.
    QHash<qint64, bool> &requested = isFlag ? m_requestedFlags : m_requestedWatching;
    // take() removes the noted value, so one request is undone at most once; without a noted value
    // nothing is undone.
    const std::optional<bool> asked
        = requested.contains(issueId) ? std::optional<bool>(requested.take(issueId)) : std::nullopt;
    Issue *toggled = storedIssue(issueId);
    // If true was asked for and refused, false is set, even where a refresh has already put false
    // there; flipping the present value would give true.
    if (toggled && asked) {
        if (isFlag)
            toggled->setIsFlagged(!*asked);
        else
            toggled->setIsWatching(!*asked);
        if (isShown(issueId))
            reloadCells({ IssueDetailCellType::toolbar });
    }
    hideLoader();
}

void IssueDetailPresenter::setFlagDidFail(qint64 issueId, const ZuvoDataKitError &error)
{
    toggleDidFail(issueId, error, true);
}

void IssueDetailPresenter::watchIssueDidFail(qint64 issueId, const ZuvoDataKitError &error)
{
    toggleDidFail(issueId, error, false);
}

// Reports the deletion whether or not the issue is shown, by id and key rather than by a pointer
// to the issue.
void IssueDetailPresenter::deleteIssueDidSucceed(qint64 issueId, const QString &issueKey)
{
    hideLoader();
    if (m_delegate)
        m_delegate->issueDidDelete(issueId, issueKey);
}

void IssueDetailPresenter::deleteIssueDidFail(const ZuvoDataKitError &error)
{
    hideLoader();
    showError(error);
}

// Dialogs

void IssueDetailPresenter::addWorklogDidSucceed(const QString &issueKey)
{
    refetchTimeTracking(issueKey);
}

// The dialog reports an id while the fetch needs a key, so the stored issue is looked up for it;
// if it is not in the store, nothing is fetched.
void IssueDetailPresenter::setEstimateDidSucceed(qint64 issueId)
{
    if (const Issue *changed = storedIssue(issueId))
        refetchTimeTracking(changed->key());
}

void IssueDetailPresenter::refetchTimeTracking(const QString &issueKey)
{
    // The dialog wrote to the issue it was opened for, which may no longer be the one shown.
    const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
    if (issueKey.isEmpty() || !m_interactor)
        return;
    // Fetched directly by the dialog's key, as refetchIssue would take the key of the issue now
    // shown.
    m_interactor->fetchIssue(issueKey, [weakSelf, issueKey] {
        const auto self = weakSelf.lock();
        // Compared when the answer arrives, not when it was asked for, since another issue may
        // have been selected in between.
        if (!self || !self->m_issue || self->m_issue->key() != issueKey)
            return;
        self->updateViewModels({ IssueDetailCellType::timeTracking }, false);
        self->reloadCells({ IssueDetailCellType::timeTracking });
        if (self->m_viewController)
            self->m_viewController->updateHeightOfRows({ IssueDetailCellType::timeTracking });
    });
}
