#include "Model/IssueComponent.h"

#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"

using namespace IssueJson;

ImportResult<IssueComponent *> IssueComponent::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    auto id = decimalId(dictionary.value(QLatin1String("id")));
    if (!id)
        return ImportError::parsing();
    IssueComponent *component = ModelFetch::insertWithId<IssueComponent>(*id, context);
    component->setName(text(dictionary.value(QLatin1String("name"))));
    component->setSummary(text(dictionary.value(QLatin1String("summary"))));
    component->setUrl(text(dictionary.value(QLatin1String("url"))));
    return component;
}

ImportResult<QList<IssueComponent *>> IssueComponent::parseJSON(const QJsonArray &issueComponentsArray,
                                                               ManagedObjectContext &context)
{
    return ModelFetch::readCreatingMissing<IssueComponent>(
        objects(issueComponentsArray), JSONValue::IdForm::DecimalString,
        [&context](const QList<qint64> &ids) { return find(ids, context); },
        [&context](qint64, const QJsonObject &element) { return create(element, context).valueOr(nullptr); });
}

ImportResult<IssueComponent *> IssueComponent::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<IssueComponent>(id, in);
}

ImportResult<QList<IssueComponent *>> IssueComponent::find(const QList<qint64> &ids, ManagedObjectContext &in)
{
    return ModelFetch::byIds<IssueComponent>(ids, in);
}
