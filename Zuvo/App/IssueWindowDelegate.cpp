/*
 * Answers the requests of issue details by passing them to the main window wireframe, the key main
 * window or every main window's presenter. Opening, creating and closing issue windows goes
 * through the wireframe, the loader calls go to the key main window, and updates and deletions are
 * broadcast. Nothing is cached: the wireframe and the presenters are looked up on each call, so
 * windows opened or closed in between are taken into account.
 */
#include "App/IssueWindowDelegate.h"

#include "App/AppDelegate.h"
#include "App/KeyWindow.h"
#include "App/MainMenuController.h"
#include "Model/Issue.h"
#include "Modules/MainWindow/MainWindowControllerProtocol.h"
#include "Modules/MainWindow/MainWindowPresenter.h"
#include "Modules/MainWindow/Views/MainWindowController.h"
#include "Modules/MainWindow/Views/MainWindowWireframe.h"
#include "Services/AnalyticsClient.h"


namespace {

// The presenters of the main windows, which know the boards and lists that show issues.
QList<MainWindowPresenter *> mainWindowPresenters()
{
    QList<MainWindowPresenter *> presenters;
    // Controllers of another class, and windows without a presenter, are skipped, so callers can
    // use the pointers without a check.
    for (MainWindowControllerProtocol *controller : KeyWindow::mainWindowControllers())
        if (auto *window = dynamic_cast<MainWindowController *>(controller); window && window->presenter())
            presenters.append(window->presenter().get());
    return presenters;
}

} // namespace

IssueWindowDelegate::IssueWindowDelegate(std::function<MainWindowWireframe *()> wireframe)
    : m_wireframe(std::move(wireframe))
{
}

void IssueWindowDelegate::openIssue(Issue *issue)
{
    // Both the function and the wireframe it returns may be null; the request is then dropped.
    if (MainWindowWireframe *wireframe = m_wireframe ? m_wireframe() : nullptr; wireframe && issue)
        wireframe->openIssueWindow(issue, false);
}

void IssueWindowDelegate::openIssueInNewWindow(Issue *issue)
{
    if (AnalyticsClient *client = AnalyticsClient::shared())
        client->track(QStringLiteral("Open issue in a new window"));
    openIssue(issue);
}

void IssueWindowDelegate::showLoader(bool resetCounter)
{
    // If the active window has no main window controller, no loader is shown.
    if (MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController())
        controller->showLoader(resetCounter);
}

void IssueWindowDelegate::hideLoader()
{
    if (MainWindowControllerProtocol *controller = KeyWindow::keyMainWindowController())
        controller->hideLoader();
}

void IssueWindowDelegate::issueDidUpdate(Issue *issue)
{
    for (MainWindowPresenter *presenter : mainWindowPresenters())
        presenter->issueDidUpdate(issue);
}

void IssueWindowDelegate::createSubtask(Issue *draft)
{
    if (MainWindowWireframe *wireframe = m_wireframe ? m_wireframe() : nullptr)
        // The application opens the created issue in a window of its own.
        wireframe->openCreateIssueWindow(draft, {}, AppDelegate::shared());
}

void IssueWindowDelegate::cloneIssue(Issue *draft)
{
    // A clone arrives as a prepared draft, so it takes the same create window as a subtask.
    createSubtask(draft);
}

void IssueWindowDelegate::issueDidDelete(qint64 issueId, const QString &issueKey)
{
    if (MainWindowWireframe *wireframe = m_wireframe ? m_wireframe() : nullptr)
        wireframe->closeIssueWindow(issueKey);
    for (MainWindowPresenter *presenter : mainWindowPresenters())
        presenter->issueWasDeleted(issueId, issueKey);
}
