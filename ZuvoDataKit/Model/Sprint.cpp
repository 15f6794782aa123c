/*
 * Reads sprints from JSON objects and from the bracketed text by which an issue names its sprint,
 * and stores them by id. The array reader updates the sprints it finds and creates the rest; the
 * single-object reader returns a stored sprint unchanged; the text reader finds or creates one and
 * sets the name and state that are present. Each path that writes a state lowers its case first,
 * which the state query relies on.
 */
#include "Model/Sprint.h"

#include "Model/IssueJsonReading.h"
#include "Model/ModelFetch.h"
#include "Support/ZuvoLog.h"

#include <QRegularExpression>

using namespace IssueJson;

QString Sprint::rawValue(State state)
{
    switch (state) {
    case State::Closed:
        return QStringLiteral("closed");
    case State::Active:
        return QStringLiteral("active");
    case State::Future:
        return QStringLiteral("future");
    }
    // Reached just for a value outside the enum, since the switch covers each named state.
    return {};
}

std::optional<Sprint::State> Sprint::stateFromRawValue(const QString &rawValue)
{
    for (State s : {State::Closed, State::Active, State::Future}) {
        // Going through rawValue keeps the words in one place. The comparison is exact, so
        // "ACTIVE" gives nullopt until it is lowered.
        if (Sprint::rawValue(s) == rawValue)
            return s;
    }
    return std::nullopt;
}

Sprint *Sprint::create(qint64 id, ManagedObjectContext &context)
{
    return ModelFetch::insertWithId<Sprint>(id, context);
}

// The optional attributes: an absent or mistyped value resets to 0, empty or false.
static void setOptionalAttributes(Sprint *sprint, const QJsonObject &dictionary)
{
    sprint->setSequence(integer(dictionary.value(QLatin1String("sequence"))).value_or(0));
    sprint->setStartDate(text(dictionary.value(QLatin1String("startDate"))));
    sprint->setEndDate(text(dictionary.value(QLatin1String("endDate"))));
    sprint->setCompleteDate(text(dictionary.value(QLatin1String("completeDate"))));
    sprint->setCanUpdateSprint(flag(dictionary.value(QLatin1String("canUpdateSprint"))));
    sprint->setDaysRemaining(integer(dictionary.value(QLatin1String("daysRemaining"))).value_or(0));
}

ImportResult<Sprint *> Sprint::create(const QJsonObject &dictionary, ManagedObjectContext &context)
{
    auto id = integer(dictionary.value(QLatin1String("id")));
    QJsonValue name = dictionary.value(QLatin1String("name"));
    QJsonValue state = dictionary.value(QLatin1String("state"));
    // Checked before the insert, so a refused object leaves no sprint behind.
    if (!id || !name.isString() || !state.isString())
        return ImportError::parsing();
    Sprint *sprint = create(*id, context);
    sprint->setName(name.toString());
    sprint->setState(state.toString().toLower());
    setOptionalAttributes(sprint, dictionary);
    return sprint;
}

void Sprint::update(const QJsonObject &dictionary, ManagedObjectContext &)
{
    setName(text(dictionary.value(QLatin1String("name"))));
    QJsonValue state = dictionary.value(QLatin1String("state"));
    // A state that is missing or not text keeps the stored one, while the name above is written
    // whatever the object holds.
    if (state.isString())
        setState(state.toString().toLower());
    setOptionalAttributes(this, dictionary);
}

// First match of "<key>=[^,]*" with every "<key>=" removed from it.
static std::optional<QString> pairValue(const QString &text, const QRegularExpression &pattern, const QString &key)
{
    QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QString value = match.captured(0);
    // The match includes the key, so "name=Sprint 4" becomes "Sprint 4" here.
    value.remove(key);
    return value;
}

// Splits the text without touching the context. "Sprint@1a2b[id=12,state=ACTIVE,name=Sprint
// 4,goal=]" gives id 12, state "ACTIVE" and name "Sprint 4"; the state's case is left to the
// caller. The plain form "id=12,state=ACTIVE" has no bracket, so its id comes from the second
// pattern.
Sprint::TextForm Sprint::parseTextForm(const QString &text)
{
    static const QRegularExpression bracketId(QStringLiteral("\\[id=([^,\\]]*)"));
    static const QRegularExpression pairId(QStringLiteral("(?:^|,)id=([^,\\]]*)"));
    static const QRegularExpression name(QStringLiteral("name=[^,]*"));
    static const QRegularExpression state(QStringLiteral("state=[^,]*"));

    TextForm form;
    // The id is the pair that opens the bracketed list ("Sprint@1a2b[id=12,...") or, in a
    // text without it, a pair of its own. An "id=" inside a name or goal ("paid=3") or in
    // a longer key is not the sprint's id, and a closing bracket is not part of it.
    QRegularExpressionMatch match = bracketId.match(text);
    if (!match.hasMatch())
        match = pairId.match(text);
    // Without a match the id stays unset, and sprint() then returns nullptr.
    if (match.hasMatch())
        form.id = JSONValue::decimalInteger(match.captured(1));
    form.name = pairValue(text, name, QStringLiteral("name="));
    form.state = pairValue(text, state, QStringLiteral("state="));
    return form;
}

ImportResult<Sprint *> Sprint::sprint(const QString &from, ManagedObjectContext &context)
{
    // Every issue of a sprint names it with the same text.
    if (Sprint *known = IssueImportCache::readBefore<Sprint>(from, context))
        return known;
    TextForm form = parseTextForm(from);
    if (!form.id)
        return static_cast<Sprint *>(nullptr);
    auto found = findOrCreate(*form.id, context);
    if (!found)
        return found;
    Sprint *sprint = found.value();
    // A pair missing from the text leaves the stored value alone, so a short text does not erase
    // what a JSON reading stored.
    if (form.name)
        sprint->setName(*form.name);
    if (form.state)
        sprint->setState(form.state->toLower());
    // Noted after the sprint is filled, so the early return above hands back a finished sprint
    // when the same text comes again.
    IssueImportCache::noteRead(sprint, from);
    return sprint;
}

ImportResult<QList<Sprint *>> Sprint::parseJSON(const QJsonArray &sprintsArray, ManagedObjectContext &context)
{
    QList<Sprint *> result;
    for (const QJsonValue &element : sprintsArray) {
        // An element that is not an object converts to an empty one, so it has no id and is
        // skipped.
        QJsonObject dictionary = element.toObject();
        auto id = integer(dictionary.value(QLatin1String("id")));
        if (!id)
            continue;
        auto found = find(*id, context);
        // A failed fetch ends the whole read, and the sprints gathered so far are not returned; a
        // sprint that cannot be created is logged and passed over.
        if (!found)
            return found.error();
        if (Sprint *sprint = found.value()) {
            sprint->update(dictionary, context);
            result.append(sprint);
            continue;
        }
        auto created = create(dictionary, context);
        if (!created) {
            qCCritical(lcImport, "Unable to create Sprint %s", qUtf8Printable(created.error().description()));
            continue;
        }
        result.append(created.value());
    }
    return result;
}

ImportResult<Sprint *> Sprint::parseJSON(const QJsonObject &sprintDictionary, ManagedObjectContext &context)
{
    auto id = integer(sprintDictionary.value(QLatin1String("id")));
    if (!id)
        return static_cast<Sprint *>(nullptr);
    auto found = find(*id, context);
    // Leaves on a fetch error or on a stored sprint, which is not updated from the dictionary,
    // unlike in the array reader.
    if (!found || found.value())
        return found;
    auto created = create(sprintDictionary, context);
    if (!created) {
        qCCritical(lcImport, "Unable to create Sprint from dictionary:");
        // A refused object becomes nullptr, so an error from this method means that the lookup
        // failed.
        return static_cast<Sprint *>(nullptr);
    }
    return created;
}

ImportResult<QList<Sprint *>> Sprint::findAll(ManagedObjectContext &in)
{
    return ModelFetch::all<Sprint>(in);
}

ImportResult<QList<Sprint *>> Sprint::findAllActiveOrFuture(ManagedObjectContext &in)
{
    // Compares the stored text with the lower-case raw values, so any new code that sets a state
    // must lower it too, or "FUTURE" would be missed here.
    return ModelFetch::all<Sprint>(in, Predicate::fromFormat(QStringLiteral("state == %@ OR state == %@"),
                                                             {rawValue(State::Active), rawValue(State::Future)}));
}

ImportResult<Sprint *> Sprint::find(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::byId<Sprint>(id, in);
}

ImportResult<Sprint *> Sprint::findOrCreate(qint64 id, ManagedObjectContext &in)
{
    return ModelFetch::findOrCreateById<Sprint>(id, in);
}
