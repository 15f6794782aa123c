#pragma once

#include "Modules/IssueDetail/IssueDetailPickList.h"
#include "Modules/List/ListProtocols.h"

#include <memory>

// The pick list module as the issue detail drives it: rows go in as list items, picks
// and searches come back to the issue detail's presenter.
class IssueDetailPickListAdapter final : public IssueDetailPickList,
                                         public ListPresenterDelegate,
                                         public std::enable_shared_from_this<IssueDetailPickListAdapter>
{
public:
    explicit IssueDetailPickListAdapter(std::shared_ptr<ListPresenterProtocol> list);

    // Where picks and searches go; held weakly.
    void setOwner(std::weak_ptr<IssueDetailPickListDelegate> owner) { m_owner = std::move(owner); }
    ListPresenterProtocol *list() const { return m_list.get(); }

    // IssueDetailPickList
    QObject *viewController() const override;
    void show(const QList<IssueDetailUserRow> &rows, const IssueField &field) override;
    void setState(State state) override;
    void setSearchEnabled(bool enabled) override;
    void selectPrevious() override;
    void selectNext() override;
    void selectCurrentItem() override;
    void selectRow(int row) override;

    // ListPresenterDelegate
    void didSelect(const Listable &item, const IssueField &issueField) override;
    void searchTextDidChange(const QString &text, const IssueField &issueField) override;

private:
    std::shared_ptr<ListPresenterProtocol> m_list;
    std::weak_ptr<IssueDetailPickListDelegate> m_owner;
};
