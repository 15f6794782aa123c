#pragma once

#include "IssueCollections/Views/IssueCardInlineViewDelegate.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "UI/WeakDelegate.h"

class IssueCardImageLoader;
class IssueCardInlineView;
class IssueDetailCellDelegate;
class Issue;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The rows of related issues: sub-tasks (with an add button; cards show their status and
// fade when done), the parent of a sub-task, and links grouped under their wording. Each
// issue is a compact card that opens it.
class IssueDetailRelatedIssuesCellView final : public IssueDetailTableCellView, public IssueCardInlineViewDelegate
{
    Q_OBJECT

public:
    // type: subtasks, parent or issueLinks.
    explicit IssueDetailRelatedIssuesCellView(IssueDetailCellType type, QWidget *parent = nullptr);

    WeakDelegate<IssueDetailCellDelegate> delegate;

    void setImageLoader(IssueCardImageLoader *images) { m_images = images; }
    void configure(Issue *issue);
    void prepareForReuse() override;

    QList<IssueCardInlineView *> cards() const { return m_cards; }
    QList<QLabel *> groupTitles() const { return m_groupTitles; }
    QLabel *placeholder() const { return m_placeholder; }
    QToolButton *createSubtaskButton() const { return m_create; }

    void inlineCardClicked(Issue *issue) override;

private:
    IssueCardInlineView *addCard(Issue *issue, bool showStatus);
    void clear();

    IssueCardImageLoader *m_images = nullptr;
    QVBoxLayout *m_content = nullptr;
    QLabel *m_placeholder = nullptr;
    QToolButton *m_create = nullptr;
    QList<IssueCardInlineView *> m_cards;
    QList<QLabel *> m_groupTitles;
};
