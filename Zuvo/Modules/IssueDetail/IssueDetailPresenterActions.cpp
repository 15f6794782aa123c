// The commands on the shown issue besides field edits: comments, attachments, watch and
// flag, links, sub-tasks, clones, delete, and rows that grew.
#include "Modules/IssueDetail/IssueDetailPresenter.h"

#include "Accounts/AccountManagerService.h"
#include "Conversion/MarkdownToJiraMarkupConverter.h"
#include "Model/Issue.h"
#include "Modules/IssueDetail/IssueDetailPresenterDelegate.h"
#include "Modules/IssueDetail/IssueDetailRelatedIssues.h"
#include "Services/Analytics.h"
#include "Support/DataKitStrings.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

// Sends the text as typed, or converted when Markdown is enabled; the trimmed form serves only to
// refuse blank text. The typed text stays in m_typeComment, so it is not lost if the sending
// fails.
void IssueDetailPresenter::addComment(const QString &text)
{
    if (text.trimmed().isEmpty() || !m_issue)
        return;
    if (m_viewController)
        m_viewController->setCommentSending(true);
    showLoader(false);
    QString body = text;
    // A conversion that fails does not stop the comment: body already holds the typed text and
    // goes out unchanged.
    if (isMarkdownEnabled()) {
        const auto converted = MarkdownToJiraMarkupConverter().markdownToJira(text);
        if (converted.ok())
            body = converted.value();
    }
    // Marked before the request is made, so that saveUnsavedChanges() does not send the same text
    // again while the answer is awaited.
    m_sendingComments.insert(m_issue->id());
    if (m_interactor)
        m_interactor->addComment(m_issue->id(), body);
}

void IssueDetailPresenter::adjustUploads(qint64 issueId, int change)
{
    // An issue without an entry counts as 0, and the result never falls below 0. With 3 files
    // uploading, a change of -2 leaves 1; a further -2 gives 0 and removes the entry, so m_uploads
    // holds only issues with uploads under way.
    const int count = std::max(0, m_uploads.value(issueId) + change);
    if (count == 0)
        m_uploads.remove(issueId);
    else
        m_uploads.insert(issueId, count);
}

void IssueDetailPresenter::addAttachments(const QList<QUrl> &fileURLs)
{
    if (!m_issue || fileURLs.isEmpty())
        return;
    if (m_interactor)
        m_interactor->addAttachments(m_issue->id(), fileURLs);
    adjustUploads(m_issue->id(), int(fileURLs.size()));
    // The view model takes in the new upload count first, then the row is drawn from it, and only
    // then is its height measured again.
    updateViewModels({ IssueDetailCellType::attachments }, false);
    reloadCells({ IssueDetailCellType::attachments });
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::attachments });
}

void IssueDetailPresenter::showTimeTrackingHistory()
{
    // Replaces the whole view model, with true for a visible history; hideTimeTrackingHistory()
    // does the same with false. The row's height changes with it, hence the update after the
    // reload.
    m_timeTracking = IssueDetailTimeTrackingTableCellViewModel(m_issue, true);
    reloadCells({ IssueDetailCellType::timeTracking });
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::timeTracking });
}

void IssueDetailPresenter::hideTimeTrackingHistory()
{
    m_timeTracking = IssueDetailTimeTrackingTableCellViewModel(m_issue, false);
    reloadCells({ IssueDetailCellType::timeTracking });
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::timeTracking });
}

std::optional<QUrl> IssueDetailPresenter::issueWebURL() const
{
    const auto accounts = accountService();
    const std::optional<QString> host = accounts ? accounts->currentAccountHostname() : std::nullopt;
    // An empty host name is treated like a missing one, as no address can be made from it. Past
    // this check accounts is known to be set, because host has a value only when it came from
    // there.
    if (!host || host->isEmpty() || !m_issue)
        return std::nullopt;
    return m_issue->linkToWebsiteURL(accounts->currentAccountWebProtocol(), *host);
}

std::optional<QString> IssueDetailPresenter::clipboardText() const
{
    const std::optional<QUrl> url = issueWebURL();
    if (!url)
        return std::nullopt;
    // A web address exists only for a shown issue, so m_issue needs no check of its own here. The
    // result is three lines: summary, key, address.
    return QStringList { m_issue->summary(), m_issue->key(), url->toString() }.join(u'\n');
}

void IssueDetailPresenter::viewOnline()
{
    if (const auto url = issueWebURL(); url && m_viewController)
        m_viewController->openURL(*url);
}

void IssueDetailPresenter::copyLink()
{
    if (const auto url = issueWebURL(); url && m_viewController)
        m_viewController->copyToClipboard(url->toString());
}

void IssueDetailPresenter::toggleWatch()
{
    if (!m_issue)
        return;
    // Kept from before the change, because it chooses the request further down; reading
    // isWatching() again there would give the new value and send the opposite request.
    const bool wasWatching = m_issue->isWatching();
    // The issue changes before the site answers, so the toolbar shows the new state at once. The
    // value asked for is recorded beside it per issue.
    m_issue->setIsWatching(!wasWatching);
    m_requestedWatching.insert(m_issue->id(), !wasWatching);
    reloadCells({ IssueDetailCellType::toolbar });
    showLoader(false);
    if (!m_interactor) {
        // No answer will come without an interactor, so the showing just counted is taken back
        // here.
        hideLoader();
        return;
    }
    if (wasWatching)
        m_interactor->removeWatcher(m_issue->id());
    else
        m_interactor->addWatcher(m_issue->id());
}

void IssueDetailPresenter::toggleFlag()
{
    if (!m_issue)
        return;
    // The new value, used alike for the issue, the record of the request and the request itself,
    // so the three cannot differ.
    const bool flagged = !m_issue->isFlagged();
    m_issue->setIsFlagged(flagged);
    m_requestedFlags.insert(m_issue->id(), flagged);
    reloadCells({ IssueDetailCellType::toolbar });
    showLoader(false);
    if (m_interactor)
        m_interactor->setFlag(m_issue->id(), flagged);
    else
        hideLoader();
}

void IssueDetailPresenter::commentsHeightDidChange()
{
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::comments });
}

void IssueDetailPresenter::typedCommentDidChange(const QString &text)
{
    // Stored first: hasUnsavedChanges() and saveUnsavedChanges() read the comment from here, not
    // from the text field.
    m_typeComment->currentlyTypedComment = text;
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::typeComment });
}

void IssueDetailPresenter::showAllFields()
{
    m_allCustomFieldsAreVisible = true;
    Analytics::track(AnalyticsEvent::expandIssueDetails);
    // Replaces the editors, and the details view model is then made from the same list. The stale
    // mark and the editing mark are cleared with them, since both described the previous editors.
    m_editors = makeAllFieldInputPresenters(m_issue);
    m_details = std::make_shared<IssueDetailDetailsTableCellViewModel>(m_editors, true);
    m_detailsAreStale = false;
    m_fieldEditorIsEditing = false;
    reloadCells({ IssueDetailCellType::details });
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::details });
}

void IssueDetailPresenter::createSubtask()
{
    if (!m_issue || !m_interactor)
        return;
    // The draft can be null, in which case nothing opens.
    if (Issue *draft = m_interactor->makeDraftSubtask(m_issue); draft && m_delegate)
        m_delegate->createSubtask(draft);
}

void IssueDetailPresenter::cloneIssue()
{
    if (!m_issue || !m_interactor)
        return;
    Issue *draft = m_interactor->makeDraftClone(m_issue);
    if (!draft)
        return;
    if (m_delegate)
        m_delegate->cloneIssue(draft);
    Analytics::track(AnalyticsEvent::cloneIssue);
}

void IssueDetailPresenter::deleteIssue()
{
    if (!m_issue)
        return;
    showLoader(false);
    if (m_interactor)
        m_interactor->deleteIssue(m_issue);
    else
        hideLoader();
}

QString IssueDetailPresenter::deleteConfirmationText() const
{
    if (!m_issue)
        return {};
    // The site deletes the sub-tasks it has, not one still being created here.
    const int subtasks = IssueDetailRelatedIssues::subtaskCount(m_issue);
    // With no sub-tasks the text is the bare key; with two, it is the sentence with the key and
    // the number 2 filled in.
    if (subtasks == 0)
        return m_issue->key();
    //% "%1 will be deleted with its sub-tasks (%2)."
    return localized(QT_TRID_NOOP("IssueDetailPresenter_delete_with_subtasks"), "%1 will be deleted with its sub-tasks (%2).")
        .arg(m_issue->key())
        .arg(subtasks);
}

void IssueDetailPresenter::openLinkedIssue(Issue *issue)
{
    if (!m_issue || !issue)
        return;
    if (m_delegate)
        m_delegate->openIssue(issue);
}

void IssueDetailPresenter::openInNewWindow()
{
    if (m_issue && m_delegate)
        m_delegate->openIssueInNewWindow(m_issue);
}

void IssueDetailPresenter::showAssigneePickerFromMenu()
{
    if (m_viewController)
        m_viewController->showAssigneePicker();
}

void IssueDetailPresenter::showAddWorklogFromMenu()
{
    if (m_viewController)
        m_viewController->showAddWorklog();
}

void IssueDetailPresenter::focusCommentField()
{
    if (m_viewController)
        m_viewController->focusNewComment();
}

void IssueDetailPresenter::showAddAttachmentPanel()
{
    if (m_viewController)
        m_viewController->showAddAttachmentPanel();
}

void IssueDetailPresenter::showDeleteIssueAlert()
{
    // The issue is checked here because deleteConfirmationText() gives an empty text without one,
    // and the alert would then ask about nothing.
    if (m_viewController && m_issue)
        m_viewController->showDeleteIssueAlert(deleteConfirmationText());
}
