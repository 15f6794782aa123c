#pragma once

#include "Modules/CustomFieldInput/CustomFieldInputProtocols.h"

#include <memory>

// Sends a field editor's suggestion requests and reads their answers into pick list rows.
// The typed text goes with the field's address as its "query" item (user fields) or at its
// end (the other fields), encoded as a query value. Only the answer to the latest query
// reaches the presenter; an older one is dropped.
class CustomFieldInputInteractor final : public CustomFieldInputInteractorInputProtocol,
                                         public CustomFieldInputRemoteDataManagerOutputProtocol,
                                         public CustomFieldInputLocalDataManagerOutputProtocol
{
public:
    CustomFieldInputInteractor() = default;
    ~CustomFieldInputInteractor() override;

    void setPresenter(std::weak_ptr<CustomFieldInputInteractorOutputProtocol> presenter)
    {
        m_presenter = std::move(presenter);
    }
    void setLocalDataManager(std::shared_ptr<CustomFieldInputLocalDataManagerInputProtocol> localDataManager)
    {
        m_localDataManager = std::move(localDataManager);
    }
    void setRemoteDataManager(std::shared_ptr<CustomFieldInputRemoteDataManagerInputProtocol> remoteDataManager)
    {
        m_remoteDataManager = std::move(remoteDataManager);
    }
    CustomFieldInputRemoteDataManagerInputProtocol *remoteDataManager() const override
    {
        return m_remoteDataManager.get();
    }
    // The query of the latest request sent.
    const std::optional<QString> &lastQuery() const { return m_lastQuery; }

    // The request address for the typed text.
    static QString autocompleteURLString(const QString &url, const IssueField &issueField,
        const std::optional<QString> &query);

    void fetchAutocomplete(const QString &url, const IssueField &issueField, const std::optional<QString> &query) override;
    void autocompleteDidLoad(const QByteArray &data, const IssueField &issueField,
        const std::optional<QString> &query) override;
    void autocompleteDidFail(const ZuvoDataKitError &error, const IssueField &issueField,
        const std::optional<QString> &query) override;

private:
    std::weak_ptr<CustomFieldInputInteractorOutputProtocol> m_presenter;
    std::shared_ptr<CustomFieldInputLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<CustomFieldInputRemoteDataManagerInputProtocol> m_remoteDataManager;
    std::optional<QString> m_lastQuery;
};
