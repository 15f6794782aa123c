#pragma once

#include <QList>

class Column;
class Issue;
class Status;

// The answer of the status picker: the status picked for the dropped issues, with the
// drop row and the column they came from, or a cancellation.
class PickStatusWindowWireframeDelegate
{
public:
    virtual ~PickStatusWindowWireframeDelegate() = default;

    virtual void pickStatusWindowDidPick(
        const QList<Issue *> &issues, Status *status, int row, Column *fromColumn)
        = 0;
    virtual void pickStatusWindowDidCancel() = 0;
};
