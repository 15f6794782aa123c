#pragma once

#include <QList>
#include <QString>

// One key of a fetch's order. Sorting is stable; strings compare in code-point order
// (never locale order); nil comes first when ascending.
struct SortDescriptor
{
    QString keyPath;
    bool ascending = true;
};
