#pragma once

#include "Persistence/FetchedResultsModel.h"
#include "Persistence/ManagedObjectContext.h"

#include <QItemSelectionModel>

class Event;

// The events of the store, newest first, in rows that follow the main context (new events
// come in as rows while the list is open); the list's selection lives here too.
class EventsArrayController final : public FetchedResultsModel
{
    Q_OBJECT

public:
    explicit EventsArrayController(ManagedObjectContext *context, QObject *parent = nullptr);

    // Reads the events: the first time with a reset of the rows, later in place.
    PersistenceResult<void> fetch();

    Event *eventAt(int row) const;
    // The row of the event, or none.
    std::optional<int> rowOf(const Event *event) const;

    QItemSelectionModel *selectionModel() { return &m_selection; }
    std::optional<int> selectionIndex() const;
    void setSelectedObjects(const QList<Event *> &events);
    void clearSelection();

private:
    QItemSelectionModel m_selection;
};
