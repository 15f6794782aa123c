#include "Modules/Events/EventsArrayController.h"

#include "Model/Event.h"

namespace {

FetchRequest eventsRequest()
{
    FetchRequest request(Event::entityName());
    // Events of the same moment keep one order.
    request.setSortDescriptors({SortDescriptor{QStringLiteral("date"), false}, SortDescriptor{QStringLiteral("id"), false}});
    return request;
}

} // namespace

EventsArrayController::EventsArrayController(ManagedObjectContext *context, QObject *parent)
    : FetchedResultsModel(context, eventsRequest(), parent)
    , m_selection(this)
{ }

PersistenceResult<void> EventsArrayController::fetch()
{
    if (!hasFetched())
        return performFetch();
    refresh();
    return {};
}

Event *EventsArrayController::eventAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return dynamic_cast<Event *>(objectAt(index(row, 0)));
}

std::optional<int> EventsArrayController::rowOf(const Event *event) const
{
    const QModelIndex found = indexOf(event);
    return found.isValid() ? std::optional<int>(found.row()) : std::nullopt;
}

std::optional<int> EventsArrayController::selectionIndex() const
{
    const QModelIndexList rows = m_selection.selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    int first = rows.constFirst().row();
    for (const QModelIndex &row : rows)
        first = std::min(first, row.row());
    return first;
}

void EventsArrayController::setSelectedObjects(const QList<Event *> &events)
{
    QItemSelection selection;
    for (const Event *event : events) {
        if (const auto row = rowOf(event))
            selection.select(index(*row, 0), index(*row, 0));
    }
    m_selection.select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!selection.isEmpty())
        m_selection.setCurrentIndex(selection.constFirst().topLeft(), QItemSelectionModel::NoUpdate);
}

void EventsArrayController::clearSelection()
{
    m_selection.clearSelection();
}
