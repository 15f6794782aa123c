// The rows' view models, and pointing the presenter at an issue or an activity event and
// refreshing it from the site.
#include "Modules/IssueDetail/IssueDetailPresenter.h"

#include "Accounts/AccountManagerService.h"
#include "Model/CustomField.h"
#include "Model/Event.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/User.h"
#include "Services/RelativeDateFormatter.h"
#include "Services/URLQuery.h"
#include "Support/DataKitStrings.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using DataKitStrings::localized;

namespace {

// A null string becomes no value, while an empty one stays a value, so a view model can tell the
// two apart.
std::optional<QString> present(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

QString nameOf(const CustomField *field)
{
    return field->name().isNull() ? QString() : field->name();
}

// Compares by code unit, so the order is case-sensitive: "Zone" comes before "area".
bool byName(const CustomField *a, const CustomField *b)
{
    return nameOf(a) < nameOf(b);
}

QString dateText(const QDateTime &date)
{
    return date.isValid() ? RelativeDateFormatter::relativeDateTime().stringFrom(date) : QString();
}

} // namespace

// Rebuilds the models of these kinds from the current issue and pending edits, then has the view
// controller drop what it built from the old ones. It does not reload the rows itself; the callers
// here follow it with reloadAllRows(). It may run with no issue set, as it does from showEvent().
void IssueDetailPresenter::updateViewModels(const QList<IssueDetailCellType> &types, bool resetAllPrototypes)
{
    for (const IssueDetailCellType type : types) {
        switch (type) {
        case IssueDetailCellType::summary: {
            IssueDetailSummaryTableCellViewViewModel model;
            // A pending edit wins over the stored summary, even when it is an empty text. With no
            // edit the lookup gives an invalid variant, the type test fails and the issue's own
            // summary is used.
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
            // Reached with no issue, no assignee, or an assignee whose display name is empty.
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
            // The old model is read for its history switch before the new one replaces it, so an
            // opened history stays open across rebuilds.
            m_timeTracking = IssueDetailTimeTrackingTableCellViewModel(m_issue, m_timeTracking.isHistoryVisible);
            break;
        case IssueDetailCellType::details:
            // Only marks the editors as stale; detailsViewModel() builds them when next asked, so
            // several updates in a row cost one build.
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

// Builds the editors and the model over them together, on demand, so both come from the same list.
// A change of m_allCustomFieldsAreVisible takes effect here only once the details are marked stale
// again.
const std::shared_ptr<IssueDetailDetailsTableCellViewModel> &IssueDetailPresenter::detailsViewModel()
{
    if (m_detailsAreStale) {
        // Cleared before the build, so that a nested call made while editors are created returns
        // the previous model instead of starting a second build.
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
    // Called for its effect alone: it rebuilds m_editors if they are stale.
    detailsViewModel();
    return m_editors;
}

// Picks the listed system fields that the issue's edit metas offer, adds the non-system ones, then
// sorts required fields first and each part by name. Required "Team", optional "Epic" and required
// "Components" come out as Components, Team, Epic. The order of the system list shows only between
// fields that tie on both counts.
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
    // The check compares pointers, so a field present in both lists gets one row.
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

// Leaves out assignee and summary, which the summary row already shows. With no issue the field
// list is empty, and the result holds at most the Created and Updated rows.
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
    // shared_from_this() throws unless a shared_ptr already owns the presenter, so this must not
    // run from its constructor. The editors get a weak pointer because the presenter holds them in
    // m_editors; a strong one kept by an editor would form a cycle.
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

void IssueDetailPresenter::askForPullRequests(qint64 issueId)
{
    if (m_pullRequests.showIssue)
        m_pullRequests.showIssue(issueId);
}

void IssueDetailPresenter::setIssue(Issue *issue)
{
    // Null is ignored, and so is the object already shown, which keeps its pending edits. A
    // different object with the same id counts as a new issue and goes through the full reset.
    if (!issue || (m_issue && m_issue->id() == issue->id() && m_issue == issue))
        return;
    m_issue = issue;
    m_issueObjectID = issue->objectID();
    m_event = nullptr;
    // Edits are dropped before the models are rebuilt, since the summary model prefers a pending
    // value over the new issue's.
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
        // The presenter owns the debouncer, so the callback holds the presenter weakly. By the
        // time the delay ends the event may be gone or deleted, so it is checked again before it
        // is shown.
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

// Returns true only if a selection was still waiting and has now been dropped.
bool IssueDetailPresenter::cancelPendingEvent()
{
    if (!m_debounceSelectEvent || !m_debounceSelectEvent->isPending())
        return false;
    m_debounceSelectEvent->cancel();
    return true;
}

void IssueDetailPresenter::showEvent(Event *event)
{
    // Unlike setIssue(), this compares by id alone, so another object for the same event is
    // ignored.
    if (!event || (m_event && m_event->id() == event->id()))
        return;
    m_event = event;
    // Clearing the issue sends refresh() down its event branch and keeps the previous issue's data
    // out of the models rebuilt below.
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

// Fetches by the issue's key when an issue is set, otherwise by the event. The rebuildRows flag
// matters only for the issue: with false the fetch still runs, but its completion leaves the rows
// alone. The loader is hidden here only when no fetch was started.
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
                // A rebuild would mark the details stale and so replace the editors in use; while
                // editing, only a change of the summary is announced.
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
        // Pull requests are asked for by a numeric issue id, so an object id that does not parse
        // as a number skips them.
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
    // Rebuilds from what is already held, without a fetch. Unlike rebuildAfterFetch() it includes
    // the new-comment row, whose model is replaced.
    updateViewModels(allIssueDetailCellTypeList(), true);
    if (m_viewController)
        m_viewController->reloadAllRows();
}
