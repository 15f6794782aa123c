// A load of new rows with the indexes of the relationships put off: fetches answer as
// before meanwhile, and the store has every index again afterwards, whether they are built
// again or the store is loaded anew.
#include "StoreFixture.h"
#include "StoreIndexes.h"

namespace {

class DeferredIndexes : public StoreFixture
{
protected:
    QStringList indexes() { return storeIndexNames(path()); }

    // count tickets from the id given on, owned by the person and tagged, each even one
    // under the ticket before it; saved.
    void addTickets(ManagedObjectContext &context, int from, int count, Person *owner, Tag *tag)
    {
        Ticket *previous = nullptr;
        for (int i = from; i < from + count; ++i) {
            auto *t = Ticket::insertNew(context);
            t->setId(i);
            t->setKey(QStringLiteral("T-%1").arg(i));
            t->setOwner(owner);
            t->addToTags(tag);
            if (i % 2 == 0)
                t->setParent(previous);
            previous = t;
        }
        save(context);
    }

    const RelationshipDescription *ticketParent()
    {
        return shopModel().entity(Ticket::entityName())->relationship(QStringLiteral("parent"));
    }
};

TEST_F(DeferredIndexes, FetchesAnswerAlikeMeanwhileAndEveryIndexComesBack)
{
    const QStringList every = indexes();
    ASSERT_TRUE(every.contains(QStringLiteral("ZI_Ticket_owner")));
    auto *ann = Person::insertNew(view());
    ann->setAccountId(QStringLiteral("ann"));
    auto *bob = Person::insertNew(view());
    bob->setAccountId(QStringLiteral("bob"));
    auto *red = Tag::insertNew(view());
    red->setName(QStringLiteral("red"));
    addTickets(view(), 1, 10, ann, red);

    ASSERT_TRUE(view().deferRelationshipIndexes({ticketParent()}).ok());
    EXPECT_TRUE(view().defersIndexes());
    const QStringList during = indexes();
    for (const char *gone : {"ZI_Ticket_owner", "ZI_Ticket_team", "ZI_TicketLink_source", "ZI_Z_Tag_tickets_dst"})
        EXPECT_FALSE(during.contains(QLatin1String(gone))) << gone;
    // The kept relationship's, and every attribute's.
    for (const char *kept : {"ZI_Ticket_parent", "ZI_Ticket_id", "ZI_Ticket_key", "ZI_Ticket_Z_FOLDED_key",
                             "ZI_Person_accountId", "ZI_Tag_name"})
        EXPECT_TRUE(during.contains(QLatin1String(kept))) << kept;

    addTickets(view(), 11, 10, bob, red);
    auto count = [this](const QString &format, const QVariantList &arguments) {
        FetchRequest request(Ticket::entityName());
        request.setPredicate(Predicate::fromFormat(format, arguments));
        return view().count(request).valueOr(-1);
    };
    EXPECT_EQ(count(QStringLiteral("owner == %@"), {QVariant::fromValue<ManagedObject *>(bob)}), 10);
    EXPECT_EQ(count(QStringLiteral("ANY tags.name == %@"), {QStringLiteral("red")}), 20);
    EXPECT_EQ(count(QStringLiteral("parent != nil"), {}), 10);
    view().reset();
    auto people = all<Person>(view(), {SortDescriptor{QStringLiteral("accountId"), true}});
    ASSERT_EQ(people.size(), 2);
    EXPECT_EQ(people[0]->ticketsCount(), 10);
    EXPECT_EQ(people[1]->ticketsCount(), 10);

    ASSERT_TRUE(view().buildDeferredIndexes().ok());
    EXPECT_FALSE(view().defersIndexes());
    EXPECT_EQ(indexes(), every);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'")), 0);
}

TEST_F(DeferredIndexes, AStoreLeftWithoutThemGetsThemBackWhenLoaded)
{
    const QStringList every = indexes();
    auto *ann = Person::insertNew(view());
    auto *red = Tag::insertNew(view());
    addTickets(view(), 1, 4, ann, red);
    ASSERT_TRUE(view().deferRelationshipIndexes({}).ok());
    addTickets(view(), 5, 4, ann, red);
    ASSERT_NE(indexes(), every);
    open(); // the container goes without building them, as a program stopped meanwhile
    EXPECT_EQ(indexes(), every);
    EXPECT_FALSE(view().defersIndexes());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM \"Ticket\" WHERE \"owner\" IS NOT NULL")), 8);
}

} // namespace
