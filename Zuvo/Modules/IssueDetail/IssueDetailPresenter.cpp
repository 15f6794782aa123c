// The issue detail presenter's assembly and state: the parts it talks to, the rows it shows
// and whether an edit is under way.
#include "Modules/IssueDetail/IssueDetailPresenter.h"

#include "Accounts/AccountManagerService.h"
#include "Model/Event.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Project.h"
#include "Model/Status.h"
#include "Modules/IssueDetail/IssueDetailPresenterDelegate.h"
#include "Modules/IssueDetail/IssueDetailRelatedIssues.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"
#include "Services/Settings.h"
#include "Services/UserDefaultKeys.h"

#include <algorithm>

using namespace Qt::StringLiterals;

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
    if (!m_delegate)
        return;
    // A reset makes this showing the window's only one.
    m_loaderShowings = reset ? 1 : m_loaderShowings + 1;
    m_delegate->showLoader(reset);
}

void IssueDetailPresenter::hideLoader()
{
    // Some requests answer twice (an event's stored issue, then the site's; a change, then
    // its refetch): the window's loader is hidden only for a showing of this presenter, so
    // that another module's showing stays until that module's answer comes.
    if (!m_delegate || m_loaderShowings <= 0)
        return;
    --m_loaderShowings;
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

// Edits under way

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

void IssueDetailPresenter::saveUnsavedChanges()
{
    if (!m_issue)
        return;
    // The fields first: the description goes on its own, as its Save button sends it.
    if (!m_pending.isEmpty() || m_fieldEditorIsEditing)
        saveFieldEdits();
    if (m_description->isEditing)
        saveDescription();
    const std::optional<QString> typed = m_typeComment->currentlyTypedComment;
    if (typed && !typed->trimmed().isEmpty() && !m_sendingComments.contains(m_issue->id()))
        addComment(*typed);
}

bool IssueDetailPresenter::isSaving() const
{
    return m_loaderShowings > 0 || !m_sendingComments.isEmpty();
}
