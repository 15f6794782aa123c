/*
 * Passes the fixed issues and statuses to the window when it loads, and turns a clicked id or a
 * cancel into a call on the wireframe.
 */
#include "Modules/PickStatusWindow/PickStatusWindowPresenter.h"

#include "Model/Status.h"

PickStatusWindowPresenter::PickStatusWindowPresenter(
    QList<Issue *> issues, int index, QList<Status *> status, Column *fromColumn)
    : m_issues(std::move(issues))
    , m_index(index)
    , m_status(std::move(status))
    , m_fromColumn(fromColumn)
{ }

void PickStatusWindowPresenter::setWindowController(PickStatusWindowControllerProtocol *windowController)
{
    m_windowController = windowController;
}

void PickStatusWindowPresenter::windowDidLoad()
{
    if (m_windowController)
        m_windowController->configure(m_issues, m_status);
}

void PickStatusWindowPresenter::selectStatus(std::optional<qint64> id)
{
    if (!id)
        return;
    // Null entries are skipped and the first status with the id wins. With ids 3, 5 and 8, picking
    // 5 reports the second status; picking 9 reports nothing.
    for (Status *status : m_status) {
        if (status && status->id() == *id) {
            if (m_wireframe)
                m_wireframe->didPick(m_issues, status, m_index, m_fromColumn);
            return;
        }
    }
}

void PickStatusWindowPresenter::cancel()
{
    if (m_wireframe)
        m_wireframe->didCancel();
}
