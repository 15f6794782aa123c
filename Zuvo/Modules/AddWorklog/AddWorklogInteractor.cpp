/*
 * Passes a work log down to the remote data manager and the result up to the presenter, keeping no
 * state about the request.
 */
#include "Modules/AddWorklog/AddWorklogInteractor.h"

#include "Services/LogCategories.h"

AddWorklogInteractor::~AddWorklogInteractor()
{
    traceDeinit("AddWorklogInteractor");
}

void AddWorklogInteractor::addWorklog(
    const QString &issueKey, const QString &timeSpent, const QDateTime &started, const QString &comment)
{
    if (m_remoteDataManager)
        m_remoteDataManager->addWorklog(issueKey, timeSpent, started, comment);
}

void AddWorklogInteractor::didAddWorklog()
{
    // The presenter may be gone by the time the answer comes; it is then dropped.
    if (const auto presenter = m_presenter.lock())
        presenter->didAddWorklog();
}

void AddWorklogInteractor::didFailToAddWorklog(const ZuvoDataKitError &error)
{
    if (const auto presenter = m_presenter.lock())
        presenter->didFailToAddWorklog(error);
}
