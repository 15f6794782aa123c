#pragma once

#include "Modules/PullRequests/PullRequestsProtocols.h"
#include "Modules/PullRequests/Views/PullRequestsView.h"
#include "UI/BaseViewController.h"

#include <memory>

class PullRequestView;

// The pull-request panel's view controller: a spinner until every kind of host has
// answered, then a row per pull request (made anew on every answer), or the text that
// there are none.
class PullRequestsViewController final : public BaseViewController<PullRequestsView>,
                                         public PullRequestsViewControllerProtocol
{
    Q_OBJECT
    Q_PROPERTY(QWidget *view READ view)

public:
    explicit PullRequestsViewController(QObject *parent = nullptr);
    ~PullRequestsViewController() override;

    void setPresenter(std::weak_ptr<PullRequestsPresenterProtocol> presenter)
    {
        m_presenter = std::move(presenter);
    }
    std::shared_ptr<PullRequestsPresenterProtocol> presenter() const { return m_presenter.lock(); }

    QList<PullRequestView *> rows() const;

    // PullRequestsViewControllerProtocol
    void update(const AllPullRequests &pullRequests) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::weak_ptr<PullRequestsPresenterProtocol> m_presenter;
};
