#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// Broken forms of a recorded JSON answer, as a faulty site or proxy might send them: a
// value anywhere in the answer replaced by one of another type or an extreme one (null, a
// text, a number that is no id, huge or negative numbers, an empty or deeply nested
// container, a very long text), a member removed, an array element doubled (duplicate
// ids), or the body cut short. The same seed and index always give the same mutation.
struct AnswerMutation
{
    QString description; // e.g. "fields.status.id := \"12x\""
    QByteArray body;
};

// The index-th mutation of body for seed; none when the body offers nothing to mutate.
std::optional<AnswerMutation> mutateAnswer(const QByteArray &body, quint64 seed, int index);

// The seed and the number of mutations per answer of a run: fixed, unless a longer local
// run asks for others through ZUVO_BROKEN_ANSWERS_SEED and ZUVO_BROKEN_ANSWERS_PER_PATH
// (ZUVO_BROKEN_ANSWERS_VERBOSE logs each mutation).
quint64 brokenAnswersSeed();
int brokenAnswersPerPath(int usual);
bool brokenAnswersVerbose();

class ManagedObjectContext;

// For each entity whose ids are the site's own, how many of its objects share an id with
// another one.
QMap<QString, int> sharedIds(ManagedObjectContext &context);
