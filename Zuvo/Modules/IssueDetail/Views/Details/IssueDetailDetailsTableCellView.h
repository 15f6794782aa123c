#pragma once

#include "Modules/IssueDetail/IssueDetailDetailsTableCellViewModel.h"
#include "Modules/IssueDetail/Views/IssueDetailTableCellView.h"
#include "UI/WeakDelegate.h"

#include <memory>

class IssueDetailCellDelegate;
class QPushButton;
class QVBoxLayout;

// The details: the field editors one under the other (the required fields, then created
// and updated), and the button that shows every field.
class IssueDetailDetailsTableCellView final : public IssueDetailTableCellView
{
    Q_OBJECT

public:
    explicit IssueDetailDetailsTableCellView(QWidget *parent = nullptr);
    ~IssueDetailDetailsTableCellView() override;

    WeakDelegate<IssueDetailCellDelegate> delegate;

    void configure(const std::shared_ptr<IssueDetailDetailsTableCellViewModel> &model);
    void prepareForReuse() override;

    QPushButton *showAllFieldsButton() const { return m_showAll; }
    QList<QWidget *> shownEditors() const;

private:
    std::shared_ptr<IssueDetailDetailsTableCellViewModel> m_model;
    QPushButton *m_showAll = nullptr;
    QVBoxLayout *m_content = nullptr;
    QList<QPointer<QWidget>> m_shown;
};
