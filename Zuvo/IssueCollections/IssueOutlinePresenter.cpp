/*
 * Answers an outline view's questions about its rows from two sources that may be absent: the
 * rows' model from results() and the window's choices from outlineDelegate(). Both are asked for
 * anew in each method and tested before use, so nothing is cached here. Section names go to
 * IssueOutlineSections together with the group in force and the context, and group() builds its
 * header from the virtual groupTitle() and groupBadge(), so an override of either shows in the
 * header too.
 */
#include "IssueCollections/IssueOutlinePresenter.h"

#include "IssueCollections/IssueOutlineModel.h"

IssueOutlinePresenter::RowKind IssueOutlinePresenter::rowKind(const QModelIndex &index) const
{
    IssueOutlineModel *model = results();
    // The model is compared before the index is passed on, since an index means something only to
    // the model that made it.
    if (!model || !index.isValid() || index.model() != model)
        return RowKind::none;
    if (model->isSection(index))
        return RowKind::group;
    // newIssue is not answered here; a presenter with such a row has to override this method.
    return model->issueAt(index) ? RowKind::issue : RowKind::none;
}

std::optional<QString> IssueOutlinePresenter::groupTitle(int section) const
{
    IssueOutlineModel *model = results();
    if (!model || section < 0 || section >= model->sectionCount())
        return std::nullopt;
    // The result can still be none for a section in range, when its name leads to no object with a
    // name.
    return IssueOutlineSections::title(model->sectionNameAt(section), groupItem(), outlineContext());
}

std::optional<IssueOutlinePresenter::Badge> IssueOutlinePresenter::groupBadge(int section) const
{
    IssueOutlineModel *model = results();
    if (!model || section < 0 || section >= model->sectionCount())
        return std::nullopt;
    return IssueOutlineSections::sprintBadge(model->sectionNameAt(section), groupItem(), outlineContext());
}

QList<QuickFilter *> IssueOutlinePresenter::selectedQuickFilters() const
{
    // The shared pointer is held in a local, so the delegate lives until its answer is complete.
    const auto delegate = outlineDelegate();
    return delegate ? delegate->selectedQuickFilters() : QList<QuickFilter *>();
}

std::optional<QList<Sprint *>> IssueOutlinePresenter::selectedSprints() const
{
    const auto delegate = outlineDelegate();
    // A delegate that is gone gives no choice at all, which callers can tell from a choice that is
    // an empty list.
    return delegate ? delegate->selectedSprints() : std::nullopt;
}

std::optional<QStringList> IssueOutlinePresenter::selectedAssignees() const
{
    const auto delegate = outlineDelegate();
    return delegate ? delegate->selectedAssignees() : std::nullopt;
}

SortByMenuItem IssueOutlinePresenter::chosenSort(const SortByMenuItem &fallback) const
{
    const auto delegate = outlineDelegate();
    // A missing delegate and a window without a choice both end in the fallback, which is taken
    // whole, direction included.
    return (delegate ? delegate->sortBy() : std::nullopt).value_or(fallback);
}

GroupByMenuItem IssueOutlinePresenter::chosenGroup(const GroupByMenuItem &fallback) const
{
    const auto delegate = outlineDelegate();
    return (delegate ? delegate->groupBy() : std::nullopt).value_or(fallback);
}

IssueOutlinePresenter::Group IssueOutlinePresenter::group(const QModelIndex &index) const
{
    Group group;
    IssueOutlineModel *model = results();
    if (!model || !model->isSection(index))
        return group;
    group.title = groupTitle(index.row()).value_or(QString());
    // Counts the direct child rows: a section of 3 issues with 5 subtasks below them gives 3.
    group.count = model->rowCount(index);
    group.badge = groupBadge(index.row());
    return group;
}
