#pragma once

#include <QByteArray>
#include "NetworkKit/URLSessionProtocol.h"

#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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

// Runs the events, woken by each rather than polling, until the condition holds; false when
// the time ran out. For the many short steps of a synchronisation.
bool runEventsUntil(const std::function<bool()> &condition, int milliseconds);

class ManagedObjectContext;

// For each entity whose ids are the site's own, how many of its objects share an id with
// another one.
QMap<QString, int> sharedIds(ManagedObjectContext &context);

// A session with one kind of answer broken: every answer to a request of the chosen path is
// replaced by a mutation of it; the others pass as the inner session gives them.
class BreakingSession final : public URLSessionProtocol
{
public:
    explicit BreakingSession(std::shared_ptr<URLSessionProtocol> inner) : m_inner(std::move(inner)) { }

    void breakAnswersTo(const QString &path, quint64 seed, int index);
    void heal() { breakAnswersTo(QString(), 0, 0); }
    // The paths asked for so far, in the order first asked; the mutations applied since the
    // last breakAnswersTo().
    QStringList paths() const;
    QStringList applied() const;

    std::shared_ptr<URLSessionDataTaskProtocol> dataTask(
        const URLRequest &request, URLSessionCompletionHandler completionHandler) override;
    std::shared_ptr<URLSessionDataTaskProtocol> uploadTask(const URLRequest &request,
        const std::optional<QByteArray> &body, URLSessionCompletionHandler completionHandler) override;

private:
    URLSessionCompletionHandler wrap(const URLRequest &request, URLSessionCompletionHandler handler);

    std::shared_ptr<URLSessionProtocol> m_inner;
    mutable QMutex m_mutex;
    QString m_path;
    quint64 m_seed = 0;
    int m_index = 0;
    QStringList m_paths;
    QStringList m_applied;
};
