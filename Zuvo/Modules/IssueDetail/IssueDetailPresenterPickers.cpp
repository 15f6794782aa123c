// The pick list's and the field editors' callbacks: a picked assignee, transition or
// mention, a typed search, the users found for it.
#include "Modules/IssueDetail/IssueDetailPresenter.h"

#include "Model/CustomField.h"
#include "Model/Issue.h"
#include "Model/IssueTransition.h"
#include "Model/Status.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Serves the pick lists and the field editors, which end either in a search for users or in a
// value among the pending fields. A search notes its field and text in
// m_lastIssueFieldRequestingUsers and m_lastSearchRequestingUsers before the interactor is asked,
// and the answer is shown only if both still match. A value picked from a list becomes pending and
// is sent at once, while a value typed in an editor waits for the save bar. Mentions take neither
// way: they go into a text box as text.
QList<IssueDetailUserRow> IssueDetailPresenter::makeTransitionItems(const QList<IssueTransition *> &transitions)
{
    QList<IssueTransition *> sorted = transitions;
    // Sorting by id makes the order of the rows independent of the order in which the issue's
    // collection hands the transitions out.
    std::stable_sort(sorted.begin(), sorted.end(), [](const IssueTransition *a, const IssueTransition *b) { return a->id() < b->id(); });
    QList<IssueDetailUserRow> rows;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const IssueTransition *transition = sorted.at(i);
        IssueDetailUserRow row;
        row.object = transition->id();
        row.order = i;
        const Status *target = transition->toStatus();
        // The row is named after the status it leads to: a transition "Start" to the status "In
        // Progress" reads "In Progress". The transition's own name stands in when there is no
        // target or the target has no name.
        row.name = target && !target->name().isEmpty() ? target->name() : transition->name();
        rows.append(row);
    }
    return rows;
}

QList<IssueDetailUserRow> IssueDetailPresenter::makeTransitionItems() const
{
    return m_issue ? makeTransitionItems(m_issue->transitions().values()) : QList<IssueDetailUserRow>();
}

void IssueDetailPresenter::descriptionHeightDidChange()
{
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::description });
}

void IssueDetailPresenter::fetchUsersDidSucceed(
    const QList<IssueDetailUserRow> &items, const std::optional<QString> &query, const IssueField &issueField)
{
    if (!m_lastIssueFieldRequestingUsers || m_lastIssueFieldRequestingUsers->key() != issueField.key())
        return;
    // No query and an empty query differ here: loadAssignableUsers notes none, a cleared search
    // box notes an empty text, and an answer to the one is dropped while the other is awaited.
    if (m_lastSearchRequestingUsers != query)
        return;
    if (!m_pickList)
        return;
    m_pickList->show(items, issueField);
    // For a typed text the first user found is selected, so that Return takes the user
    // typed for; the pinned "Unassigned" row stands above the matches.
    if (query && !query->trimmed().isEmpty()) {
        // Pinned rows have a negative order and are expected at the top, so their count is the
        // index of the first match. With one pinned row among four, row 1 is selected; with the
        // pinned row alone, nothing is.
        const auto pinned = std::count_if(items.begin(), items.end(), [](const IssueDetailUserRow &row) { return row.order < 0; });
        if (pinned > 0 && pinned < items.size())
            m_pickList->selectRow(int(pinned));
    }
}

void IssueDetailPresenter::fetchUsersDidFail(const ZuvoDataKitError &error)
{
    // The list does not keep spinning.
    if (m_pickList)
        m_pickList->setState(IssueDetailPickList::State::empty);
    showError(error);
}

// Field editors

void IssueDetailPresenter::customFieldInputDidBeginEditing(CustomField *)
{
    // The flag holds before any value has changed, so that summaryDidChange does not take the save
    // bar away from an editor just opened.
    m_fieldEditorIsEditing = true;
    if (m_viewController)
        m_viewController->setBottomBar(true, true);
}

void IssueDetailPresenter::customFieldInputDidChangeValue(
    CustomField *, const QVariant &value, const IssueField &issueField, IssueDetailFieldEditor *)
{
    // An invalid value is stored as an empty text, an edit that empties the field; passing no
    // value would instead drop the pending edit.
    setPendingField(issueField, value.isValid() ? value : QVariant(QString()));
    if (m_viewController) {
        const bool hasEdits = !m_pending.isEmpty();
        m_viewController->setBottomBar(hasEdits, hasEdits);
    }
}

// Pick lists

void IssueDetailPresenter::didSelect(const QVariant &object, const IssueField &issueField)
{
    const QString key = issueField.key();
    const bool isCommentMention = key == rawValue(IssueFieldNonUpdatableKey::mentionInComment);
    const bool isDescriptionMention = key == rawValue(IssueFieldNonUpdatableKey::mentionInDescription);
    if (isCommentMention || isDescriptionMention) {
        // A mention has to be text; anything else is ignored and the popover stays open.
        if (object.typeId() != QMetaType::QString)
            return;
        if (m_viewController) {
            m_viewController->insertMention(object.toString(),
                isCommentMention ? IssueDetailCellType::typeComment : IssueDetailCellType::description);
            m_viewController->closePopover();
        }
        return;
    }
    if (m_viewController)
        m_viewController->closePopover();
    // saveFields sends the whole of m_pending, so a summary edit still waiting goes to the site
    // along with the assignee picked here.
    setPendingField(issueField, object);
    saveFields();
}

void IssueDetailPresenter::searchTextDidChange(const QString &text, const IssueField &issueField)
{
    if (!m_issue)
        return;
    m_lastIssueFieldRequestingUsers = issueField;
    m_lastSearchRequestingUsers = text;
    if (m_pickList)
        m_pickList->setState(IssueDetailPickList::State::loading);
    if (m_interactor)
        m_interactor->fetchUsers(m_issue, text, issueField);
}
