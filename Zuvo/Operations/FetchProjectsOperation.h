/*
 * Fills in the three steps that differ for projects, namely the request, the check of the body and
 * the import, and leaves the rest to SidebarFetchOperation.
 */
#pragma once

#include "Operations/SidebarFetchOperation.h"

// The site's projects for the sidebar.
class FetchProjectsOperation final : public SidebarFetchOperation,
                                     public OperationFactory<FetchProjectsOperation>
{
private:
    friend OperationFactory<FetchProjectsOperation>;
    using SidebarFetchOperation::SidebarFetchOperation;
    void request(JiraAPIClientProtocol::Completion block) override;
    std::optional<QJsonArray> elements(const QByteArray &body) const override;
    Result importElements(const QJsonArray &elements) override;
};
