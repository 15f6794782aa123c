/*
 * Turns the transitions offered on an issue into objects and, while an import cache is active,
 * keeps the values read, so that another issue of the same status with an identical array takes
 * them over. A target status or its category can change between two issues, so both are stamped
 * when read and compared before reuse. Only values are shared this way: the transition objects
 * come from the caller's reusable list or are created.
 */
#include "Model/IssueTransition.h"

#include "Model/Issue.h"
#include "Model/IssueImportCache.h"
#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"
#include "Model/Status.h"
#include "Model/StatusCategory.h"

using namespace IssueJson;

namespace {

using Offered = IssueImportCache::OfferedTransition;

// The target read from the element's "to" (none when it is not an object), with its
// change stamps and its category's as they are now.
ImportResult<bool> readTarget(const QJsonObject &element, Offered &offered, ManagedObjectContext &context)
{
    Status *target = nullptr;
    if (auto to = objectAt(element, {QLatin1String("to")})) {
        auto status = Status::parseJSON(*to, context);
        if (!status)
            return status.error();
        target = status.value();
    }
    offered.target = target;
    // The stamps are taken after the status has been parsed. Taken earlier, a change made by that
    // parsing would make the target look outdated at the next check.
    offered.targetStamp = target ? target->changeStamp() : 0;
    const StatusCategory *category = target ? target->category() : nullptr;
    offered.category = category;
    offered.categoryStamp = category ? category->changeStamp() : 0;
    return true;
}

// Whether reading the target again would change nothing: neither it nor its category
// changed since (a status read without a target reads none again).
bool targetUnchanged(const Offered &offered)
{
    const Status *target = offered.target;
    if (!target)
        return true;
    // With stamp 5 noted and 6 found now, something has written to the status since, and the
    // target must be read again.
    if (target->isDeleted() || target->changeStamp() != offered.targetStamp)
        return false;
    const ManagedObject *category = offered.category;
    return !category || (!category->isDeleted() && category->changeStamp() == offered.categoryStamp);
}

// The element's own values; its id is read by the caller.
void readOwnValues(const QJsonObject &element, Offered &offered)
{
    offered.isGlobal = flagOrNumber(element.value(QLatin1String("isGlobal")));
    offered.hasConditions = flagOrNumber(element.value(QLatin1String("isConditional")));
    offered.hasScreen = flagOrNumber(element.value(QLatin1String("hasScreen")));
    offered.isInitial = flagOrNumber(element.value(QLatin1String("isInitial")));
    offered.name = text(element.value(QLatin1String("name")));
}

// Serves fresh and kept readings alike. Empty texts and a null target are written too, so a reused
// transition does not hold on to its earlier name or target.
void apply(IssueTransition *transition, const Offered &offered)
{
    transition->setId(offered.id);
    transition->setGlobal(offered.isGlobal);
    transition->setHasConditions(offered.hasConditions);
    transition->setHasScreen(offered.hasScreen);
    transition->setInitial(offered.isInitial);
    transition->setName(offered.name);
    transition->setToStatus(offered.target);
}

} // namespace

IssueTransition *IssueTransition::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<IssueTransition>(id, context);
}

ImportResult<QList<IssueTransition *>> IssueTransition::parseTransitionsForIssue(
    const QJsonArray &transitionsArray, Issue *issue, ManagedObjectContext &context,
    QList<IssueTransition *> *reusable)
{
    // An issue is offered a few transitions: the reusable ones are searched in turn.
    auto transitionOf = [&](qint64 id) {
        if (reusable) {
            // The first match is taken out of the list, so one object is not handed out twice.
            // With 11 and 21 reusable and the ids 11, 11 offered, the first gets the stored
            // object, the second a new one, and 21 stays in the list for the caller.
            for (qsizetype i = 0; i < reusable->size(); ++i) {
                if (IssueTransition *transition = reusable->at(i); transition->id() == id) {
                    reusable->removeAt(i);
                    return transition;
                }
            }
        }
        return create(id, context);
    };
    QList<IssueTransition *> result;
    IssueImportCache *cache = IssueImportCache::active(context);
    // The key is null without an issue or when the issue has no status; such calls share one
    // entry.
    const ManagedObject *step = issue ? static_cast<const ManagedObject *>(issue->status()) : nullptr;
    if (cache) {
        auto known = cache->transitionReadings().find(step);
        // The status alone does not decide, as two issues of one status may be offered different
        // transitions: the whole array has to be identical.
        if (known != cache->transitionReadings().end() && JSONValue::identical(known->array, transitionsArray)) {
            for (Offered &offered : known->transitions) {
                IssueTransition *transition = transitionOf(offered.id);
                if (!targetUnchanged(offered)) {
                    // The entry is a reference into the cache, so the new target and stamps also
                    // serve the issues that follow.
                    auto read = readTarget(transitionsArray.at(offered.index).toObject(), offered, context);
                    if (!read)
                        return read.error();
                }
                apply(transition, offered);
                result.append(transition);
            }
            return result;
        }
    }
    QList<Offered> read;
    for (qsizetype index = 0; index < transitionsArray.size(); ++index) {
        // An element that is not an object becomes an empty one here, has no id and is skipped
        // below.
        const QJsonObject element = transitionsArray.at(index).toObject();
        auto id = numberOrDecimalId(element.value(QLatin1String("id")));
        if (!id)
            continue;
        IssueTransition *transition = transitionOf(*id);
        Offered offered;
        // The position counts skipped elements too: if element 0 has no id, the first transition
        // kept has index 1, and a later reading of its target finds the right element.
        offered.index = index;
        offered.id = *id;
        readOwnValues(element, offered);
        auto target = readTarget(element, offered, context);
        if (!target)
            return target.error();
        apply(transition, offered);
        result.append(transition);
        read.append(std::move(offered));
    }
    // Reached only when the whole array was read, so an error leaves no partial reading behind.
    if (cache)
        cache->transitionReadings().insert(step, { transitionsArray, std::move(read) });
    return result;
}
