/*
 * Connects the quick-filter bar with the store and with the delegate that applies the filters.
 * Entries flow from the interactor and from update() to the view controller; what is selected is
 * read back from the controller's items on each change and matched to live objects by id, name or
 * uuid. filtersDidChange gathers the whole selection and hands it to the delegate in one call. The
 * view controller and the delegate may be missing, so both are looked up at each use.
 */
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenter.h"

#include "Model/QuickFilter.h"
#include "Model/Sprint.h"
#include "Model/User.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarPresenterDelegate.h"
#include "Services/Analytics.h"
#include "Services/LogCategories.h"

#include <algorithm>

namespace {

// The state of the first item whose key member equals value. An entry the control does not have
// yet counts as unselected, so new entries start switched off.
template<class Item, class Key> QuickFilterState stateOf(const QList<Item> &items, Key Item::*key, const Key &value)
{
    for (const Item &item : items) {
        if (item.*key == value)
            return item.state;
    }
    return QuickFilterState::unselected;
}

// m_quickFilters holds plain pointers to stored objects, so a filter can be marked deleted while
// still in the list; lookups skip it through this check.
bool isLive(const QuickFilter *filter)
{
    return filter && !filter->isDeleted();
}

} // namespace

// Tracking goes through a callable member, which is tested before each use and may therefore be
// empty.
QuickFiltersTitlebarPresenter::QuickFiltersTitlebarPresenter()
    : m_track([](AnalyticsEvent event) { Analytics::track(event); })
{ }

QuickFiltersTitlebarPresenter::~QuickFiltersTitlebarPresenter()
{
    traceDeinit("QuickFiltersTitlebarPresenter");
}

// Both arguments must stand for the same controller: the interface is what gets called, and the
// object tells whether it may be.
void QuickFiltersTitlebarPresenter::setViewController(
    QuickFiltersTitlebarViewControllerProtocol *viewController, QObject *object)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
}

QuickFiltersTitlebarViewControllerProtocol *QuickFiltersTitlebarPresenter::titlebarViewController() const
{
    return m_viewControllerObject ? m_viewController : nullptr;
}

// Menus and buttons

QList<QuickFilterSprintItem> QuickFiltersTitlebarPresenter::sprintItems() const
{
    if (!m_sprints)
        return {};
    // The current states are read from the menu before it is rebuilt, which is how a selection
    // outlives a reload. If sprint 7 is selected and the new sprints are 7 and 9, 7 stays selected
    // and 9 starts unselected.
    const QList<QuickFilterSprintItem> current
        = titlebarViewController() ? titlebarViewController()->sprintMenuItems() : QList<QuickFilterSprintItem>();
    QList<Sprint *> named;
    for (Sprint *sprint : *m_sprints) {
        if (sprint && !sprint->isDeleted() && !sprint->name().isEmpty())
            named.append(sprint);
    }
    // Sorts the filtered copy, so m_sprints keeps the order it was given.
    std::stable_sort(named.begin(), named.end(), [](const Sprint *a, const Sprint *b) { return a->id() < b->id(); });
    QList<QuickFilterSprintItem> items;
    for (const Sprint *sprint : std::as_const(named))
        items.append({sprint->id(), sprint->name(), stateOf(current, &QuickFilterSprintItem::id, sprint->id())});
    return items;
}

QList<QuickFilterAssigneeItem> QuickFiltersTitlebarPresenter::assigneeItems() const
{
    const auto users = m_interactor ? m_interactor->uniqueUsers() : std::nullopt;
    if (!users)
        return {};
    const QList<QuickFilterAssigneeItem> current = titlebarViewController()
        ? titlebarViewController()->assigneeMenuItems()
        : QList<QuickFilterAssigneeItem>();
    // The users are distinct by account, not by display name: two accounts with the same display
    // name make two entries, and both take the state of the first match.
    QStringList names;
    for (const User *user : *users) {
        if (!user->displayName().isEmpty())
            names.append(user->displayName());
    }
    // Plain code-point order, capitals first, as the menu lists them.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // The comparison minds case, so "Zoe" comes before "adam".
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    QList<QuickFilterAssigneeItem> items;
    for (const QString &name : std::as_const(names))
        items.append({name, name, stateOf(current, &QuickFilterAssigneeItem::displayName, name)});
    return items;
}

std::optional<QString> QuickFiltersTitlebarPresenter::searchText() const
{
    if (QuickFiltersTitlebarViewControllerProtocol *controller = titlebarViewController())
        return controller->searchText();
    return std::nullopt;
}

// The selection

QList<QuickFilter *> QuickFiltersTitlebarPresenter::selectedQuickFilters() const
{
    QuickFiltersTitlebarViewControllerProtocol *controller = titlebarViewController();
    if (!controller || !m_quickFilters)
        return {};
    QList<QuickFilter *> selected;
    // The result follows the order of the buttons, not that of m_quickFilters, and a button whose
    // filter is gone adds nothing.
    for (const QuickFilterButtonItem &item : controller->quickFilterButtonItems()) {
        if (item.state != QuickFilterState::selected)
            continue;
        const auto found = std::find_if(m_quickFilters->cbegin(), m_quickFilters->cend(),
            [&](const QuickFilter *filter) { return isLive(filter) && filter->uuid() == item.uuid; });
        if (found != m_quickFilters->cend())
            selected.append(*found);
    }
    return selected;
}

std::optional<QList<Sprint *>> QuickFiltersTitlebarPresenter::selectedSprints() const
{
    QuickFiltersTitlebarViewControllerProtocol *controller = titlebarViewController();
    // nullopt means the sprints or the controller are not there; an empty list means they are, but
    // no sprint is selected.
    if (!m_sprints || !controller)
        return std::nullopt;
    QList<Sprint *> selected;
    for (const QuickFilterSprintItem &item : controller->sprintMenuItems()) {
        if (item.state != QuickFilterState::selected)
            continue;
        const auto found = std::find_if(m_sprints->cbegin(), m_sprints->cend(),
            [&](const Sprint *sprint) { return sprint && !sprint->isDeleted() && sprint->id() == item.id; });
        if (found != m_sprints->cend())
            selected.append(*found);
    }
    return selected;
}

std::optional<QStringList> QuickFiltersTitlebarPresenter::selectedAssignees() const
{
    QuickFiltersTitlebarViewControllerProtocol *controller = titlebarViewController();
    // The users are read afresh on each call, so a name that has left the store since the menu was
    // built is noticed below.
    const auto users = m_interactor ? m_interactor->uniqueUsers() : std::nullopt;
    if (!users || !controller)
        return std::nullopt;
    QStringList selected;
    for (const QuickFilterAssigneeItem &item : controller->assigneeMenuItems()) {
        if (item.state != QuickFilterState::selected)
            continue;
        // Only names some user still has.
        const bool exists = std::any_of(users->cbegin(), users->cend(),
            [&](const User *user) { return user->displayName() == item.displayName; });
        if (exists)
            selected.append(item.displayName);
    }
    return selected;
}

// What the view controller reports

void QuickFiltersTitlebarPresenter::viewDidLoad()
{
    // Has to come before the fetch, so that a store without quick filters shows the defaults at
    // once.
    if (m_interactor)
        m_interactor->createDefaultQuickFiltersIfNeeded();
    QList<QuickFilter *> filters = m_interactor ? m_interactor->fetchQuickFilters() : QList<QuickFilter *>();
    // Stable, so filters with equal orders stay as they were fetched.
    std::stable_sort(filters.begin(), filters.end(),
        [](const QuickFilter *a, const QuickFilter *b) { return a->order() < b->order(); });
    // Set before the buttons are added, because a button is turned back into its filter by
    // searching this list.
    m_quickFilters = filters;
    QList<QuickFilterButtonItem> items;
    for (const QuickFilter *filter : std::as_const(filters)) {
        // The uuid is the only link from a button to its filter, so a filter without one gets no
        // button, though it stays in the list.
        if (!filter->uuid().isEmpty())
            items.append({filter->uuid(), filter->name(), QuickFilterState::unselected});
    }
    if (QuickFiltersTitlebarViewControllerProtocol *controller = titlebarViewController())
        controller->addQuickFilterButtons(items);
}

void QuickFiltersTitlebarPresenter::update(const std::optional<QList<Sprint *>> &sprints)
{
    // Stored first, since sprintItems and selectedSprints both read it.
    m_sprints = sprints;
    if (QuickFiltersTitlebarViewControllerProtocol *controller = titlebarViewController()) {
        controller->reloadSprintsMenu();
        // Asked after the reload, because the selection comes from the menu's entries and sprints
        // that have gone must no longer count.
        const auto selected = selectedSprints();
        // The first flag says whether there are any sprints, the second whether at least one is
        // selected; nullopt counts as none selected.
        controller->updateSprintFilterButton(m_sprints && !m_sprints->isEmpty(), selected && !selected->isEmpty());
    }
    filtersDidChange();
}

void QuickFiltersTitlebarPresenter::filtersDidChange()
{
    const auto delegate = m_delegate.lock();
    // Without a delegate the change is not tracked either.
    if (!delegate)
        return;
    // The four parts are collected before the delegate is called, so it gets them from one moment
    // even if it changes the bar in response.
    const QList<QuickFilter *> quickFilters = selectedQuickFilters();
    const std::optional<QList<Sprint *>> sprints = selectedSprints();
    const std::optional<QStringList> assignees = selectedAssignees();
    const std::optional<QString> text = searchText();
    if (m_track)
        m_track(AnalyticsEvent::filter);
    delegate->quickFiltersDidChange(quickFilters, sprints, assignees, text);
}

void QuickFiltersTitlebarPresenter::deleteQuickFilter(const QString &uuid)
{
    if (!m_quickFilters)
        return;
    const auto found = std::find_if(m_quickFilters->cbegin(), m_quickFilters->cend(),
        [&](const QuickFilter *filter) { return isLive(filter) && filter->uuid() == uuid; });
    if (found == m_quickFilters->cend())
        return;
    // Copied out of the list before removeOne, which makes the iterator invalid.
    QuickFilter *filter = *found;
    // Must be asked while the filter is still in the list and has its button; after either is
    // removed it would come out as not selected.
    const bool wasSelected = selectedQuickFilters().contains(filter);
    // Taken out before the delete, so the list never holds a filter that is being deleted.
    m_quickFilters->removeOne(filter);
    if (m_interactor)
        m_interactor->deleteQuickFilter(filter);
    if (QuickFiltersTitlebarViewControllerProtocol *controller = titlebarViewController())
        controller->removeQuickFilterButton(uuid);
    // What the deleted filter narrowed shows again at once.
    if (wasSelected)
        filtersDidChange();
}

void QuickFiltersTitlebarPresenter::createQuickFilter(const QString &name, const Query &query)
{
    if (!m_interactor || !m_interactor->hasLocalDataManager())
        return;
    QuickFilter *filter = m_interactor->createQuickFilter(name, query);
    // A filter that could not be made, or has no uuid to tie a button to, is neither tracked nor
    // shown.
    if (!filter || filter->uuid().isEmpty())
        return;
    if (m_track)
        m_track(AnalyticsEvent::createQuickFilter);
    // Appending fits the order the filter gets, one above the highest. Before viewDidLoad there is
    // no list yet, and the fetch made there brings the new filter in.
    if (m_quickFilters)
        m_quickFilters->append(filter);
    // The new button starts unselected, so the selection is the same as before and the delegate
    // need not be told.
    if (QuickFiltersTitlebarViewControllerProtocol *controller = titlebarViewController())
        controller->addQuickFilterButtons({{filter->uuid(), filter->name(), QuickFilterState::unselected}});
}

void QuickFiltersTitlebarPresenter::addQuickFilter()
{
    // The presenter only passes the wish on; the filter itself is made when createQuickFilter is
    // called with a name and a query.
    if (const auto delegate = m_delegate.lock())
        delegate->quickFiltersDidRequestNewQuickFilter();
}

void QuickFiltersTitlebarPresenter::reorderQuickFilters()
{
    QuickFiltersTitlebarViewControllerProtocol *controller = titlebarViewController();
    if (!controller || !m_interactor)
        return;
    // The buttons as they now stand give the new order. m_quickFilters is not re-sorted, which is
    // fine because it is searched by uuid and selections follow the buttons.
    m_interactor->reorderQuickFilters(controller->quickFilterButtonItems());
}
