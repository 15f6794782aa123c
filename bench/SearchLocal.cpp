// The local searches over a store of 100,000 issues of the program's own model, each beside a
// plain SQLite LIKE scan of the same rows and columns, both in each iteration:
//
// searchFetchVsLike: the search's fetch (CONTAINS[cd] over epic name, summary, key and
//   assignee name) for a text of three letters or more. Goal: under 10 ms.
// typingToFirstResults: a text typed in the window's search, from the interactor's search to
//   the presenter's local answer (the previous search's flags cleared, the store's issues
//   fetched and marked). Goal: under 10 ms.
// smartbarKeyPrefixVsLike: the Smartbar's key prefix (BEGINSWITH[c], by id). Goal: under 5 ms.
//
// "fetch_ms" is the program's side, "like_ms" the scan's, "times_like" the one over the other.
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Modules/Search/SearchInteractor.h"
#include "Modules/Search/SearchLocalDataManager.h"
#include "Modules/SmartbarWindow/SmartbarWindowLocalDataManager.h"
#include "Persistence/ManagedObjectContext.h"
#include "Persistence/Predicate.h"
#include "Store/CoreDataStackController.h"
#include "common/LikeScan.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int issueCount = 100000;
constexpr int userCount = 1000;

QString s(const char *text) { return QString::fromUtf8(text); }

// 6,000 made-up words of four to six letters, some with accents: a whole word names a
// hundred or so of the 100,000 issues, three letters a few hundred, as on a real site.
QStringList vocabulary()
{
    const QString consonants = s("bcdfghjklmnprstvwz");
    const QString vowels = s("aeiouäéö");
    QRandomGenerator random(5);
    QStringList words;
    QSet<QString> seen;
    while (words.size() < 6000) {
        QString word;
        const int length = 4 + random.bounded(3);
        for (int i = 0; i < length; ++i)
            word += i % 2 == 0 ? consonants[random.bounded(int(consonants.size()))]
                               : vowels[random.bounded(int(vowels.size()))];
        if (!seen.contains(word)) {
            seen.insert(word);
            words.append(word);
        }
    }
    return words;
}

struct SearchStore
{
    QTemporaryDir dir;
    std::unique_ptr<CoreDataStackController> stack;
    sqlite3 *db = nullptr;

    SearchStore()
    {
        stack = std::make_unique<CoreDataStackController>(
            CoreDataStackController::Folders { dir.filePath(s("old")), dir.filePath(s("new")) }, zuvoModel());
        if (!stack->isLoaded())
            qFatal("cannot open the benchmark store");
        CoreDataStackController::setCurrent(stack.get());
        ManagedObjectContext *context = stack->mainManagedObjectContext();
        const QStringList words = vocabulary();
        QRandomGenerator random(11);
        const auto word = [&] { return words[random.bounded(int(words.size()))]; };
        QList<User *> users;
        for (int i = 0; i < userCount; ++i) {
            auto *user = User::insertNew(*context);
            user->setDisplayName(word() + s(" ") + word() + QString::number(i));
            user->setName(s("user") + QString::number(i));
            users.append(user);
        }
        QList<Epic *> epics;
        for (int i = 0; i < 200; ++i) {
            auto *epic = Epic::insertNew(*context);
            epic->setId(900000 + i);
            epic->setName(word() + s(" ") + word());
            epics.append(epic);
        }
        for (int i = 0; i < issueCount; ++i) {
            auto *issue = Issue::insertNew(*context);
            issue->setId(i + 1);
            issue->setKey(s("ZV-") + QString::number(i + 1));
            QStringList summary;
            for (int w = 0; w < 6; ++w)
                summary.append(word());
            issue->setSummary(summary.join(QLatin1Char(' ')));
            issue->setAssignee(users[i % userCount]);
            if (i % 3 == 0)
                issue->setEpic(epics[i % epics.size()]);
        }
        if (!context->save().ok())
            qFatal("cannot save the benchmark store");
        context->reset();
        const QString path = stack->storePath();
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            qFatal("cannot open the benchmark store with sqlite3");
    }
    ~SearchStore()
    {
        sqlite3_close(db);
        CoreDataStackController::setCurrent(nullptr);
    }
};

SearchStore &searchStore()
{
    static SearchStore store;
    return store;
}

const char *const likeSearch = "SELECT t.* FROM \"Issue\" t LEFT JOIN \"Epic\" e ON e.\"Z_PK\" = t.\"epic\" "
                               "LEFT JOIN \"User\" u ON u.\"Z_PK\" = t.\"assignee\" WHERE e.\"name\" LIKE ?1 "
                               "OR t.\"summary\" LIKE ?1 OR t.\"key\" LIKE ?1 OR u.\"displayName\" LIKE ?1";

// The texts: three letters, a whole word, a word with an accent typed without it in capitals.
const QStringList &texts()
{
    static const QStringList made = [] {
        const QStringList words = vocabulary();
        QString accented;
        for (const QString &word : words)
            if (word.contains(QChar(0xE4))) {
                accented = word.toUpper().replace(QChar(0xC4), QLatin1Char('A'));
                break;
            }
        return QStringList { words[1].left(3), words[0], accented };
    }();
    return made;
}

void searchFetchVsLike(benchmark::State &state)
{
    SearchStore &store = searchStore();
    ManagedObjectContext *context = store.stack->mainManagedObjectContext();
    const QString text = texts().at(state.range(0));
    state.SetLabel(text.toStdString());
    const Predicate search = Predicate::fromFormat(SearchLocalDataManager::textSearchFormat(), {text, text, text, text});
    sqlite3_stmt *like = LikeScan::prepare(store.db, likeSearch);
    qint64 fetchNs = 0, likeNs = 0;
    int rows = 0, likeRows = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        FetchRequest request = Issue::fetchRequest();
        request.setPredicate(search);
        const auto fetched = context->fetch<Issue>(request);
        if (!fetched.ok())
            qFatal("fetch failed: %s", qPrintable(fetched.error().message));
        rows = int(fetched.value().size());
        fetchNs += timer.nsecsElapsed();
        context->reset();

        timer.start();
        likeRows = LikeScan::stepAll(like, s("%") + text + s("%"));
        likeNs += timer.nsecsElapsed();
    }
    sqlite3_finalize(like);
    LikeScan::report(state, fetchNs, likeNs, rows, likeRows);
}

// Takes the local answer and stops.
class FirstResults final : public SearchInteractorOutputProtocol
{
public:
    void didReceive(const QList<Issue *> &issues, SearchResponseOrigin) override { count = int(issues.size()); }
    void didFail(const ZuvoDataKitError &, SearchResponseOrigin) override { }
    void issueDidDelete(Issue *) override { }
    void deleteDidFail(const ZuvoDataKitError &) override { }
    int count = -1;
};

void typingToFirstResults(benchmark::State &state)
{
    SearchStore &store = searchStore();
    ManagedObjectContext *context = store.stack->mainManagedObjectContext();
    auto interactor = std::make_shared<SearchInteractor>();
    auto presenter = std::make_shared<FirstResults>();
    interactor->setPresenter(presenter);
    interactor->setLocalDataManager(std::make_shared<SearchLocalDataManager>());
    sqlite3_stmt *like = LikeScan::prepare(store.db, likeSearch);
    qint64 fetchNs = 0, likeNs = 0;
    int rows = 0, likeRows = 0, typed = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        // One text after the other, as a user types a new search: each clears the last one's flags.
        const QString text = texts().at(typed++ % texts().size());
        timer.start();
        interactor->search(text);
        rows = presenter->count;
        fetchNs += timer.nsecsElapsed();

        timer.start();
        likeRows = LikeScan::stepAll(like, s("%") + text + s("%"));
        likeNs += timer.nsecsElapsed();

        state.PauseTiming();
        // The marks are saved on the next turn of the event loop, as in the program.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    sqlite3_finalize(like);
    LikeScan::report(state, fetchNs, likeNs, rows, likeRows);
    interactor.reset();
    QCoreApplication::processEvents();
    context->reset();
}

void smartbarKeyPrefixVsLike(benchmark::State &state)
{
    SearchStore &store = searchStore();
    ManagedObjectContext *context = store.stack->mainManagedObjectContext();
    const QString prefix = state.range(0) == 0 ? s("zv-1234") : s("ZV-99");
    state.SetLabel(prefix.toStdString());
    SmartbarWindowLocalDataManager manager;
    sqlite3_stmt *like
        = LikeScan::prepare(store.db, "SELECT t.* FROM \"Issue\" t WHERE t.\"key\" LIKE ?1 ORDER BY t.\"id\"");
    qint64 fetchNs = 0, likeNs = 0;
    int rows = 0, likeRows = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const auto found = manager.fetchIssues(prefix, *context);
        rows = found ? int(found->size()) : 0;
        fetchNs += timer.nsecsElapsed();
        context->reset();

        timer.start();
        likeRows = LikeScan::stepAll(like, prefix + s("%"));
        likeNs += timer.nsecsElapsed();
    }
    sqlite3_finalize(like);
    LikeScan::report(state, fetchNs, likeNs, rows, likeRows);
}

} // namespace

BENCHMARK(searchFetchVsLike)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(typingToFirstResults)->Unit(benchmark::kMillisecond);
BENCHMARK(smartbarKeyPrefixVsLike)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
