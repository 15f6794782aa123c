// Every index of the issue table and of the transitions' table serves a query the program
// runs: each is named beside the program's code that runs such a query, which the test runs
// against a store and whose plan (EXPLAIN QUERY PLAN) must use the index. An index no query
// uses slows every save of an issue for nothing; one added without a query here fails the test.
#include "IssueCollections/IssueOutlineFilters.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueList.h"
#include "Model/IssueTransition.h"
#include "Model/Project.h"
#include "Model/Sprint.h"
#include "Model/Status.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Modules/MainView/MainViewLocalDataManager.h"
#include "Modules/Search/SearchLocalDataManager.h"
#include "Modules/Sidebar/IssueListDefault.h"
#include "Modules/SmartbarWindow/SmartbarWindowLocalDataManager.h"
#include "Persistence/ManagedObjectContext.h"
#include "Store/CoreDataStackController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

namespace {

class IssueIndexes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        open();
        fillStore();
    }

    // The store opened (again): the controller drops the placeholder people as it opens.
    void open()
    {
        CoreDataStackController::setCurrent(nullptr);
        m_stack.reset();
        m_stack = std::make_unique<CoreDataStackController>(
            CoreDataStackController::Folders{m_dir.filePath(QStringLiteral("old")), m_dir.filePath(QStringLiteral("new"))},
            zuvoModel());
        ASSERT_TRUE(m_stack->isLoaded());
        CoreDataStackController::setCurrent(m_stack.get());
    }

    void TearDown() override
    {
        CoreDataStackController::setCurrent(nullptr);
        m_stack.reset();
    }

    ManagedObjectContext &context() { return *m_stack->mainManagedObjectContext(); }
    sqlite3 *db() { return context().databaseHandle(); }

    // A project with an epic, a sprint, a parent issue and its subtask, their people, one
    // placeholder person, and an issue list of each kind the queries below read.
    void fillStore()
    {
        auto *ann = User::insertNew(context());
        ann->setAccountId(QStringLiteral("ann"));
        ann->setDisplayName(QStringLiteral("Ann"));
        auto *placeholder = User::insertNew(context());
        placeholder->setAccountId(QStringLiteral("-1"));
        auto *project = Project::create(1, context());
        auto *epic = Epic::create(QStringLiteral("SAM-9"), context());
        epic->setName(QStringLiteral("Payments"));
        auto *sprint = Sprint::create(5, context());
        auto *parent = Issue::create(101, context());
        parent->setKey(QStringLiteral("SAM-1"));
        auto *subtask = Issue::create(102, context());
        subtask->setKey(QStringLiteral("SAM-2"));
        for (Issue *issue : {parent, subtask}) {
            issue->setProject(project);
            issue->setEpic(epic);
            issue->setSprint(sprint);
            issue->setAssignee(ann);
            issue->setReporter(placeholder);
            issue->setCreator(placeholder);
        }
        subtask->setParent(parent);
        auto *transition = IssueTransition::create(11, context());
        transition->setIssue(parent);
        transition->setToStatus(Status::create(3, context()));
        IssueTransition::create(12, context()); // of no issue
        for (const QString &query :
             {IssueListDefault::query(IssueListDefault::assignedToMe), IssueListDefault::query(IssueListDefault::reportedByMe),
              QStringLiteral("\"·status·\" == \"Done\"")}) {
            IssueList::insertNew(context())->setQuery(query);
            m_listQueries.append(query);
        }
        ASSERT_TRUE(context().save().ok());
    }

    template <class T>
    T *first()
    {
        FetchRequest request = T::fetchRequest();
        const auto found = context().fetch<T>(request);
        return found.ok() && !found.value().isEmpty() ? found.value().first() : nullptr;
    }

    // The texts of the statements the context's connection runs while the work runs, each
    // once, from a context that holds no object yet (so that what it reads comes from the
    // store).
    QStringList statementsOf(const std::function<void()> &work)
    {
        QStringList run;
        auto trace = [](unsigned, void *into, void *statement, void *) {
            const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
            auto *list = static_cast<QStringList *>(into);
            const QString text = QString::fromUtf8(sql ? sql : "");
            if (!text.startsWith(QLatin1String("--")) && !list->contains(text))
                list->append(text);
            return 0;
        };
        sqlite3_trace_v2(db(), SQLITE_TRACE_STMT, trace, &run);
        work();
        sqlite3_trace_v2(db(), 0, nullptr, nullptr);
        return run;
    }

    // The plan of each statement, its steps joined; a statement SQLite cannot explain
    // (none of the store's should be) reads as its error.
    QStringList plansOf(const QStringList &statements)
    {
        QStringList plans;
        for (const QString &sql : statements) {
            const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(db(), text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK) {
                plans.append(QStringLiteral("cannot explain: ") + QString::fromUtf8(sqlite3_errmsg(db())));
                sqlite3_finalize(s);
                continue;
            }
            QStringList steps;
            while (sqlite3_step(s) == SQLITE_ROW)
                steps.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 3))));
            sqlite3_finalize(s);
            plans.append(steps.join(QLatin1String(" | ")) + QLatin1String("    <- ") + sql);
        }
        return plans;
    }

    QStringList issueTableIndexes() { return tableIndexes("Issue"); }

    QStringList tableIndexes(const char *table)
    {
        QStringList names;
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db(), "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?", -1, &s, nullptr);
        sqlite3_bind_text(s, 1, table, -1, SQLITE_STATIC);
        while (s && sqlite3_step(s) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))));
        sqlite3_finalize(s);
        names.sort();
        return names;
    }

    QStringList m_listQueries;
    QTemporaryDir m_dir;
    std::unique_ptr<CoreDataStackController> m_stack;
};

TEST_F(IssueIndexes, EachIsUsedByAQueryTheProgramRuns)
{
    // Whether the list of the query shows no issue to Ann, as the main view asks.
    auto hasNoIssues = [this](int list) {
        FetchRequest lists = IssueList::fetchRequest();
        lists.setPredicate(Predicate::fromFormat(QStringLiteral("query == %@"), {m_listQueries.at(list)}));
        const auto found = context().fetch<IssueList>(lists);
        ASSERT_TRUE(found.ok() && found.value().size() == 1);
        FetchRequest users = User::fetchRequest();
        users.setPredicate(Predicate::fromFormat(QStringLiteral("accountId == %@"), {QStringLiteral("ann")}));
        const auto ann = context().fetch<User>(users);
        ASSERT_TRUE(ann.ok() && ann.value().size() == 1);
        MainViewLocalDataManager().hasNoIssues(found.value().first(), ann.value().first(), context());
    };
    const struct
    {
        const char *index;
        const char *query; // what the program asks that uses it
        std::function<void()> run;
        bool reopens = false; // run on the store opened again
    } cases[] = {
        {"ZI_Issue_id", "a page of the board's issues, by id",
         [this] { ASSERT_TRUE(Issue::find(QList<qint64>{101, 102}, context()).ok()); }},
        {"ZI_Issue_key", "an issue by its key",
         [this] { ASSERT_TRUE(Issue::find(QStringLiteral("SAM-1"), context(), false).ok()); }},
        {"ZI_Issue_Z_FOLDED_key", "the smartbar's issues whose key begins with what was typed",
         [this] { SmartbarWindowLocalDataManager().fetchIssues(QStringLiteral("sam"), context()); }},
        {"ZI_Issue_isLocalSearchResult", "the flags of the previous search taken off",
         [] { SearchLocalDataManager().clearPreviousSearch(); }},
        {"ZI_Issue_isRemoteSearchResult", "the flags of the previous search taken off",
         [] { SearchLocalDataManager().clearPreviousSearch(); }},
        {"ZI_Issue_parent", "an issue's subtasks",
         [this] {
             auto parent = Issue::find(101, context());
             ASSERT_TRUE(parent.ok() && parent.value());
             EXPECT_EQ(parent.value()->subtasks().size(), 1);
         }},
        {"ZI_Issue_epic", "the local search, by the epic's name",
         [] { SearchLocalDataManager().search(QStringLiteral("payments")); }},
        {"ZI_Issue_project", "a project's issues", [this] { ASSERT_TRUE(first<Project>()->allIssueIds(context()).ok()); }},
        {"ZI_Issue_sprint", "an outline of issues narrowed to sprints",
         [this] {
             IssueOutlineFilters filters;
             filters.sprints = QList<Sprint *>{first<Sprint>()};
             FetchRequest request = Issue::fetchRequest();
             request.setPredicate(filters.predicate());
             ASSERT_TRUE(context().fetch<Issue>(request).ok());
         }},
        {"ZI_Issue_assignee", "the count of the list of issues assigned to the user", [hasNoIssues] { hasNoIssues(0); }},
        {"ZI_Issue_reporter", "the count of the list of issues the user reported", [hasNoIssues] { hasNoIssues(1); }},
        {"ZI_Issue_status", "the count of a list of issues by status", [hasNoIssues] { hasNoIssues(2); }},
        {"ZI_IssueTransition_issue", "an issue's transitions",
         [this] {
             auto parent = Issue::find(101, context());
             ASSERT_TRUE(parent.ok() && parent.value());
             EXPECT_EQ(parent.value()->transitions().size(), 1);
         }},
        {"ZI_IssueTransition_issue", "the transitions of no issue, deleted as a board is reset",
         [this] { EXPECT_EQ(MainViewLocalDataManager::orphanTransitions(context()).size(), 1); }},
        // Last: the placeholder person goes.
        {"ZI_Issue_creator", "the placeholder people deleted as the store opens, and their issues' links to them",
         [this] {
             QDeadlineTimer deadline(5000);
             while (context().hasChanges() && !deadline.hasExpired())
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
             EXPECT_FALSE(context().hasChanges());
         },
         true},
    };

    QStringList named;
    for (const auto &c : cases) {
        named.append(QLatin1String(c.index));
        if (c.reopens)
            open();
        else
            context().reset();
        const QStringList plans = plansOf(statementsOf(c.run));
        const QRegularExpression uses(QStringLiteral("\\bINDEX %1\\b").arg(QLatin1String(c.index)));
        EXPECT_TRUE(plans.filter(uses).size() > 0)
            << c.index << " is not used by " << c.query << "; the plans:\n"
            << qPrintable(plans.join(QLatin1Char('\n')));
    }
    named.sort();
    named.removeDuplicates();
    // Every index of the tables is named above, and none that they lack.
    QStringList indexes = issueTableIndexes() + tableIndexes("IssueTransition");
    indexes.sort();
    EXPECT_EQ(indexes, named);
}

// A store that an earlier version made with an index on a column no query looks rows up by
// (an attribute's or a to-one's) loses it when it opens; its rows stay.
TEST_F(IssueIndexes, AnEarlierStoresIndexOfAColumnNoQueryReadsGoesWhenItOpens)
{
    const struct
    {
        const char *table, *column;
    } cases[] = {{"Issue", "priority"}, {"IssueTransition", "id"}, {"IssueTransition", "toStatus"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(QLatin1String(c.table), QLatin1String(c.column)).toStdString());
        const QString index = QStringLiteral("ZI_%1_%2").arg(QLatin1String(c.table), QLatin1String(c.column));
        const QStringList now = tableIndexes(c.table);
        ASSERT_FALSE(now.contains(index));
        const QByteArray create = QStringLiteral("CREATE INDEX \"%1\" ON \"%2\"(\"%3\")")
                                      .arg(index, QLatin1String(c.table), QLatin1String(c.column))
                                      .toUtf8();
        ASSERT_EQ(sqlite3_exec(db(), create.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        ASSERT_TRUE(tableIndexes(c.table).contains(index));
        open();
        EXPECT_EQ(tableIndexes(c.table), now);
    }
    const auto issues = Issue::find(QList<qint64>{101, 102}, context());
    ASSERT_TRUE(issues.ok());
    EXPECT_EQ(issues.value().size(), 2);
    auto parent = Issue::find(101, context());
    ASSERT_TRUE(parent.ok() && parent.value());
    EXPECT_EQ(parent.value()->transitions().size(), 1);
}

} // namespace
