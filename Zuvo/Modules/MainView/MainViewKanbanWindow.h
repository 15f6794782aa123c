#pragma once

#include "IssueCollections/KanbanMainWindowPresenterProtocol.h"

#include <memory>

class MainViewPresenterDelegate;

// The window as the board and its columns reach it through the central view: what the
// central view's delegate offers, forwarded while the window is there.
class MainViewKanbanWindow final : public KanbanMainWindowPresenterProtocol
{
public:
    explicit MainViewKanbanWindow(std::weak_ptr<MainViewPresenterDelegate> window);

    std::optional<QString> filterText() const override;
    std::optional<SortDescriptor> sortDescriptor() const override;
    // The central view does not reach the window's quick-filter bar.
    std::shared_ptr<QuickFiltersTitlebarPresenterProtocol> quickFilterPresenter() const override { return nullptr; }
    void setLoading(bool resetCounter) override;
    void hideLoader() override;
    void issueDidDelete(Issue *issue) override;
    void selectIssue(Issue *issue) override;
    void hideIssueDetail() override;
    void refreshIssueDetails(const QList<Issue *> &issues) override;
    void openIssueWindow(Issue *issue, bool reload) override;

private:
    std::weak_ptr<MainViewPresenterDelegate> m_window;
};
