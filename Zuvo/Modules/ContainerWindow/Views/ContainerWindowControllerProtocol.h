#pragma once

class IssueDetailPresenterProtocol;

// A window that hosts one module (an issue, a new issue, the query builder, a new sprint),
// as the application shell sees it.
class ContainerWindowControllerProtocol
{
public:
    virtual ~ContainerWindowControllerProtocol() = default;

    // The hosted module's presenter when it is an issue detail.
    virtual IssueDetailPresenterProtocol *issueDetailPresenter() const = 0;
    virtual void closeWindow() = 0;
};
