#include "Modules/List/ListPresenter.h"

#include "Services/LogCategories.h"

#include <algorithm>

ListPresenter::ListPresenter() = default;

ListPresenter::~ListPresenter()
{
    // The list's widget may stand in the suggestion window or a popover: it goes with the
    // module, once the event that may be running in it has ended.
    if (m_viewControllerObject)
        m_viewControllerObject->deleteLater();
    traceDeinit("ListPresenter");
}

void ListPresenter::setViewController(ListViewControllerProtocol *viewController, QObject *object)
{
    m_viewController = viewController;
    m_viewControllerObject = object;
}

ListViewControllerProtocol *ListPresenter::viewController() const
{
    // A view controller deleted by its window counts as gone.
    return m_viewControllerObject ? m_viewController : nullptr;
}

void ListPresenter::setState(ListViewState state)
{
    m_state = state;
    if (ListViewControllerProtocol *controller = viewController())
        controller->updateViewState(state);
}

ListArrayController *ListPresenter::arrayController()
{
    if (!m_arrayController)
        m_arrayController = std::make_unique<ListArrayController>();
    return m_arrayController.get();
}

bool ListPresenter::isEmpty() const
{
    return !m_arrayController || m_arrayController->arrangedObjects().isEmpty();
}

void ListPresenter::viewDidLoad()
{
    if (ListViewControllerProtocol *controller = viewController())
        controller->bind(arrayController());
    // The view loads when the list is first shown, which may be after rows came (the
    // suggestions of a field filtered from an answer it had already): they stay shown.
    // Before any rows the state is loading.
    setState(m_state);
}

void ListPresenter::show(const QList<ListItem> &items, const std::optional<IssueField> &issueField)
{
    setState(ListViewState::loaded);
    m_issueField = issueField;
    m_items = items;
    arrayController()->setContent(items);
    if (ListViewControllerProtocol *controller = viewController())
        controller->setPreferredWidth(preferredWidth());
    if (items.isEmpty())
        setState(ListViewState::empty);
}

std::optional<ListItem> ListPresenter::item(int index) const
{
    if (!m_arrayController || index < 0 || index >= m_arrayController->arrangedObjects().size())
        return std::nullopt;
    return m_arrayController->arrangedObjects().at(index);
}

void ListPresenter::selectCurrentItem()
{
    if (!m_arrayController)
        return;
    const std::optional<int> selected = m_arrayController->selectionIndex();
    if (!selected)
        return;
    const std::optional<ListItem> picked = item(*selected);
    if (!picked || !m_issueField)
        return;
    if (const auto owner = delegate())
        owner->didSelect(*picked, *m_issueField);
}

void ListPresenter::moveSelection(int step)
{
    if (!m_arrayController)
        return;
    const std::optional<int> selected = m_arrayController->selectionIndex();
    if (!selected)
        return;
    const int count = int(m_arrayController->arrangedObjects().size());
    const int next = *selected + step;
    const int target = next >= 0 && next < count ? next : *selected;
    if (ListViewControllerProtocol *controller = viewController())
        controller->selectRows({ target }, true);
}

void ListPresenter::selectNext()
{
    moveSelection(1);
}

void ListPresenter::selectPrevious()
{
    moveSelection(-1);
}

void ListPresenter::select(int row)
{
    // Over the search header or below the last row the table finds no row: the selection
    // stays where it is.
    if (row < 0 || !m_arrayController || row >= m_arrayController->arrangedObjects().size())
        return;
    if (ListViewControllerProtocol *controller = viewController())
        controller->selectRows({ row }, false);
}

qreal ListPresenter::preferredWidth() const
{
    qreal widest = 0;
    if (!m_items || !m_measure)
        return widest;
    for (const ListItem &row : *m_items)
        widest = std::max(widest, m_measure(row.name()));
    return widest;
}

void ListPresenter::searchTextDidChange(const QString &text)
{
    if (!m_issueField)
        return;
    if (const auto owner = delegate())
        owner->searchTextDidChange(text, *m_issueField);
}
