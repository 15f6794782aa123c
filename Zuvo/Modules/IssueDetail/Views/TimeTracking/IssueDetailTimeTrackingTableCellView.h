#pragma once

#include "Modules/IssueDetail/IssueDetailTimeTrackingTableCellViewModel.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "UI/WeakDelegate.h"

class ImageLoader;
class IssueDetailCellDelegate;
class QLabel;
class QPushButton;
class QToolButton;
class TimeTrackingBarView;
class WorklogView;

// Time tracking: the bar of time spent against the estimate, the time logged and the
// time left as the site wrote them, and the history of work logs, oldest first, which a
// disclosure button opens and closes. The add button logs work.
class IssueDetailTimeTrackingTableCellView final : public IssueDetailTableCellView
{
    Q_OBJECT

public:
    explicit IssueDetailTimeTrackingTableCellView(QWidget *parent = nullptr);

    WeakDelegate<IssueDetailCellDelegate> delegate;

    void setImageLoader(ImageLoader *loader) { m_loader = loader; }
    void configure(const IssueDetailTimeTrackingTableCellViewModel &viewModel);
    void prepareForReuse() override;

    QToolButton *addWorklogButton() const { return m_addWorklog; }
    QPushButton *setEstimateButton() const { return m_setEstimate; }
    TimeTrackingBarView *barView() const { return m_bar; }
    QLabel *timeLoggedTextField() const { return m_timeLogged; }
    QLabel *timeLeftTextField() const { return m_timeLeft; }
    QToolButton *historyButton() const { return m_history; }
    QList<WorklogView *> worklogViews() const { return m_worklogViews; }

private:
    ImageLoader *m_loader = nullptr;
    std::optional<IssueDetailTimeTrackingTableCellViewModel> m_viewModel;
    QToolButton *m_addWorklog = nullptr;
    QPushButton *m_setEstimate = nullptr;
    TimeTrackingBarView *m_bar = nullptr;
    QLabel *m_timeLogged = nullptr;
    QLabel *m_timeLeft = nullptr;
    QToolButton *m_history = nullptr;
    QWidget *m_historyView = nullptr;
    QList<WorklogView *> m_worklogViews;
};
