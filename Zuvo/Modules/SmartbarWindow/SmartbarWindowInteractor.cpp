/*
 * Each search takes a new number that travels with the server request, the import and the hop back
 * to the main thread, where an answer whose number is no longer m_search is dropped. A store hit,
 * or a text that is no key, is answered before search() returns. Otherwise the answer comes later,
 * through didFetch() and report() or through didFail().
 */
#include "Modules/SmartbarWindow/SmartbarWindowInteractor.h"

#include "Model/Issue.h"
#include "Operations/JqlText.h"
#include "Persistence/ManagedObjectContext.h"
#include "Services/LogCategories.h"
#include "Services/MainThread.h"
#include "Services/SearchAnswerImport.h"

#include <QCoreApplication>

SmartbarWindowInteractor::~SmartbarWindowInteractor()
{
    traceDeinit("SmartbarWindowInteractor");
}

void SmartbarWindowInteractor::search(const QString &text)
{
    // Counted up before the store is read, so a local hit also outdates server answers still on
    // their way.
    const quint64 search = ++m_search;
    ManagedObjectContext *main = mainManagedObjectContext();
    if (m_localDataManager && main) {
        if (const auto found = m_localDataManager->fetchIssues(text, *main)) {
            if (const auto presenter = m_presenter.lock())
                presenter->didFetch(*found);
            return;
        }
    }
    if (!m_remoteDataManager || !JqlText::isIssueKey(text.trimmed())) {
        if (const auto presenter = m_presenter.lock())
            presenter->didFetch({});
        return;
    }
    m_remoteDataManager->search(text, search);
}

void SmartbarWindowInteractor::didFetch(const QByteArray &data, quint64 search)
{
    if (search != m_search)
        return;
    ManagedObjectContext *worker = workerManagedObjectContext();
    if (!worker)
        return didFail(ZuvoDataKitError::coreData(), search);
    // Keeps the interactor alive until the worker block and the call back to the main thread have
    // run.
    auto self = shared_from_this();
    worker->perform([self, worker, data, search] {
        const auto imported = importSearchAnswer(data, *worker);
        if (!imported) {
            onMainThread([self, error = imported.error(), search] { self->didFail(error, search); });
            return;
        }
        // Ids cross the threads, not objects; report() looks each one up again in the main
        // context.
        onMainThread([self, ids = imported.value(), search] { self->report(ids, search); });
    });
}

void SmartbarWindowInteractor::report(const QList<ObjectId> &issueIds, quint64 search)
{
    if (search != m_search)
        return;
    QList<Issue *> issues;
    // An id that gives no Issue in the main context is left out, so the list may end up shorter or
    // empty.
    if (ManagedObjectContext *main = mainManagedObjectContext())
        for (const ObjectId &id : issueIds)
            if (auto *issue = dynamic_cast<Issue *>(main->existingObject(id)))
                issues.append(issue);
    if (const auto presenter = m_presenter.lock())
        presenter->didFetch(issues);
}

void SmartbarWindowInteractor::didFail(const ZuvoDataKitError &error, quint64 search)
{
    if (search != m_search)
        return;
    if (const auto presenter = m_presenter.lock())
        presenter->didFail(error);
}
