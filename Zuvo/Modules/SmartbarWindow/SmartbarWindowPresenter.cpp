/*
 * Keeps the rows between the interactor and the window controller. A search empties the rows and
 * hands the text on; didFetch() or didFail() then has the controller reload and sets its state.
 * The view's model pulls single rows back through numberOfRows() and item(), so the rows have to
 * be in place before reloadData() is called.
 */
#include "Modules/SmartbarWindow/SmartbarWindowPresenter.h"

#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Services/LogCategories.h"
#include "Services/URLQuery.h"

#include <QSet>

SmartbarWindowPresenter::~SmartbarWindowPresenter()
{
    traceDeinit("SmartbarWindowPresenter");
}

void SmartbarWindowPresenter::setWindowController(SmartbarWindowControllerProtocol *controller, QObject *object)
{
    m_windowController = controller;
    m_windowControllerObject = object;
}

SmartbarWindowControllerProtocol *SmartbarWindowPresenter::windowController() const
{
    // The QPointer turns null when the controller's QObject is destroyed, while the plain
    // interface pointer would dangle; both must therefore be set for the same object.
    return m_windowControllerObject ? m_windowController : nullptr;
}

void SmartbarWindowPresenter::search(const QString &text)
{
    // The interactor may answer inside its search(), so the searching state and the clearing come
    // first; done afterwards, they would wipe out that answer.
    if (SmartbarWindowControllerProtocol *controller = windowController())
        controller->updateViewState(SmartbarWindowViewState::searching());
    m_issues.clear();
    if (m_interactor)
        m_interactor->search(text);
}

QList<Issue *> SmartbarWindowPresenter::issues() const
{
    QList<Issue *> issues;
    issues.reserve(m_issues.size());
    for (const ObjectRef<Issue> &issue : m_issues)
        issues.append(issue.get());
    return issues;
}

int SmartbarWindowPresenter::numberOfRows() const
{
    return int(m_issues.size());
}

Issue *SmartbarWindowPresenter::issueAt(int index) const
{
    if (index < 0 || index >= m_issues.size())
        return nullptr;
    Issue *issue = m_issues[index].get();
    // A row whose object is gone or deleted keeps its place in the count but yields null, so the
    // indexes of the other rows don't shift.
    return issue && !issue->isDeleted() ? issue : nullptr;
}

std::optional<SmartbarRow> SmartbarWindowPresenter::item(int index) const
{
    const Issue *issue = issueAt(index);
    if (!issue)
        return std::nullopt;
    SmartbarRow row;
    row.summary = issue->summary().isEmpty() ? QStringLiteral("No Summary") : issue->summary();
    row.key = issue->key().isEmpty() ? QStringLiteral("No Key") : issue->key();
    if (const IssueType *type = issue->issueType()) {
        const QUrl icon(type->iconUrl());
        // The icon is set only when the address is not empty and both it and the URL made from it
        // are valid; otherwise iconURL stays none.
        if (!type->iconUrl().isEmpty() && icon.isValid()) {
            const QUrl png = URLQuery::avatarURL(icon);
            if (png.isValid())
                row.iconURL = png;
        }
    }
    return row;
}

void SmartbarWindowPresenter::openIssue(int index)
{
    if (index < 0 || index >= m_issues.size())
        return;
    // An issue deleted since the search opens nothing, yet the window is still cleared; an index
    // outside the rows returned above and leaves the window as it is.
    if (Issue *issue = issueAt(index))
        if (const auto delegate = m_delegate.lock())
            delegate->openIssue(issue);
    if (SmartbarWindowControllerProtocol *controller = windowController())
        controller->updateViewState(SmartbarWindowViewState::cleared());
}

void SmartbarWindowPresenter::didFetch(const QList<Issue *> &issues)
{
    // Seeded with the rows already there, so an object is listed once: rows A, B and an answer B,
    // C, C give A, B, C.
    QSet<const Issue *> listed;
    listed.reserve(m_issues.size() + issues.size());
    for (const ObjectRef<Issue> &issue : std::as_const(m_issues))
        listed.insert(issue.get());
    for (Issue *issue : issues)
        if (issue && !listed.contains(issue)) {
            listed.insert(issue);
            m_issues.append(ObjectRef<Issue>(issue));
        }
    SmartbarWindowControllerProtocol *controller = windowController();
    if (!controller)
        return;
    // The reload comes before the state, because the results state selects row 0, which the model
    // must already have.
    controller->reloadData();
    controller->updateViewState(m_issues.isEmpty() ? SmartbarWindowViewState::noResults()
                                                   : SmartbarWindowViewState::results(int(m_issues.size())));
}

void SmartbarWindowPresenter::didFail(const ZuvoDataKitError &error)
{
    SmartbarWindowControllerProtocol *controller = windowController();
    if (!controller)
        return;
    // Needed on failure too: search() emptied the rows without telling the model, which still has
    // its old count.
    controller->reloadData();
    // A failure is told as such, not as "no result"; the rows found before it stay.
    if (m_issues.isEmpty())
        controller->updateViewState(SmartbarWindowViewState::failed(error.shortText()));
    else
        controller->updateViewState(SmartbarWindowViewState::results(int(m_issues.size())));
}
