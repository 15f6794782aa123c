#pragma once

#include "Model/ImportError.h"
#include "Model/SprintBase.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

// A sprint of the agile API. Readers never link sprints to boards or issues; the
// callers do.
class Sprint : public SprintBase
{
public:
    using SprintBase::SprintBase;

    // The states a sprint's `state` attribute holds after import.
    enum class State { Closed, Active, Future };
    static QString rawValue(State state);
    static std::optional<State> stateFromRawValue(const QString &rawValue);

    // A new sprint with only its id set.
    static Sprint *create(qint64 id, ManagedObjectContext &context);
    // A new sprint from a sprint object; "id" (a number), "name" and "state" are
    // required. A parsing error inserts nothing.
    static ImportResult<Sprint *> create(const QJsonObject &dictionary, ManagedObjectContext &context);
    // Refreshes every attribute but the id; an absent "state" keeps the stored one.
    void update(const QJsonObject &dictionary, ManagedObjectContext &context);

    // The sprint a text of the sprint field names, "...Sprint@1a2b[id=12,rapidViewId=3,
    // state=ACTIVE,name=...]": found or made by its id, then given the text's name and
    // state. nullptr when the text names no usable id.
    static ImportResult<Sprint *> sprint(const QString &from, ManagedObjectContext &context);

    // A page of a board's sprints, in input order: stored sprints updated, new ones made.
    static ImportResult<QList<Sprint *>> parseJSON(const QJsonArray &sprintsArray, ManagedObjectContext &context);
    // The answer of a create request: the stored sprint unchanged, or a new one.
    static ImportResult<Sprint *> parseJSON(const QJsonObject &sprintDictionary, ManagedObjectContext &context);

    static ImportResult<QList<Sprint *>> findAll(ManagedObjectContext &in);
    static ImportResult<QList<Sprint *>> findAllActiveOrFuture(ManagedObjectContext &in);
    static ImportResult<Sprint *> find(qint64 id, ManagedObjectContext &in);
    static ImportResult<Sprint *> findOrCreate(qint64 id, ManagedObjectContext &in);

    // The pairs of the text form that a sprint is read from.
    struct TextForm
    {
        std::optional<qint64> id;
        std::optional<QString> name;
        std::optional<QString> state;
    };
    static TextForm parseTextForm(const QString &text);
};
