/*
 * Carries one save at a time from the form to the interactor and its outcome back. createSprint
 * checks the input, sets m_creating and sends the request; didCreateSprint or
 * didFailToCreateSprint clears the flag. The form is looked up anew for each report, so a success
 * still reaches the tracker and the delegate after the form is gone.
 */
#include "Modules/CreateSprint/CreateSprintPresenter.h"

#include "Model/Board.h"
#include "Modules/CreateSprint/CreateSprintPresenterDelegate.h"
#include "Services/Analytics.h"
#include "Support/DataKitStrings.h"

CreateSprintPresenter::CreateSprintPresenter(Board *board)
    : m_board(board)
    , m_boardId(board ? board->id() : 0)
    , m_track([] { Analytics::track(AnalyticsEvent::createNewSprint); })
{ }

void CreateSprintPresenter::setViewController(CreateSprintViewControllerProtocol *viewController, QObject *object)
{
    // This plain pointer cannot tell when its object is destroyed; the QPointer beside it turns
    // null then, which is what viewController() tests.
    m_viewController = viewController;
    m_viewControllerObject = object;
}

CreateSprintViewControllerProtocol *CreateSprintPresenter::viewController() const
{
    return m_viewControllerObject ? m_viewController : nullptr;
}

void CreateSprintPresenter::cancel()
{
    if (m_delegate)
        m_delegate->createSprintDidCancel();
}

void CreateSprintPresenter::createSprint(
    const QString &name, const QDateTime &startDate, const QDateTime &endDate, const QString &goal)
{
    // One save, one request: the answer to the first decides.
    if (m_creating || !m_interactor || name.isEmpty())
        return;
    if (!startDate.isValid() || !endDate.isValid() || endDate <= startDate) {
        if (auto *view = viewController()) {
            //% "The sprint must end after it starts."
            view->showError(DataKitStrings::localized(
                QT_TRID_NOOP("CreateSprintPresenter_end_before_start"), "The sprint must end after it starts."));
        }
        return;
    }
    // Set before the interactor is called, so that an answer given within that call is not
    // overwritten.
    m_creating = true;
    if (auto *view = viewController()) {
        view->showError(QString());
        view->showProgress(true);
    }
    // The goal becomes a filled optional even when the text is empty, never std::nullopt.
    m_interactor->createSprint(name, goal, startDate, endDate, m_boardId);
}

void CreateSprintPresenter::didCreateSprint()
{
    m_creating = false;
    if (auto *view = viewController())
        view->showProgress(false);
    if (m_track)
        m_track();
    if (m_delegate)
        m_delegate->createSprintDidCreate();
}

void CreateSprintPresenter::didFailToCreateSprint(const ZuvoDataKitError &error)
{
    m_creating = false;
    if (auto *view = viewController()) {
        view->showError(error.title() + u' ' + error.description());
        view->showProgress(false);
    }
}
