#pragma once

#include "Model/ImportError.h"
#include "Model/LabelBase.h"

#include <QStringList>

// A free-text label, shared by the issues that carry it, known by its exact name.
class Label : public LabelBase
{
public:
    using LabelBase::LabelBase;

    // One label per name, in the order of the names, found or made by exact name; a name
    // met twice gives the same label twice.
    static ImportResult<QList<Label *>> parseJSON(const QStringList &labels, ManagedObjectContext &context);
    // Always inserts; only parseJSON guards against a second label of one name.
    static Label *create(const QString &name, ManagedObjectContext &context);
    static ImportResult<Label *> find(const QString &name, ManagedObjectContext &in);
};
