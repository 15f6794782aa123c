// How SQLite runs the search's fetches on a store of the program's model: through the
// indexes that find the few rows they want, never by reading every issue.
#include "Model/Issue.h"
#include "Model/ZuvoModel.h"
#include "Modules/Search/SearchPresenter.h"
#include "Persistence/PersistentContainer.h"
#include "Persistence/Predicate.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// The plan of the fetch as the object layer writes its statement: the predicate's SQL, then
// the request's order and the row id.
QString plan(sqlite3 *db, const FetchRequest &request)
{
    const auto where = request.predicate().toSql(Issue::entityDescription());
    EXPECT_TRUE(where.ok());
    QString text = u"EXPLAIN QUERY PLAN SELECT t0.\"Z_PK\" FROM \"Issue\" t0 WHERE "_s + where.value().sql + u" ORDER BY "_s;
    for (const SortDescriptor &sort : request.sortDescriptors())
        text += u"t0.\""_s + sort.keyPath + (sort.ascending ? u"\" ASC,"_s : u"\" DESC,"_s);
    text += u"t0.\"Z_PK\""_s;
    sqlite3_stmt *statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, text.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    QString details;
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        details += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3))) + u'\n';
    sqlite3_finalize(statement);
    return details;
}

} // namespace

TEST(SearchQueryPlan, TheSubtasksOfTheResultsAreFoundByTheirParentNotByReadingEveryIssue)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"store.sqlite"_s);
    PersistentContainer container(zuvoModel(), file);
    ASSERT_TRUE(container.load().ok());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    registerPredicateSqlFunctions(db);
    const QString subtasks = plan(db, SearchPresenter::subtaskRequest(SortDescriptor { u"lexoRank"_s, true }));
    EXPECT_TRUE(subtasks.contains(u"USING INDEX ZI_Issue_parent"_s)) << qPrintable(subtasks);
    EXPECT_FALSE(subtasks.contains(u"SCAN t0"_s)) << qPrintable(subtasks);
    sqlite3_close(db);
}
