#pragma once

#include "Store/CoreDataStackService.h"

#include <memory>

class IssueDetailInteractor;

// The store as the issue detail reaches it: the main context for what is shown and
// edited, the worker context for saving fetched issues.
class IssueDetailLocalDataManager : public CoreDataStackService
{
public:
    IssueDetailLocalDataManager() = default;
    ~IssueDetailLocalDataManager() override;

    void setLocalRequestHandler(std::weak_ptr<IssueDetailInteractor> handler) { m_localRequestHandler = std::move(handler); }

private:
    std::weak_ptr<IssueDetailInteractor> m_localRequestHandler;
};
