/*
 * Fills the remote place in the row's module, keeping just a link back to its request handler.
 */
#pragma once

#include "Modules/NewIssueTableCell/NewIssueTableCellProtocols.h"

#include <memory>

// The row sends nothing itself; its owner creates the issue.
class NewIssueTableCellRemoteDataManager final : public NewIssueTableCellRemoteDataManagerInputProtocol
{
public:
    NewIssueTableCellRemoteDataManager() = default;
    ~NewIssueTableCellRemoteDataManager() override;

    void setRemoteRequestHandler(const std::weak_ptr<NewIssueTableCellRemoteDataManagerOutputProtocol> &handler)
    {
        m_remoteRequestHandler = handler;
    }

private:
    // Weak because the interactor, which takes this role, owns the manager by shared_ptr.
    std::weak_ptr<NewIssueTableCellRemoteDataManagerOutputProtocol> m_remoteRequestHandler;
};
