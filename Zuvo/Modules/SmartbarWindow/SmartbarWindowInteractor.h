#pragma once

#include "Modules/SmartbarWindow/SmartbarWindowProtocols.h"
#include "Persistence/ManagedObject.h"

#include <memory>

// Finds the issues of a key prefix: in the store first, by id; only when it holds none,
// the issue of that key on the server (a text that cannot be a key finds nothing there),
// imported on the worker context. Only the latest search reports: an answer of one that a
// later search replaced is dropped. Main thread only.
class SmartbarWindowInteractor final : public SmartbarWindowInteractorInputProtocol,
                                       public SmartbarWindowRemoteDataManagerOutputProtocol,
                                       public std::enable_shared_from_this<SmartbarWindowInteractor>
{
public:
    ~SmartbarWindowInteractor() override;

    void setPresenter(const std::weak_ptr<SmartbarWindowInteractorOutputProtocol> &presenter) { m_presenter = presenter; }
    void setLocalDataManager(std::shared_ptr<SmartbarWindowLocalDataManagerInputProtocol> manager)
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(std::shared_ptr<SmartbarWindowRemoteDataManagerInputProtocol> manager)
    {
        m_remoteDataManager = std::move(manager);
    }
    const std::shared_ptr<SmartbarWindowLocalDataManagerInputProtocol> &localDataManager() const
    {
        return m_localDataManager;
    }
    const std::shared_ptr<SmartbarWindowRemoteDataManagerInputProtocol> &remoteDataManager() const
    {
        return m_remoteDataManager;
    }

    void search(const QString &text) override;

    void didFetch(const QByteArray &data, quint64 search) override;
    void didFail(const ZuvoDataKitError &error, quint64 search) override;

private:
    void report(const QList<ObjectId> &issueIds, quint64 search);

    std::weak_ptr<SmartbarWindowInteractorOutputProtocol> m_presenter;
    std::shared_ptr<SmartbarWindowLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<SmartbarWindowRemoteDataManagerInputProtocol> m_remoteDataManager;
    quint64 m_search = 0;
};
