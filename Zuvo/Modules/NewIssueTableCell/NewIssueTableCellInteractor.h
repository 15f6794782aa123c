/*
 * Holds the links of the row's module: it shares ownership of both data managers and points back
 * to its presenter weakly. The presenter reaches the store through localDataManager(), so the
 * local manager has to be set before the presenter builds its project editor.
 */
#pragma once

#include "Modules/NewIssueTableCell/NewIssueTableCellProtocols.h"

#include <memory>

// The row asks nothing of the server: the interactor only links the presenter with the
// store's side.
class NewIssueTableCellInteractor final : public NewIssueTableCellInteractorInputProtocol,
                                          public NewIssueTableCellLocalDataManagerOutputProtocol,
                                          public NewIssueTableCellRemoteDataManagerOutputProtocol
{
public:
    NewIssueTableCellInteractor() = default;
    ~NewIssueTableCellInteractor() override;

    void setPresenter(const std::weak_ptr<NewIssueTableCellInteractorOutputProtocol> &presenter)
    {
        m_presenter = presenter;
    }
    void setLocalDataManager(std::shared_ptr<NewIssueTableCellLocalDataManagerInputProtocol> manager)
    {
        m_localDataManager = std::move(manager);
    }
    void setRemoteDataManager(std::shared_ptr<NewIssueTableCellRemoteDataManagerInputProtocol> manager)
    {
        m_remoteDataManager = std::move(manager);
    }
    // A borrowed pointer, null until a manager has been set; the presenter checks for null before
    // it uses it.
    NewIssueTableCellLocalDataManagerInputProtocol *localDataManager() const override
    {
        return m_localDataManager.get();
    }

private:
    // Weak because the presenter holds the interactor by shared_ptr; a strong link back would keep
    // both alive for good.
    std::weak_ptr<NewIssueTableCellInteractorOutputProtocol> m_presenter;
    std::shared_ptr<NewIssueTableCellLocalDataManagerInputProtocol> m_localDataManager;
    std::shared_ptr<NewIssueTableCellRemoteDataManagerInputProtocol> m_remoteDataManager;
};
