#include "IssueCollections/IssueOutlinePresenter.h"

#include "IssueCollections/IssueOutlineModel.h"

IssueOutlinePresenter::RowKind IssueOutlinePresenter::rowKind(const QModelIndex &index) const
{
    IssueOutlineModel *model = results();
    if (!model || !index.isValid() || index.model() != model)
        return RowKind::none;
    if (model->isSection(index))
        return RowKind::group;
    return model->issueAt(index) ? RowKind::issue : RowKind::none;
}

std::optional<QString> IssueOutlinePresenter::groupTitle(int section) const
{
    IssueOutlineModel *model = results();
    if (!model || section < 0 || section >= model->sectionCount())
        return std::nullopt;
    return IssueOutlineSections::title(model->sectionNameAt(section), groupItem(), outlineContext());
}

std::optional<IssueOutlinePresenter::Badge> IssueOutlinePresenter::groupBadge(int section) const
{
    IssueOutlineModel *model = results();
    if (!model || section < 0 || section >= model->sectionCount())
        return std::nullopt;
    return IssueOutlineSections::sprintBadge(model->sectionNameAt(section), groupItem(), outlineContext());
}

IssueOutlinePresenter::Group IssueOutlinePresenter::group(const QModelIndex &index) const
{
    Group group;
    IssueOutlineModel *model = results();
    if (!model || !model->isSection(index))
        return group;
    group.title = groupTitle(index.row()).value_or(QString());
    group.count = model->rowCount(index);
    group.badge = groupBadge(index.row());
    return group;
}
