#include "Model/IssueTransition.h"

#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"
#include "Model/Status.h"

using namespace IssueJson;

IssueTransition *IssueTransition::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<IssueTransition>(id, context);
}

ImportResult<QList<IssueTransition *>> IssueTransition::parseTransitionsForIssue(
    const QJsonArray &transitionsArray, Issue *issue, ManagedObjectContext &context,
    QHash<qint64, IssueTransition *> *reusable)
{
    QList<IssueTransition *> result;
    for (const QJsonValue &value : transitionsArray) {
        QJsonObject object = value.toObject();
        auto id = numberOrDecimalId(object.value(QLatin1String("id")));
        if (!id)
            continue;
        IssueTransition *transition = reusable ? reusable->take(*id) : nullptr;
        if (!transition)
            transition = create(*id, context);
        auto parsed = transition->parse(object, issue, context);
        if (!parsed)
            return parsed.error();
        result.append(transition);
    }
    return result;
}

ImportResult<bool> IssueTransition::parse(const QJsonObject &dictionary, Issue *, ManagedObjectContext &context)
{
    auto id = numberOrDecimalId(dictionary.value(QLatin1String("id")));
    if (!id)
        return false;
    setId(*id);
    setGlobal(flagOrNumber(dictionary.value(QLatin1String("isGlobal"))));
    setHasConditions(flagOrNumber(dictionary.value(QLatin1String("isConditional"))));
    setHasScreen(flagOrNumber(dictionary.value(QLatin1String("hasScreen"))));
    setInitial(flagOrNumber(dictionary.value(QLatin1String("isInitial"))));
    setName(text(dictionary.value(QLatin1String("name"))));
    Status *target = nullptr;
    if (auto to = objectAt(dictionary, {QLatin1String("to")})) {
        auto status = Status::parseJSON(*to, context);
        if (!status)
            return status.error();
        target = status.value();
    }
    setToStatus(target);
    return true;
}
