/*
 * Checks what the interactor and its local data manager write to the store, with no presenter or
 * view involved. Each test creates, deletes or reorders quick filters through the interactor and
 * then compares names and orders by way of saved(), which also insists that nothing is left
 * unsaved. Since a delete is saved on a later turn, the event loop has to run between deleting and
 * calling saved().
 */
#include "../ModuleStoreTest.h"

#include "Conversion/Query.h"
#include "Model/QuickFilter.h"
#include "Model/User.h"
#include "Modules/QuickFiltersTitlebar/QuickFilterDefault.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarInteractor.h"
#include "Modules/QuickFiltersTitlebar/QuickFiltersTitlebarLocalDataManager.h"
#include "Persistence/FetchRequest.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

class QuickFiltersTitlebarStoreTest : public ModuleStoreTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ModuleStoreTest::SetUp());
        local = std::make_shared<QuickFiltersTitlebarLocalDataManager>();
        interactor.setLocalDataManager(local);
    }

    // The quick filters by order, once every change is saved.
    QList<std::pair<QString, qint64>> saved()
    {
        // Checked before the fetch, so a change that was made but never saved fails the test even
        // when the fetched values look right.
        EXPECT_FALSE(main().hasChanges());
        auto fetched = main().fetch<QuickFilter>(QuickFilter::fetchRequest());
        EXPECT_TRUE(fetched.ok());
        QList<std::pair<QString, qint64>> list;
        for (QuickFilter *filter : fetched.value())
            list.append({filter->name(), filter->order()});
        // Sorted here, so the expected lists do not depend on the order in which the fetch returns
        // the filters.
        std::sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
        return list;
    }

    std::shared_ptr<QuickFiltersTitlebarLocalDataManager> local;
    QuickFiltersTitlebarInteractor interactor;
};

TEST_F(QuickFiltersTitlebarStoreTest, AnEmptyStoreGetsTheTwoDefaultsOnceWithTheirExactQueries)
{
    interactor.createDefaultQuickFiltersIfNeeded();
    // The second call finds two quick filters in the store and adds nothing; otherwise there would
    // be four.
    interactor.createDefaultQuickFiltersIfNeeded();
    QList<QuickFilter *> filters = interactor.fetchQuickFilters();
    ASSERT_EQ(filters.size(), 2);
    std::sort(filters.begin(), filters.end(), [](auto *a, auto *b) { return a->order() < b->order(); });
    EXPECT_EQ(filters.at(0)->order(), 0);
    EXPECT_EQ(filters.at(0)->name(), u"Assigned to Me"_s);
    // The field name stands between two middle dots, U+00B7, inside the quotes. The stored text is
    // compared in full, so a changed dot or space fails.
    EXPECT_EQ(filters.at(0)->query(), u"\"\u00B7assignee\u00B7\" == \"Me\""_s);
    EXPECT_EQ(filters.at(1)->order(), 1);
    EXPECT_EQ(filters.at(1)->name(), u"Incomplete"_s);
    EXPECT_EQ(filters.at(1)->query(),
        u"\"\u00B7status\u00B7\" != \"Closed\" AND \"\u00B7status\u00B7\" != \"Done\" AND \"\u00B7status\u00B7\" != \"Resolved\""_s);
    // Capitals and no braces. QUuid::toString() by default gives small letters within braces, so
    // the stored form differs from it.
    const QRegularExpression uuid(u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    EXPECT_TRUE(uuid.match(filters.at(0)->uuid()).hasMatch()) << filters.at(0)->uuid().toStdString();
    EXPECT_NE(filters.at(0)->uuid(), filters.at(1)->uuid());
    EXPECT_EQ(saved().size(), 2);
}

// The defaults depend on what the store holds now, not on whether they were created before: one
// filter is enough to keep them away, and an empty store gets them again, numbered from 0.
TEST_F(QuickFiltersTitlebarStoreTest, OneStoredQuickFilterKeepsTheDefaultsAwayAndDeletingAllBringsThemBack)
{
    interactor.createQuickFilter(u"Mine"_s, Query(u"\"\u00B7reporter\u00B7\" == \"Me\""_s));
    interactor.createDefaultQuickFiltersIfNeeded();
    ASSERT_EQ(interactor.fetchQuickFilters().size(), 1);

    interactor.deleteQuickFilter(interactor.fetchQuickFilters().first());
    QCoreApplication::processEvents(); // the save after a delete comes on a later turn
    EXPECT_TRUE(saved().isEmpty());
    interactor.createDefaultQuickFiltersIfNeeded();
    EXPECT_EQ(saved(), (QList<std::pair<QString, qint64>>{{u"Assigned to Me"_s, 0}, {u"Incomplete"_s, 1}}));
}

TEST_F(QuickFiltersTitlebarStoreTest, NewQuickFiltersComeLastAndOrdersStayUniqueAfterDeletes)
{
    interactor.createDefaultQuickFiltersIfNeeded();
    QuickFilter *third = interactor.createQuickFilter(u"Third"_s, Query(u"\"\u00B7summary\u00B7\" CONTAINS \"x\""_s));
    ASSERT_TRUE(third);
    EXPECT_EQ(third->query(), u"\"\u00B7summary\u00B7\" CONTAINS \"x\""_s);
    EXPECT_EQ(third->order(), 2);

    // Delete the first: orders 1 and 2 are left; the next one must not repeat 2.
    QList<QuickFilter *> filters = interactor.fetchQuickFilters();
    interactor.deleteQuickFilter(*std::find_if(filters.begin(), filters.end(), [](auto *f) { return f->order() == 0; }));
    QCoreApplication::processEvents();
    QuickFilter *fourth = interactor.createQuickFilter(u"Fourth"_s, Query(u"\"\u00B7votes\u00B7\" > 2"_s));
    // The new order is the highest one left plus one: 1 and 2 remain, so it is 3. Counting the two
    // remaining filters would give 2, which Third already has.
    EXPECT_EQ(fourth->order(), 3);
    EXPECT_EQ(saved(), (QList<std::pair<QString, qint64>>{{u"Incomplete"_s, 1}, {u"Third"_s, 2}, {u"Fourth"_s, 3}}));
}

TEST_F(QuickFiltersTitlebarStoreTest, ReorderingStoresEachButtonsPositionAndSkipsUnknownUuids)
{
    QuickFilter *a = interactor.createQuickFilter(u"A"_s, Query(u"\"\u00B7votes\u00B7\" > 1"_s));
    QuickFilter *b = interactor.createQuickFilter(u"B"_s, Query(u"\"\u00B7votes\u00B7\" > 2"_s));
    // An item's order is its index in the list, and an unknown uuid still uses up its index: B
    // gets 0, the unknown one would be 1, and A gets 2. The gap is harmless to sorting.
    interactor.reorderQuickFilters({{b->uuid(), u"B"_s, QuickFilterState::selected},
        {u"00000000-0000-0000-0000-000000000000"_s, u"Gone"_s, QuickFilterState::unselected},
        {a->uuid(), u"A"_s, QuickFilterState::unselected}});
    EXPECT_EQ(saved(), (QList<std::pair<QString, qint64>>{{u"B"_s, 0}, {u"A"_s, 2}}));
}

TEST_F(QuickFiltersTitlebarStoreTest, UsersAreDistinctByUserNameElseAccountId)
{
    // Null arguments leave the field unset, so the users below cover a name with an account id, an
    // account id alone, and neither.
    auto user = [this](const QString &name, const QString &accountId, const QString &display) {
        User *u = User::insertNew(main());
        if (!name.isNull())
            u->setName(name);
        if (!accountId.isNull())
            u->setAccountId(accountId);
        u->setDisplayName(display);
        return u;
    };
    User *ann = user(u"ann"_s, u"1"_s, u"Ann"_s);
    // Same user name as the first but another account id: the name decides, so this one counts as
    // a duplicate.
    user(u"ann"_s, u"2"_s, u"Ann again"_s);
    User *cloud = user(QString(), u"5b10"_s, u"Bo"_s);
    user(QString(), u"5b10"_s, u"Bo twice"_s);
    User *nobody = user(QString(), QString(), u"Nobody"_s);
    // With neither name nor account id the two users count as the same one, and the first is kept.
    user(QString(), QString(), u"Nobody else"_s);
    ASSERT_TRUE(main().save().ok());
    const auto users = interactor.uniqueUsers();
    ASSERT_TRUE(users);
    EXPECT_EQ(*users, (QList<User *>{ann, cloud, nobody}));
}

TEST_F(QuickFiltersTitlebarStoreTest, WithoutALocalDataManagerNothingHappens)
{
    // Every call must come back with an empty or null answer. saved() looks into the fixture's own
    // store to show that nothing was written there either.
    QuickFiltersTitlebarInteractor bare;
    bare.createDefaultQuickFiltersIfNeeded();
    EXPECT_TRUE(bare.fetchQuickFilters().isEmpty());
    EXPECT_EQ(bare.createQuickFilter(u"A"_s, Query(u"x"_s)), nullptr);
    EXPECT_FALSE(bare.uniqueUsers());
    EXPECT_TRUE(saved().isEmpty());
}
