#include "Model/Label.h"

#include "Model/IssueImportCache.h"
#include "Model/ModelFetch.h"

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
    // An import running on the context knows the labels it has met; the others come from
    // one fetch for all names instead of one per name.
    IssueImportCache *cache = IssueImportCache::active(context);
    if (cache) {
        // Every issue of an answer names the same few labels: once each is known, the list
        // is read from the cache alone.
        result.reserve(labels.size());
        for (const QString &name : labels) {
            Label *known = cache->findByText<Label>(name);
            if (!known)
                break;
            result.append(known);
        }
        if (result.size() == labels.size())
            return result;
        result.clear();
    }
    QHash<QString, Label *> byName;
    QStringList unknown;
    for (const QString &name : labels) {
        if (Label *known = cache ? cache->findByText<Label>(name) : nullptr)
            byName.insert(name, known);
        else
            unknown.append(name);
    }
    if (!unknown.isEmpty()) {
        auto stored = ModelFetch::all<Label>(
            context, Predicate::fromFormat(QStringLiteral("name IN %@"), {QVariant(ModelFetch::textArguments(unknown))}));
        if (!stored)
            return stored.error();
        for (Label *label : stored.value()) {
            if (!byName.contains(label->name()))
                byName.insert(label->name(), label);
        }
    }
    for (const QString &name : labels) {
        Label *&label = byName[name];
        if (!label)
            label = create(name, context);
        if (cache)
            cache->rememberText(name, label);
        result.append(label);
    }
    return result;
}

ImportResult<Label *> Label::find(const QString &name, ManagedObjectContext &in)
{
    return ModelFetch::first<Label>(in, Predicate::fromFormat(QStringLiteral("name == %@"), {name}));
}
