#include "Model/IssueTransition.h"

#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"
#include "Model/Status.h"

using namespace IssueJson;

namespace {

// The keys read of a transition.
struct TransitionKeys
{
    JsonKey id { "id" }, isGlobal { "isGlobal" }, isConditional { "isConditional" }, hasScreen { "hasScreen" },
        isInitial { "isInitial" }, name { "name" }, to { "to" };
};
const TransitionKeys kTransition;

} // namespace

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
        auto id = numberOrDecimalId(kTransition.id.in(object));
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
    auto id = numberOrDecimalId(kTransition.id.in(dictionary));
    if (!id)
        return false;
    setId(*id);
    setGlobal(flagOrNumber(kTransition.isGlobal.in(dictionary)));
    setHasConditions(flagOrNumber(kTransition.isConditional.in(dictionary)));
    setHasScreen(flagOrNumber(kTransition.hasScreen.in(dictionary)));
    setInitial(flagOrNumber(kTransition.isInitial.in(dictionary)));
    setName(text(kTransition.name.in(dictionary)));
    Status *target = nullptr;
    if (auto to = JSONValue::object(kTransition.to.in(dictionary))) {
        auto status = Status::parseJSON(*to, context);
        if (!status)
            return status.error();
        target = status.value();
    }
    setToStatus(target);
    return true;
}
