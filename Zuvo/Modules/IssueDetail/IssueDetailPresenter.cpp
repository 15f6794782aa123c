#include "Modules/IssueDetail/IssueDetailPresenter.h"

#include "Accounts/AccountManagerService.h"
#include "Conversion/MarkdownToJiraMarkupConverter.h"
#include "Model/Account.h"
#include "Model/CustomField.h"
#include "Model/Event.h"
#include "Model/Issue.h"
#include "Model/IssueTransition.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Modules/IssueDetail/IssueDetailPresenterDelegate.h"
#include "Modules/IssueDetail/IssueDetailRelatedIssues.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/Analytics.h"
#include "Services/LogCategories.h"
#include "Services/RelativeDateFormatter.h"
#include "Services/Settings.h"
#include "Services/URLQuery.h"
#include "Services/UserDefaultKeys.h"
#include "Support/DataKitStrings.h"
#include "Support/NotificationCenter.h"
#include "Support/ZuvoLog.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

namespace {

const QString issueIdKey = u"issueId"_s;

std::optional<QString> present(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

QString nameOf(const CustomField *field)
{
    return field->name().isNull() ? QString() : field->name();
}

bool byName(const CustomField *a, const CustomField *b)
{
    return nameOf(a) < nameOf(b);
}

QString dateText(const QDateTime &date)
{
    return date.isValid() ? RelativeDateFormatter::relativeDateTime().stringFrom(date) : QString();
}

} // namespace

IssueDetailPresenter::IssueDetailPresenter(bool isIssueWindowable)
    : m_isIssueWindowable(isIssueWindowable),
      m_description(std::make_shared<IssueDetailDescriptionTableCellViewModel>()),
      m_comments(std::make_shared<IssueDetailCommentsTableCellViewModel>(std::nullopt, std::nullopt)),
      m_typeComment(std::make_shared<IssueDetailTypeCommentTableCellViewModel>()),
      m_attachments(std::make_shared<IssueDetailAttachmentsTableCellViewModel>()),
      m_details(std::make_shared<IssueDetailDetailsTableCellViewModel>())
{
}

IssueDetailPresenter::~IssueDetailPresenter()
{
    // The module's view controller goes with it.
    delete m_viewControllerObject.data();
    traceDeinit("IssueDetailPresenter");
}

void IssueDetailPresenter::setViewController(IssueDetailViewControllerProtocol *viewController, QObject *viewControllerObject)
{
    m_viewController = viewController;
    m_viewControllerObject = viewControllerObject;
    // A view controller that goes away with its window leaves no dangling pointer here.
    if (viewControllerObject)
        QObject::connect(viewControllerObject, &QObject::destroyed, &m_observer, [this] { m_viewController = nullptr; });
}

IssueField IssueDetailPresenter::field(CustomFieldSystem system)
{
    return IssueField(system);
}

IssueField IssueDetailPresenter::transitionField()
{
    return IssueField(rawValue(IssueFieldNonUpdatableKey::transition), IssueField::IssueFieldValueType::string());
}

std::shared_ptr<AccountManagerService> IssueDetailPresenter::accountService() const
{
    return m_interactor ? m_interactor->accountManager() : nullptr;
}

std::optional<QString> IssueDetailPresenter::hostname() const
{
    const auto accounts = accountService();
    return accounts ? accounts->currentAccountHostname() : std::nullopt;
}

bool IssueDetailPresenter::isMarkdownEnabled() const
{
    return Settings::standard().boolValue(UserDefaultKeys::markdownEnabled).value_or(false);
}

void IssueDetailPresenter::showError(const ZuvoDataKitError &error)
{
    if (m_viewController)
        m_viewController->handle(error);
}

void IssueDetailPresenter::showLoader(bool reset)
{
    if (m_delegate)
        m_delegate->showLoader(reset);
}

void IssueDetailPresenter::hideLoader()
{
    if (m_delegate)
        m_delegate->hideLoader();
}

bool IssueDetailPresenter::isShown(qint64 issueId) const
{
    return m_issue && m_issue->id() == issueId;
}

Issue *IssueDetailPresenter::storedIssue(qint64 issueId) const
{
    if (isShown(issueId))
        return m_issue;
    ManagedObjectContext *main = m_interactor ? m_interactor->mainContext() : nullptr;
    const auto found = main ? Issue::find(issueId, *main) : ImportResult<Issue *>(nullptr);
    return found.ok() ? found.value() : nullptr;
}

// Rows

QList<IssueDetailCellType> IssueDetailPresenter::cellTypes() const
{
    QList<IssueDetailCellType> types = { IssueDetailCellType::summary, IssueDetailCellType::toolbar,
        IssueDetailCellType::description, IssueDetailCellType::comments, IssueDetailCellType::typeComment };
    if (Settings::standard().boolValue(UserDefaultKeys::timeTrackingEnabled).value_or(false))
        types.append(IssueDetailCellType::timeTracking);
    types.append(IssueDetailCellType::attachments);
    if (m_issue) {
        const Project *project = m_issue->project();
        const QSet<IssueType *> issueTypes = project ? project->issueTypes() : QSet<IssueType *>();
        const bool hasSubtaskType
            = std::any_of(issueTypes.begin(), issueTypes.end(), [](const IssueType *type) { return type->subtask(); });
        // The issue types of a project come with its synchronisation; before it, the
        // sub-tasks that the site named for the issue are shown all the same (not one
        // still being created, which the site does not have).
        if (!m_issue->isSubtask() && project
            && (hasSubtaskType || IssueDetailRelatedIssues::subtaskCount(m_issue) > 0))
            types.append(IssueDetailCellType::subtasks);
        if (m_issue->isSubtask())
            types.append(IssueDetailCellType::parent);
        if (m_issue->issueLinksInwardCount() > 0 || m_issue->issueLinksOutwardCount() > 0)
            types.append(IssueDetailCellType::issueLinks);
    }
    types.append(IssueDetailCellType::details);
    return types;
}

IssueDetailToolbarTableCellViewModel IssueDetailPresenter::toolbarViewModel() const
{
    IssueDetailToolbarTableCellViewModel model;
    model.isWindowable = m_isIssueWindowable;
    if (m_issue) {
        if (m_issue->status())
            model.statusName = m_issue->status()->name();
        model.isFlagged = m_issue->isFlagged();
        model.isWatching = m_issue->isWatching();
    }
    return model;
}

void IssueDetailPresenter::reloadCells(const QList<IssueDetailCellType> &types)
{
    if (m_viewController)
        m_viewController->reloadRows(types);
}

void IssueDetailPresenter::updateViewModels(const QList<IssueDetailCellType> &types, bool resetAllPrototypes)
{
    for (const IssueDetailCellType type : types) {
        switch (type) {
        case IssueDetailCellType::summary: {
            IssueDetailSummaryTableCellViewViewModel model;
            const QVariant pending = m_pending.value(field(CustomFieldSystem::summary));
            if (pending.typeId() == QMetaType::QString)
                model.summary = pending.toString();
            else if (m_issue)
                model.summary = present(m_issue->summary());
            if (m_issue) {
                model.issueKey = present(m_issue->key());
                const User *assignee = m_issue->assignee();
                if (assignee && !assignee->avatarUrl().isEmpty()) {
                    const QUrl avatar = URLQuery::pngFormatURL(QUrl(assignee->avatarUrl()));
                    if (avatar.isValid())
                        model.assigneeURL = avatar;
                }
                if (assignee && !assignee->displayName().isEmpty())
                    model.assigneeName = assignee->displayName();
                const IssueType *issueType = m_issue->issueType();
                if (issueType && !issueType->iconUrl().isEmpty()) {
                    const QUrl icon = URLQuery::avatarURL(QUrl(issueType->iconUrl()));
                    if (icon.isValid())
                        model.issueTypeURL = icon;
                }
            }
            if (!model.assigneeName)
                //% "Unassigned"
                model.assigneeName = localized(QT_TRID_NOOP("IssueDetailPresenter_unassigned"), "Unassigned");
            m_summary = model;
            break;
        }
        case IssueDetailCellType::description: {
            const QString text = descriptionTextForEditing();
            m_description = std::make_shared<IssueDetailDescriptionTableCellViewModel>(text, text,
                m_issue ? present(m_issue->explanationHTML()) : std::nullopt, false, hostname());
            if (m_issue && m_issue->explanation().isNull())
                m_description->originalDescription = m_description->updatedDescription = std::nullopt;
            break;
        }
        case IssueDetailCellType::comments:
            m_comments = std::make_shared<IssueDetailCommentsTableCellViewModel>(
                m_issue ? std::optional(m_issue->sortedComments()) : std::nullopt, hostname());
            break;
        case IssueDetailCellType::typeComment:
            m_typeComment = std::make_shared<IssueDetailTypeCommentTableCellViewModel>();
            break;
        case IssueDetailCellType::attachments:
            m_attachments = std::make_shared<IssueDetailAttachmentsTableCellViewModel>(
                m_issue ? m_issue->attachments().values() : QList<Attachment *>(),
                m_issue ? m_uploads.value(m_issue->id()) : 0, accountService());
            break;
        case IssueDetailCellType::timeTracking:
            m_timeTracking = IssueDetailTimeTrackingTableCellViewModel(m_issue, m_timeTracking.isHistoryVisible);
            break;
        case IssueDetailCellType::details:
            m_detailsAreStale = true;
            break;
        case IssueDetailCellType::toolbar:
        case IssueDetailCellType::subtasks:
        case IssueDetailCellType::parent:
        case IssueDetailCellType::issueLinks:
            break;
        }
    }
    if (m_viewController)
        m_viewController->resetPrototypeCells(types, resetAllPrototypes);
}

const std::shared_ptr<IssueDetailDetailsTableCellViewModel> &IssueDetailPresenter::detailsViewModel()
{
    if (m_detailsAreStale) {
        m_detailsAreStale = false;
        if (m_allCustomFieldsAreVisible) {
            m_editors = makeAllFieldInputPresenters(m_issue);
            m_details = std::make_shared<IssueDetailDetailsTableCellViewModel>(m_editors, true);
        } else {
            m_editors = makeRequiredFieldInputPresenters(m_issue);
            m_details = std::make_shared<IssueDetailDetailsTableCellViewModel>(m_editors, false);
        }
    }
    return m_details;
}

const QList<std::shared_ptr<IssueDetailFieldEditor>> &IssueDetailPresenter::customFieldInputPresenters()
{
    detailsViewModel();
    return m_editors;
}

QList<CustomField *> IssueDetailPresenter::editableFields(const Issue *issue)
{
    if (!issue)
        return {};
    const QList<CustomField *> metas = issue->editMetas().value_or(QList<CustomField *>());
    QList<CustomField *> fields;
    const QStringList systems = { u"reporter"_s, u"issuetype"_s, u"components"_s, u"environment"_s, u"versions"_s,
        u"fixVersions"_s, u"priority"_s, u"sprint"_s, u"epic"_s, u"labels"_s, u"duedate"_s };
    for (const QString &system : systems) {
        if (system == u"environment"_s && issue->isSubtask())
            continue;
        const auto found = std::find_if(metas.begin(), metas.end(), [&](const CustomField *f) { return f->system() == system; });
        if (found != metas.end())
            fields.append(*found);
    }
    for (CustomField *meta : issue->nonSystemEditMetas().value_or(QList<CustomField *>()))
        if (!fields.contains(meta))
            fields.append(meta);
    std::stable_sort(fields.begin(), fields.end(), [](const CustomField *a, const CustomField *b) {
        if (a->isRequired() != b->isRequired())
            return a->isRequired();
        return byName(a, b);
    });
    return fields;
}

QList<std::shared_ptr<IssueDetailFieldEditor>> IssueDetailPresenter::makeRequiredFieldInputPresenters(Issue *issue)
{
    QList<CustomField *> fields;
    if (issue) {
        for (CustomField *meta : issue->requiredEditMetas().value_or(QList<CustomField *>()))
            if (meta->system() != u"assignee"_s && meta->system() != u"summary"_s)
                fields.append(meta);
        std::stable_sort(fields.begin(), fields.end(), byName);
    }
    return makeFieldInputPresenters(issue, fields);
}

QList<std::shared_ptr<IssueDetailFieldEditor>> IssueDetailPresenter::makeAllFieldInputPresenters(Issue *issue)
{
    return makeFieldInputPresenters(issue, editableFields(issue));
}

QList<std::shared_ptr<IssueDetailFieldEditor>> IssueDetailPresenter::makeFieldInputPresenters(
    Issue *issue, const QList<CustomField *> &fields)
{
    QList<std::shared_ptr<IssueDetailFieldEditor>> editors;
    if (!m_fieldEditors)
        return editors;
    const std::weak_ptr<IssueDetailFieldEditorDelegate> delegate = shared_from_this();
    for (CustomField *meta : fields)
        if (auto editor = m_fieldEditors->makeEditor(meta, issue, delegate))
            editors.append(editor);
    // The two read-only rows always follow.
    //% "Created"
    if (auto created = m_fieldEditors->makePlainEditor(localized(QT_TRID_NOOP("IssueDetailsTableCellView_created"), "Created"),
            issue ? dateText(issue->createdAt()) : QString()))
        editors.append(created);
    //% "Updated"
    if (auto modified = m_fieldEditors->makePlainEditor(localized(QT_TRID_NOOP("IssueDetailsTableCellView_modified"), "Updated"),
            issue ? dateText(issue->updatedAt()) : QString()))
        editors.append(modified);
    return editors;
}

// Showing an issue

void IssueDetailPresenter::askForPullRequests(qint64 issueId)
{
    if (m_pullRequests.showIssue)
        m_pullRequests.showIssue(issueId);
}

void IssueDetailPresenter::setIssue(Issue *issue)
{
    if (!issue || (m_issue && m_issue->id() == issue->id() && m_issue == issue))
        return;
    m_issue = issue;
    m_issueObjectID = issue->objectID();
    m_event = nullptr;
    m_pending.clear();
    m_fieldEditorIsEditing = false;
    m_updatedAttributes.clear();
    m_isOutdated = false;
    updateViewModels(allIssueDetailCellTypeList(), true);
    if (m_viewController) {
        m_viewController->setBottomBar(false, false);
        m_viewController->setOutdatedBannerHidden(true);
        m_viewController->reloadAllRows();
    }
    // The stored issue is shown at once; one never synchronised is fetched from the site.
    if (issue->lastSync() == 0)
        refresh(true);
    else
        askForPullRequests(issue->id());
}

void IssueDetailPresenter::debounceSelectEvent(Event *event)
{
    if (!m_debounceSelectEvent) {
        const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
        m_debounceSelectEvent = std::make_unique<Debouncer<ObjectRef<Event>>>(
            selectEventDelay, ObjectRef<Event>(), [weakSelf](const ObjectRef<Event> &selected) {
                const auto self = weakSelf.lock();
                Event *event = selected.get();
                if (self && event && !event->isDeleted())
                    self->showEvent(event);
            });
    }
    m_debounceSelectEvent->call(ObjectRef<Event>(event));
}

bool IssueDetailPresenter::cancelPendingEvent()
{
    if (!m_debounceSelectEvent || !m_debounceSelectEvent->isPending())
        return false;
    m_debounceSelectEvent->cancel();
    return true;
}

void IssueDetailPresenter::showEvent(Event *event)
{
    if (!event || (m_event && m_event->id() == event->id()))
        return;
    m_event = event;
    m_issue = nullptr;
    m_issueObjectID = ObjectId();
    m_pending.clear();
    m_fieldEditorIsEditing = false;
    updateViewModels(allIssueDetailCellTypeList(), true);
    if (m_viewController)
        m_viewController->reloadAllRows();
    // One fetch of the issue and one ask for its pull requests, both of the refresh.
    refresh(true);
}

void IssueDetailPresenter::rebuildAfterFetch()
{
    // What is being typed in the new-comment box survives the refetch.
    QList<IssueDetailCellType> types = allIssueDetailCellTypeList();
    types.removeAll(IssueDetailCellType::typeComment);
    updateViewModels(types, true);
    if (m_viewController) {
        m_viewController->reloadAllRows();
        m_viewController->updateHeightOfRows(allIssueDetailCellTypeList());
    }
}

void IssueDetailPresenter::refresh(bool rebuildRows)
{
    const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
    if (m_issue) {
        // An edit in progress is never thrown away by a refresh.
        showLoader(true);
        askForPullRequests(m_issue->id());
        if (m_interactor && !m_issue->key().isEmpty()) {
            m_interactor->fetchIssue(m_issue->key(), [weakSelf, rebuildRows] {
                const auto self = weakSelf.lock();
                if (!self || !rebuildRows)
                    return;
                if (self->isEditing())
                    self->issueDidChange(QSet<QString> { u"summary"_s });
                else
                    self->rebuildAfterFetch();
            });
        } else {
            hideLoader();
        }
    }
    // The event's issue, once known, is refreshed as above; until then, by the event.
    if (m_event && !m_issue) {
        showLoader(true);
        bool isNumber = false;
        const qint64 issueId = m_event->objectId().toLongLong(&isNumber);
        if (isNumber)
            askForPullRequests(issueId);
        if (m_interactor) {
            m_interactor->fetchIssue(m_event, [weakSelf] {
                if (const auto self = weakSelf.lock())
                    self->rebuildAfterFetch();
            });
        } else {
            hideLoader();
        }
    }
}

void IssueDetailPresenter::reloadAllCells()
{
    updateViewModels(allIssueDetailCellTypeList(), true);
    if (m_viewController)
        m_viewController->reloadAllRows();
}

// Field edits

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

QList<IssueDetailUserRow> IssueDetailPresenter::makeTransitionItems(const QList<IssueTransition *> &transitions)
{
    QList<IssueTransition *> sorted = transitions;
    std::stable_sort(sorted.begin(), sorted.end(), [](const IssueTransition *a, const IssueTransition *b) { return a->id() < b->id(); });
    QList<IssueDetailUserRow> rows;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const IssueTransition *transition = sorted.at(i);
        IssueDetailUserRow row;
        row.object = transition->id();
        row.order = i;
        const Status *target = transition->toStatus();
        row.name = target && !target->name().isEmpty() ? target->name() : transition->name();
        rows.append(row);
    }
    return rows;
}

QList<IssueDetailUserRow> IssueDetailPresenter::makeTransitionItems() const
{
    return m_issue ? makeTransitionItems(m_issue->transitions().values()) : QList<IssueDetailUserRow>();
}

// Actions

void IssueDetailPresenter::addComment(const QString &text)
{
    if (text.trimmed().isEmpty() || !m_issue)
        return;
    if (m_viewController)
        m_viewController->setCommentSending(true);
    showLoader(false);
    QString body = text;
    if (isMarkdownEnabled()) {
        const auto converted = MarkdownToJiraMarkupConverter().markdownToJira(text);
        if (converted.ok())
            body = converted.value();
    }
    m_sendingComments.insert(m_issue->id());
    if (m_interactor)
        m_interactor->addComment(m_issue->id(), body);
}

void IssueDetailPresenter::adjustUploads(qint64 issueId, int change)
{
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
    updateViewModels({ IssueDetailCellType::attachments }, false);
    reloadCells({ IssueDetailCellType::attachments });
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::attachments });
}

void IssueDetailPresenter::showTimeTrackingHistory()
{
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
    if (!host || host->isEmpty() || !m_issue)
        return std::nullopt;
    return m_issue->linkToWebsiteURL(accounts->currentAccountWebProtocol(), *host);
}

std::optional<QString> IssueDetailPresenter::clipboardText() const
{
    const std::optional<QUrl> url = issueWebURL();
    if (!url)
        return std::nullopt;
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
    const bool wasWatching = m_issue->isWatching();
    m_issue->setIsWatching(!wasWatching);
    m_requestedWatching.insert(m_issue->id(), !wasWatching);
    reloadCells({ IssueDetailCellType::toolbar });
    showLoader(false);
    if (!m_interactor) {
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
    m_typeComment->currentlyTypedComment = text;
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::typeComment });
}

void IssueDetailPresenter::descriptionHeightDidChange()
{
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::description });
}

void IssueDetailPresenter::showAllFields()
{
    m_allCustomFieldsAreVisible = true;
    Analytics::track(AnalyticsEvent::expandIssueDetails);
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
    if (m_viewController && m_issue)
        m_viewController->showDeleteIssueAlert(deleteConfirmationText());
}

bool IssueDetailPresenter::isEditing() const
{
    return !m_pending.isEmpty() || m_description->isEditing || m_fieldEditorIsEditing;
}

bool IssueDetailPresenter::hasUnsavedChanges() const
{
    const bool typedComment = m_typeComment->currentlyTypedComment.has_value()
        && !m_typeComment->currentlyTypedComment->trimmed().isEmpty();
    return typedComment || isEditing();
}

// Change observation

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

// Request results

void IssueDetailPresenter::refetchIssue(IssueDetailCompletion completion)
{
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
    if (m_issue && m_issue->id() != issue->id()) {
        hideLoader();
        return;
    }
    if (!m_issue && m_event && m_event->issueKey() != issue->key()) {
        hideLoader();
        return;
    }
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

void IssueDetailPresenter::fetchUsersDidSucceed(
    const QList<IssueDetailUserRow> &items, const std::optional<QString> &query, const IssueField &issueField)
{
    if (!m_lastIssueFieldRequestingUsers || m_lastIssueFieldRequestingUsers->key() != issueField.key())
        return;
    if (m_lastSearchRequestingUsers != query)
        return;
    if (m_pickList)
        m_pickList->show(items, issueField);
}

void IssueDetailPresenter::fetchUsersDidFail(const ZuvoDataKitError &error)
{
    // The list does not keep spinning.
    if (m_pickList)
        m_pickList->setState(IssueDetailPickList::State::empty);
    showError(error);
}

void IssueDetailPresenter::updateIssueDidSucceed(qint64 issueId, const IssueDetailFields &updatedFields)
{
    Issue *updated = storedIssue(issueId);
    if (isShown(issueId)) {
        for (auto sent = updatedFields.begin(); sent != updatedFields.end(); ++sent) {
            const IssueField &sentField = sent.key();
            // A value changed again while the request was on its way stays pending.
            if (!m_pending.contains(sentField) || m_pending.value(sentField) != sent.value())
                continue;
            m_pending.remove(sentField);
            if (!updated)
                continue;
            if (sentField.issueFieldSystem() == CustomFieldSystem::summary)
                updated->setSummary(sent.value().toString());
            if (sentField.issueFieldSystem() == CustomFieldSystem::assignee) {
                ManagedObjectContext *main = m_interactor ? m_interactor->mainContext() : nullptr;
                const auto user = main ? User::find(sent.value().toString(), *main) : ImportResult<User *>(nullptr);
                if (user.ok() && user.value())
                    updated->setAssignee(user.value());
                else if (sent.value().toString().isEmpty() || sent.value().toString() == u"-1"_s)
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
        if (self && self->m_viewController && self->m_pending.isEmpty())
            self->m_viewController->setBottomBar(false, false);
    });
}

ZuvoDataKitError IssueDetailPresenter::errorWithFieldNames(const ZuvoDataKitError &error)
{
    detailsViewModel();
    if (!error.isCustom() || !error.dictionary())
        return error;
    QString title = error.title();
    for (auto entry = error.dictionary()->begin(); entry != error.dictionary()->end(); ++entry) {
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

void IssueDetailPresenter::transitionIssueDidSucceed(qint64 issueId, qint64 transitionId)
{
    if (!isShown(issueId)) {
        hideLoader();
        return;
    }
    const QVariant pending = m_pending.value(transitionField());
    IssueTransition *transition = nullptr;
    for (IssueTransition *candidate : m_issue->transitions())
        if (candidate->id() == transitionId && candidate->toStatus()) {
            transition = candidate;
            break;
        }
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
    if (Issue *parent = m_issue->parent())
        NotificationCenter::defaultCenter().post(Notification::subtasksUpdated, nullptr, { { issueIdKey, parent->id() } });
    reloadCells({ IssueDetailCellType::details, IssueDetailCellType::toolbar });
    const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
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
    const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
    refetchIssue([weakSelf] {
        if (const auto self = weakSelf.lock())
            self->reloadCells({ IssueDetailCellType::toolbar });
    });
}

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
    hideLoader();
    if (!isShown(issueId)) {
        endCommentSendingOfIssueNoLongerShown();
        return;
    }
    const std::weak_ptr<IssueDetailPresenter> weakSelf = weak_from_this();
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
    adjustUploads(issueId, -numberOfFiles);
    showError(error);
    if (!isShown(issueId))
        return;
    updateViewModels({ IssueDetailCellType::attachments }, false);
    reloadCells({ IssueDetailCellType::attachments });
    if (m_viewController)
        m_viewController->updateHeightOfRows({ IssueDetailCellType::attachments });
}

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
    const std::optional<bool> asked
        = requested.contains(issueId) ? std::optional<bool>(requested.take(issueId)) : std::nullopt;
    Issue *toggled = storedIssue(issueId);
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

// Field editors

void IssueDetailPresenter::customFieldInputDidBeginEditing(CustomField *)
{
    m_fieldEditorIsEditing = true;
    if (m_viewController)
        m_viewController->setBottomBar(true, true);
}

void IssueDetailPresenter::customFieldInputDidChangeValue(
    CustomField *, const QVariant &value, const IssueField &issueField, IssueDetailFieldEditor *)
{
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

// Dialogs

void IssueDetailPresenter::addWorklogDidSucceed(const QString &issueKey)
{
    refetchTimeTracking(issueKey);
}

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
    m_interactor->fetchIssue(issueKey, [weakSelf, issueKey] {
        const auto self = weakSelf.lock();
        if (!self || !self->m_issue || self->m_issue->key() != issueKey)
            return;
        self->updateViewModels({ IssueDetailCellType::timeTracking }, false);
        self->reloadCells({ IssueDetailCellType::timeTracking });
        if (self->m_viewController)
            self->m_viewController->updateHeightOfRows({ IssueDetailCellType::timeTracking });
    });
}
