#pragma once

#include "Modules/IssueDetail/IssueDetailToolbarTableCellViewModel.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "UI/WeakDelegate.h"

class IssueDetailCellDelegate;
class QPushButton;
class QToolButton;

// The second row, 50 high: the status button that offers the workflow's transitions, and
// at the right pull requests, watch, flag, copy link, open on the site and, where the
// detail allows it, open in a window of its own.
class IssueDetailToolbarTableCellView final : public IssueDetailTableCellView
{
    Q_OBJECT

public:
    explicit IssueDetailToolbarTableCellView(QWidget *parent = nullptr);

    WeakDelegate<IssueDetailCellDelegate> delegate;

    void configure(const IssueDetailToolbarTableCellViewModel &viewModel);

    QPushButton *statusButton() const { return m_status; }
    QToolButton *pullRequestsButton() const { return m_pullRequests; }
    QToolButton *watchButton() const { return m_watch; }
    QToolButton *flagButton() const { return m_flag; }
    QToolButton *linkButton() const { return m_link; }
    QToolButton *viewOnlineButton() const { return m_viewOnline; }
    QToolButton *expandButton() const { return m_expand; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QToolButton *makeButton(const QString &name, const QString &toolTip);
    void applyIcons();

    QPushButton *m_status = nullptr;
    QToolButton *m_pullRequests = nullptr;
    QToolButton *m_watch = nullptr;
    QToolButton *m_flag = nullptr;
    QToolButton *m_link = nullptr;
    QToolButton *m_viewOnline = nullptr;
    QToolButton *m_expand = nullptr;
};
