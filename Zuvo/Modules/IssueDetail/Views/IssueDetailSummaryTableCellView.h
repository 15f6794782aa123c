#pragma once

#include "Modules/IssueDetail/IssueDetailSummaryTableCellViewViewModel.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "UI/WeakDelegate.h"

#include <optional>

class AssigneeButton;
class ImageLoader;
class IssueDetailCellDelegate;
class QLabel;
class TextView;

// The first row: the summary in large type, edited in place (one click starts, Return
// saves, Escape puts the shown summary back), the issue type's icon and the key under it,
// and the assignee's avatar at the right.
class IssueDetailSummaryTableCellView final : public IssueDetailTableCellView
{
    Q_OBJECT

public:
    explicit IssueDetailSummaryTableCellView(QWidget *parent = nullptr);

    WeakDelegate<IssueDetailCellDelegate> delegate;

    void setImageLoader(ImageLoader *loader);
    void configure(const IssueDetailSummaryTableCellViewViewModel &viewModel);
    void prepareForReuse() override;

    TextView *summaryTextView() const { return m_summary; }
    AssigneeButton *assigneeButton() const { return m_assignee; }
    QLabel *keyTextField() const { return m_key; }
    bool isEditing() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setEditingLook(bool editing);

    std::optional<IssueDetailSummaryTableCellViewViewModel> m_viewModel;
    ImageLoader *m_loader = nullptr;
    QLabel *m_issueType = nullptr;
    QLabel *m_key = nullptr;
    TextView *m_summary = nullptr;
    AssigneeButton *m_assignee = nullptr;
    bool m_settingText = false;
    std::optional<QUrl> m_iconURL;
};
