// Edits of the shown issue: they wait among the pending fields until the site has them;
// the summary, the description, the assignee and the details row's editors.
#include "Modules/IssueDetail/IssueDetailPresenter.h"

#include "Accounts/AccountManagerService.h"
#include "Conversion/MarkdownToJiraMarkupConverter.h"
#include "Model/Account.h"
#include "Model/Issue.h"
#include "Model/User.h"

void IssueDetailPresenter::setPendingField(const IssueField &issueField, const std::optional<QVariant> &value)
{
    if (value)
        m_pending.insert(issueField, *value);
    else
        m_pending.remove(issueField);
}

void IssueDetailPresenter::summaryDidChange(const std::optional<QString> &summary)
{
    // The stored summary, typed back or put back by Escape, is no edit.
    const bool isStored = summary && m_issue && *summary == m_issue->summary();
    setPendingField(field(CustomFieldSystem::summary),
        summary && !isStored ? std::optional<QVariant>(*summary) : std::nullopt);
    updateViewModels({ IssueDetailCellType::summary }, false);
    if (!m_viewController)
        return;
    m_viewController->updateHeightOfRows({ IssueDetailCellType::summary });
    // An edited summary left behind waits in the save bar as any field's edit does.
    const bool hasEdits = !m_pending.isEmpty() || m_fieldEditorIsEditing;
    m_viewController->setBottomBar(hasEdits, hasEdits);
    // What the store changed while the edit was pending is drawn once none is left.
    if (m_isOutdated && !isEditing())
        issueDidChange(m_updatedAttributes);
}

void IssueDetailPresenter::saveSummary()
{
    const IssueField summary = field(CustomFieldSystem::summary);
    if (!m_issue || !m_pending.contains(summary) || !m_interactor)
        return;
    // A summary typed back to what is stored needs no request.
    if (m_pending.value(summary).toString() == m_issue->summary()) {
        m_pending.remove(summary);
        return;
    }
    m_interactor->updateIssue(m_issue, { { summary, m_pending.value(summary) } });
}

void IssueDetailPresenter::beginDescriptionEditing()
{
    m_description->isEditing = true;
}

void IssueDetailPresenter::descriptionTextDidChange(const QString &text)
{
    m_description->updatedDescription = text;
}

QString IssueDetailPresenter::descriptionTextForEditing() const
{
    const QString stored = m_issue ? m_issue->explanation() : QString();
    if (!isMarkdownEnabled())
        return stored;
    const auto converted = MarkdownToJiraMarkupConverter().jiraToMarkdown(stored);
    // A text that does not convert is edited as it is stored, never as an empty text.
    return converted.ok() ? converted.value() : stored;
}

std::optional<QString> IssueDetailPresenter::descriptionTextForSaving() const
{
    const std::optional<QString> updated = m_description->updatedDescription;
    if (!isMarkdownEnabled())
        return updated;
    // The text as it was offered, not changed: it goes back as the site wrote it, whatever
    // the conversion would make of it.
    if (m_issue && updated == descriptionTextForEditing())
        return m_issue->explanation();
    const auto converted = MarkdownToJiraMarkupConverter().markdownToJira(updated.value_or(QString()));
    return converted.ok() ? converted.value() : updated.value_or(QString());
}

void IssueDetailPresenter::saveDescription()
{
    const std::optional<QString> text = descriptionTextForSaving();
    const IssueField description = field(CustomFieldSystem::description);
    setPendingField(description, text ? std::optional<QVariant>(*text) : std::nullopt);
    m_description->isEditing = false;
    m_description->originalDescription = m_description->updatedDescription;
    if (m_issue && text && m_interactor)
        m_interactor->updateIssue(m_issue, { { description, *text } });
}

void IssueDetailPresenter::cancelDescriptionEditing()
{
    setPendingField(field(CustomFieldSystem::description), std::nullopt);
    m_description->isEditing = false;
    m_description->updatedDescription = m_description->originalDescription;
}

void IssueDetailPresenter::assignToMe()
{
    if (!m_issue || !m_interactor)
        return;
    const auto accounts = accountService();
    const Account *account = accounts ? accounts->currentAccount() : nullptr;
    const User *user = account ? account->user() : nullptr;
    const std::optional<AccountType> type = accounts ? accounts->currentAccountType() : std::nullopt;
    if (!user || !type)
        return;
    const QString identifier = *type == AccountType::cloud ? user->accountId() : user->name();
    if (identifier.isEmpty())
        return;
    showLoader(false);
    const IssueField assignee = field(CustomFieldSystem::assignee);
    m_pending.insert(assignee, identifier);
    m_interactor->updateIssue(m_issue, { { assignee, identifier } });
}

void IssueDetailPresenter::saveFields()
{
    if (!m_issue)
        return;
    if (m_pending.isEmpty()) {
        if (m_viewController)
            m_viewController->setBottomBar(false, false);
        return;
    }
    showLoader(false);
    if (m_interactor)
        m_interactor->updateIssue(m_issue, m_pending);
    else
        hideLoader();
}

void IssueDetailPresenter::saveFieldEdits()
{
    // What is still typed in an editor becomes pending before the fields go.
    for (const auto &editor : customFieldInputPresenters())
        if (editor)
            editor->commitCurrentValue();
    m_fieldEditorIsEditing = false;
    saveFields();
    if (m_viewController)
        m_viewController->setBottomBar(false, false);
}

void IssueDetailPresenter::cancelFieldEdits()
{
    const bool summaryWasPending = m_pending.contains(field(CustomFieldSystem::summary));
    m_pending.clear();
    m_fieldEditorIsEditing = false;
    if (m_allCustomFieldsAreVisible) {
        showAllFields();
    } else {
        updateViewModels({ IssueDetailCellType::details }, false);
        reloadCells({ IssueDetailCellType::details });
    }
    // A summary edit left behind goes too: the stored summary shows again.
    if (summaryWasPending) {
        updateViewModels({ IssueDetailCellType::summary }, false);
        reloadCells({ IssueDetailCellType::summary });
    }
    if (m_viewController)
        m_viewController->setBottomBar(false, false);
    // What the store changed meanwhile is drawn now.
    if (m_isOutdated)
        issueDidChange(m_updatedAttributes);
}

void IssueDetailPresenter::loadAssignableUsers()
{
    if (!m_issue)
        return;
    m_lastIssueFieldRequestingUsers = field(CustomFieldSystem::assignee);
    m_lastSearchRequestingUsers = std::nullopt;
    if (m_pickList) {
        m_pickList->setSearchEnabled(true);
        m_pickList->setState(IssueDetailPickList::State::loading);
    }
    if (m_interactor)
        m_interactor->fetchUsers(m_issue, std::nullopt, field(CustomFieldSystem::assignee));
}

bool IssueDetailPresenter::searchMentionUsers(const QString &query, IssueDetailCellType type)
{
    if (!m_issue)
        return false;
    IssueFieldNonUpdatableKey key;
    if (type == IssueDetailCellType::typeComment)
        key = IssueFieldNonUpdatableKey::mentionInComment;
    else if (type == IssueDetailCellType::description)
        key = IssueFieldNonUpdatableKey::mentionInDescription;
    else
        return false;
    const IssueField mention(rawValue(key), IssueField::IssueFieldValueType::string());
    m_lastIssueFieldRequestingUsers = mention;
    m_lastSearchRequestingUsers = query;
    if (m_pickList) {
        m_pickList->setSearchEnabled(false);
        m_pickList->setState(IssueDetailPickList::State::loading);
    }
    if (m_interactor)
        m_interactor->fetchUsers(m_issue, query, mention);
    return true;
}

void IssueDetailPresenter::closePopover()
{
    if (m_viewController)
        m_viewController->closePopover();
    if (m_pickList)
        m_pickList->setSearchEnabled(true);
}
