#pragma once

#include "Modules/IssueDetail/IssueDetailDetailsTableCellViewModel.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "UI/WeakDelegate.h"

#include <memory>

class IssueDetailCellDelegate;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

// The details: the field editors one under the other (the required fields, then created
// and updated), and the button that shows every field. Given editors that may wait, the row
// keeps them hidden until it comes near the visible part (showEditors), counting them as
// high as an editor commonly is.
class IssueDetailDetailsTableCellView final : public IssueDetailTableCellView
{
    Q_OBJECT

public:
    explicit IssueDetailDetailsTableCellView(QWidget *parent = nullptr);
    ~IssueDetailDetailsTableCellView() override;

    WeakDelegate<IssueDetailCellDelegate> delegate;

    void configure(const std::shared_ptr<IssueDetailDetailsTableCellViewModel> &model, bool editorsMayWait = false);
    void prepareForReuse() override;
    bool editorsWait() const { return m_editorsWait; }
    void showEditors();

    QPushButton *showAllFieldsButton() const { return m_showAll; }
    // The editors the row holds, also while they wait.
    QList<QWidget *> shownEditors() const;

private:
    std::shared_ptr<IssueDetailDetailsTableCellViewModel> m_model;
    QPushButton *m_showAll = nullptr;
    QVBoxLayout *m_content = nullptr;
    QSpacerItem *m_waitingSpace = nullptr;
    QList<QPointer<QWidget>> m_shown;
    bool m_editorsWait = false;
};
