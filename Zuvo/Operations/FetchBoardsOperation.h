/*
 * Fills in the steps SidebarFetchOperation leaves to its subclasses: sending the request, finding
 * the elements in the body and importing them.
 */
#pragma once

#include "Operations/SidebarFetchOperation.h"

// The site's boards (rapid views) for the sidebar.
class FetchBoardsOperation final : public SidebarFetchOperation, public OperationFactory<FetchBoardsOperation>
{
private:
    friend OperationFactory<FetchBoardsOperation>;
    using SidebarFetchOperation::SidebarFetchOperation;
    void request(JiraAPIClientProtocol::Completion block) override;
    // No value means that the body could not be read as a list of boards.
    std::optional<QJsonArray> elements(const QByteArray &body) const override;
    Result importElements(const QJsonArray &elements) override;
};
