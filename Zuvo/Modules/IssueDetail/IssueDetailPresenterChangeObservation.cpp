// Following the store: the rows that a change of the shown issue rebuilds, the related
// issues told of it, and the outdated banner while an edit is under way.
#include "Modules/IssueDetail/IssueDetailPresenter.h"

#include "Model/Issue.h"
#include "Model/Status.h"
#include "Modules/IssueDetail/IssueDetailPresenterDelegate.h"
#include "Persistence/ManagedObjectContext.h"
#include "Support/NotificationCenter.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void IssueDetailPresenter::viewDidLoad()
{
    if (m_observing)
        return;
    m_observing = true;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    QObject::connect(&center, &NotificationCenter::notificationPosted, &m_observer,
        [this](const QString &name, QObject *, const QVariantMap &userInfo) {
            if (name == Notification::subtasksUpdated)
                relatedIssueDidChange(userInfo, u"subtasks"_s);
            else if (name == Notification::parentIssueUpdated)
                relatedIssueDidChange(userInfo, u"parent"_s);
        });
    // The main context tells what the worker's saves (synchronisation, the fetches of any
    // window) changed, once they are merged, with the names of the changed values.
    if (ManagedObjectContext *main = m_interactor ? m_interactor->mainContext() : nullptr)
        QObject::connect(main, &ManagedObjectContext::objectsDidChange, &m_observer,
            [this](const ObjectsDidChangeNotification &note) { objectsDidChange(note); });
}

void IssueDetailPresenter::viewDidAppear()
{
    issueDidChange(m_updatedAttributes);
}

void IssueDetailPresenter::objectsDidChange(const ObjectsDidChangeNotification &note)
{
    if (!m_issue)
        return;
    if (note.deleted.contains(m_issue))
        return;
    if (!note.refreshed.contains(m_issue)) {
        // A card moved on the board changes the status in this context (the board's
        // transition runs in it), so it comes as a local change: the status button follows.
        if (note.updated.contains(m_issue) && note.changedKeys.value(m_issue).contains(u"status"_s)) {
            if (m_viewController && m_viewController->isIssueDetailVisible())
                reloadCells({ IssueDetailCellType::toolbar });
            else
                m_updatedAttributes.insert(u"status"_s);
        }
        return;
    }
    const QSet<QString> keys = note.changedKeys.value(m_issue);
    m_updatedAttributes.unite(keys);
    postRelatedNotifications(m_updatedAttributes);
    if (m_updatedAttributes.contains(u"status"_s) && m_delegate)
        m_delegate->issueDidUpdate(m_issue);
    issueDidChange(m_updatedAttributes);
}

void IssueDetailPresenter::postRelatedNotifications(const QSet<QString> &keys)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    if (Issue *parent = m_issue->parent(); parent && (keys.contains(u"summary"_s) || keys.contains(u"subtasks"_s)))
        center.post(Notification::subtasksUpdated, nullptr, { { issueIdKey, parent->id() } });
    if (keys.contains(u"summary"_s))
        for (const Issue *subtask : m_issue->subtasks())
            center.post(Notification::parentIssueUpdated, nullptr, { { issueIdKey, subtask->id() } });
}

void IssueDetailPresenter::relatedIssueDidChange(const QVariantMap &userInfo, const QString &key)
{
    if (!m_issue || !userInfo.contains(issueIdKey) || userInfo.value(issueIdKey).toLongLong() != m_issue->id())
        return;
    m_updatedAttributes.insert(key);
    issueDidChange(m_updatedAttributes);
}

QList<IssueDetailCellType> IssueDetailPresenter::cellTypes(const QSet<QString> &changedKeys)
{
    static const QHash<IssueDetailCellType, QStringList> names = {
        { IssueDetailCellType::summary, { u"summary"_s, u"assignee"_s, u"issueType"_s } },
        { IssueDetailCellType::toolbar, { u"status"_s, u"isFlagged"_s, u"isWatching"_s } },
        { IssueDetailCellType::description, { u"explanation"_s, u"explanationHTML"_s } },
        { IssueDetailCellType::comments, { u"comments"_s } },
        { IssueDetailCellType::attachments, { u"attachments"_s } },
        { IssueDetailCellType::timeTracking,
            { u"timeSpent"_s, u"timeSpentSeconds"_s, u"originalEstimate"_s, u"originalEstimateSeconds"_s,
                u"remainingEstimate"_s, u"remainingEstimateSeconds"_s, u"worklogs"_s } },
        { IssueDetailCellType::subtasks, { u"subtasks"_s } },
        { IssueDetailCellType::parent, { u"parent"_s } },
        { IssueDetailCellType::issueLinks, { u"issueLinksInward"_s, u"issueLinksOutward"_s } },
        { IssueDetailCellType::details,
            { u"customFieldValues"_s, u"assignee"_s, u"components"_s, u"environment"_s, u"fixVersions"_s,
                u"affectedVersions"_s, u"issueType"_s, u"labels"_s, u"parent"_s, u"priority"_s, u"reporter"_s,
                u"sprint"_s, u"epic"_s, u"dueDate"_s, u"updatedAt"_s } },
    };
    QList<IssueDetailCellType> types;
    for (const IssueDetailCellType type : allIssueDetailCellTypes) {
        const QStringList keys = names.value(type);
        if (std::any_of(keys.begin(), keys.end(), [&](const QString &key) { return changedKeys.contains(key); }))
            types.append(type);
    }
    return types;
}

void IssueDetailPresenter::issueDidChange(const QSet<QString> &keys)
{
    if (!m_viewController || !m_viewController->isIssueDetailVisible() || keys.isEmpty())
        return;
    if (isEditing()) {
        // Kept for the redraw once the edit ends, whoever told of the change.
        m_updatedAttributes.unite(keys);
        m_isOutdated = true;
        m_viewController->setOutdatedBannerHidden(false);
        return;
    }
    const QList<IssueDetailCellType> before = cellTypes();
    m_viewController->saveScrollPosition();
    const QList<IssueDetailCellType> types = cellTypes(keys);
    updateViewModels(types, false);
    // Rows that come or go (links made, a parent set) rebuild the list.
    if (cellTypes() != before)
        m_viewController->reloadAllRows();
    else
        m_viewController->reloadRows(types);
    m_viewController->updateHeightOfRows(types);
    m_viewController->restoreScrollPosition();
    m_updatedAttributes.clear();
    m_isOutdated = false;
    m_viewController->setOutdatedBannerHidden(true);
}
