// Faults: objects known by their row only. A fetch may return them, a change of a set
// makes them, and changing their relationships does not read their values.
#include "StoreFixture.h"

namespace {

class Faults : public StoreFixture
{
protected:
    // Two stored tickets (T1 level 3, T2 level 5) and a tag, read anew.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StoreFixture::SetUp());
        for (const auto &[key, level] : {std::pair{"T1", 3}, std::pair{"T2", 5}}) {
            auto *t = Ticket::insertNew(view());
            t->setKey(QString::fromLatin1(key));
            t->setLevel(level);
        }
        Tag::insertNew(view())->setName(QStringLiteral("red"));
        save(view());
        open();
    }

    QList<Ticket *> fetchTickets(const QString &format, const QVariantList &arguments, bool faults)
    {
        FetchRequest request(Ticket::entityName());
        request.setPredicate(Predicate::fromFormat(format, arguments));
        request.setSortDescriptors({{QStringLiteral("key")}});
        request.setReturnsObjectsAsFaults(faults);
        auto fetched = view().fetch<Ticket>(request);
        EXPECT_TRUE(fetched.ok());
        return fetched.ok() ? fetched.value() : QList<Ticket *>();
    }
};

TEST_F(Faults, AFetchOfFaultsReadsRowIdsAndEachObjectItsValuesOnFirstUse)
{
    QList<Ticket *> tickets;
    const QStringList fetch
        = statementsDuring(view(), [&] { tickets = fetchTickets(QStringLiteral("level > 1"), {}, true); });
    ASSERT_EQ(tickets.size(), 2);
    ASSERT_EQ(fetch.size(), 1);
    EXPECT_TRUE(fetch.first().startsWith(QStringLiteral("SELECT t0.\"Z_PK\" FROM"))) << qPrintable(fetch.first());
    EXPECT_TRUE(tickets[0]->isFault());
    QStringList keys;
    for (const Ticket *t : tickets)
        keys.append(t->key());
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("T1"), QStringLiteral("T2")}));
    EXPECT_FALSE(tickets[0]->isFault());
}

TEST_F(Faults, ARelationshipChangedOnAFaultKeepsItAFaultAndSurvivesItsValuesBeingRead)
{
    Ticket *t1 = fetchTickets(QStringLiteral("key == 'T1'"), {}, true).value(0);
    Tag *red = all<Tag>(view()).value(0);
    ASSERT_TRUE(t1 && red);
    red->addToTickets(t1);
    EXPECT_TRUE(t1->isFault()) << "no value of the ticket was needed";
    EXPECT_TRUE(t1->hasChanges());
    EXPECT_EQ(t1->key(), QStringLiteral("T1"));
    EXPECT_EQ(t1->tags(), QSet<Tag *>{red});
    save(view());
    open();
    Ticket *reread = fetchTickets(QStringLiteral("key == 'T1'"), {}, false).value(0);
    ASSERT_TRUE(reread);
    ASSERT_EQ(reread->tags().size(), 1);
    EXPECT_EQ((*reread->tags().begin())->name(), QStringLiteral("red"));
}

// A fetch judges a changed object on its unsaved values where the predicate can see its
// changes, and by its row where it cannot (without reading the object's values).
TEST_F(Faults, ChangedObjectsAreJudgedByWhatThePredicateCanSee)
{
    QList<Ticket *> both = fetchTickets(QStringLiteral("level > 0"), {}, true);
    ASSERT_EQ(both.size(), 2);
    Ticket *t1 = both[0], *t2 = both[1]; // by key
    Tag *red = all<Tag>(view()).value(0);
    ASSERT_TRUE(red);
    red->addToTickets(t1); // a relationship only: t1 stays a fault
    t2->setLevel(3);       // an attribute
    ASSERT_TRUE(t1->isFault());

    struct Case
    {
        const char *predicate;
        QStringList keys;
    };
    const Case cases[] = {
        {"level == 3", {QStringLiteral("T1"), QStringLiteral("T2")}},
        {"level == 5", {}},
        {"ANY tags.name == 'red'", {QStringLiteral("T1")}},
        {"tags.@count == 0", {QStringLiteral("T2")}},
    };
    for (const Case &c : cases) {
        for (const bool faults : {true, false}) {
            SCOPED_TRACE(std::string(c.predicate) + (faults ? " as faults" : ""));
            QStringList keys;
            for (const Ticket *t : fetchTickets(QString::fromLatin1(c.predicate), {}, faults))
                keys.append(t->key());
            keys.sort();
            EXPECT_EQ(keys, c.keys);
        }
    }
}

// Changing a set reads who is in it, not their values.
TEST_F(Faults, ChangingASetReadsItsMembersRowIdsOnly)
{
    Tag *red = all<Tag>(view()).value(0);
    ASSERT_TRUE(red);
    const QList<Ticket *> tickets = all<Ticket>(view());
    red->setTickets(QSet<Ticket *>(tickets.cbegin(), tickets.cend()));
    save(view());
    open();
    red = all<Tag>(view()).value(0);
    ASSERT_TRUE(red);
    const QStringList statements = statementsDuring(view(), [&] { red->setTickets({}); });
    for (const QString &statement : statements)
        EXPECT_FALSE(statement.contains(QStringLiteral("\"summary\""))) << "read values: " << qPrintable(statement);
    save(view());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), 0);
}

} // namespace
