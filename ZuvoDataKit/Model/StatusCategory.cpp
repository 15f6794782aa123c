#include "Model/StatusCategory.h"

#include "Model/JSONValue.h"
#include "Model/ModelFetch.h"
#include "Support/ZuvoLog.h"

using namespace JSONValue;

ImportResult<StatusCategory *> StatusCategory::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<StatusCategory>(id, in);
}

ImportResult<StatusCategory *> StatusCategory::findOrCreate(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::findOrCreateById<StatusCategory>(id, context);
}

StatusCategory *StatusCategory::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<StatusCategory>(id, context);
}

ImportResult<StatusCategory *> StatusCategory::parseJSON(
    const QJsonObject &dictionary, ManagedObjectContext &context)
{
    const auto id = JSONValue::id(dictionary.value(QLatin1String("id")), IdForm::NumberOrDecimalString);
    if (!id) {
        qCInfo(zuvoLog, "StatusCategory dictionary has no id");
        return static_cast<StatusCategory *>(nullptr);
    }
    auto category = findOrCreate(*id, context);
    if (!category)
        return category;
    StatusCategory *c = category.value();
    if (IssueImportCache::readBefore(c, dictionary))
        return c;
    c->setKey(string(dictionary.value(QLatin1String("key"))));
    c->setColorName(string(dictionary.value(QLatin1String("colorName"))));
    c->setName(string(dictionary.value(QLatin1String("name"))));
    IssueImportCache::noteRead(c, dictionary);
    return c;
}
