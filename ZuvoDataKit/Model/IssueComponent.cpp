/*
 * Turns the component objects of an answer into stored components in two steps. The read()
 * overloads take plain values from the JSON without a context, so the issue import can run them on
 * its reading threads; create() and parseJSON() then carry those values into the store. The JSON
 * overloads of these two do both steps in a row. parseJSON() hands ModelFetch a lookup by ids and
 * a maker for the components not found.
 */
#include "Model/IssueComponent.h"

#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"

using namespace IssueJson;

namespace {

// The keys read of a component object.
struct ComponentKeys
{
    JsonKey id { "id" }, name { "name" }, summary { "summary" }, url { "url" };
};
const ComponentKeys kComponent;

} // namespace

// An id that cannot be read does not fail here: it leaves values.id empty, and create() refuses it
// later.
ComponentValues IssueComponent::read(const QJsonObject &dictionary)
{
    ComponentValues values;
    values.id = decimalId(kComponent.id.in(dictionary));
    values.name = text(kComponent.name.in(dictionary));
    values.summary = text(kComponent.summary.in(dictionary));
    values.url = text(kComponent.url.in(dictionary));
    return values;
}

ComponentsValues IssueComponent::read(const QJsonArray &issueComponentsArray)
{
    return ComponentsValues::readFrom(issueComponentsArray, [](const QJsonObject &element) {
        return read(element);
    });
}

ImportResult<IssueComponent *> IssueComponent::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    return create(read(dictionary), context);
}

ImportResult<IssueComponent *> IssueComponent::create(const ComponentValues &values, ManagedObjectContext &context)
{
    if (!values.id)
        return ImportError::parsing();
    IssueComponent *component = ModelFetch::insertWithId<IssueComponent>(*values.id, context);
    component->setName(values.name);
    component->setSummary(values.summary);
    component->setUrl(values.url);
    return component;
}

ImportResult<QList<IssueComponent *>> IssueComponent::parseJSON(const QJsonArray &issueComponentsArray,
                                                               ManagedObjectContext &context)
{
    return parseJSON(read(issueComponentsArray), context);
}

ImportResult<QList<IssueComponent *>> IssueComponent::parseJSON(const ComponentsValues &components,
                                                               ManagedObjectContext &context)
{
    return ModelFetch::readCreatingMissing<IssueComponent, ComponentValues>(
        components, [&context](const QList<qint64> &ids) { return find(ids, context); },
        [&context](qint64, const ComponentValues &values) { return create(values, context).valueOr(nullptr); });
}

ImportResult<IssueComponent *> IssueComponent::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<IssueComponent>(id, in);
}

ImportResult<QList<IssueComponent *>> IssueComponent::find(const QList<qint64> &ids, ManagedObjectContext &in)
{
    return ModelFetch::byIds<IssueComponent>(ids, in);
}
