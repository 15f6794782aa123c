#include "Label.h"

#include "ModelFetch.h"

#include <QHash>

Label *Label::create(const QString &name, ManagedObjectContext &context)
{
    Label *label = insertNew(context);
    label->setName(name);
    return label;
}

ImportResult<QList<Label *>> Label::parseJSON(const QStringList &labels, ManagedObjectContext &context)
{
    QList<Label *> result;
    if (labels.isEmpty())
        return result;
    // One fetch for all names instead of one per name.
    auto stored = ModelFetch::all<Label>(
        context, Predicate::fromFormat(QStringLiteral("name IN %@"), {QVariant(ModelFetch::textArguments(labels))}));
    if (!stored)
        return stored.error();
    QHash<QString, Label *> byName;
    for (Label *label : stored.value()) {
        if (!byName.contains(label->name()))
            byName.insert(label->name(), label);
    }
    for (const QString &name : labels) {
        Label *&label = byName[name];
        if (!label)
            label = create(name, context);
        result.append(label);
    }
    return result;
}

ImportResult<Label *> Label::find(const QString &name, ManagedObjectContext &in)
{
    return ModelFetch::first<Label>(in, Predicate::fromFormat(QStringLiteral("name == %@"), {name}));
}
