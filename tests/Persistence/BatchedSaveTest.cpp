// Saves of many new objects write several rows per statement: every row and every link
// must come out as if written one by one, whatever the count.
#include "StoreFixture.h"

namespace {

using BatchedSaves = StoreFixture;

struct Expected
{
    static QString key(int i) { return QStringLiteral("K-%1").arg(i); }
    static QString summary(int i) { return i % 10 == 0 ? QString() : QStringLiteral("summary %1 é").arg(i); }
    static QDateTime created(int i) { return QDateTime::fromMSecsSinceEpoch(1600000000000LL + i * 1000LL, Qt::UTC); }
    static QByteArray payload(int i) { return i % 4 == 0 ? QByteArray() : QByteArray(i % 9 + 1, char(i)); }
    static QStringList tags(int i)
    {
        QStringList names{QStringLiteral("t-%1").arg(i)};
        if (i % 2 == 0)
            names.append(QStringLiteral("shared"));
        if (i % 3 == 0)
            names.append(QStringLiteral("old"));
        names.sort();
        return names;
    }
};

TEST_F(BatchedSaves, ManyNewRowsAreWrittenWholeAndLinked)
{
    auto *old = Tag::insertNew(view());
    old->setName(QStringLiteral("old"));
    save(view());

    QList<Person *> people;
    for (int p = 0; p < 5; ++p) {
        people.append(Person::insertNew(view()));
        people.last()->setAccountId(QStringLiteral("p%1").arg(p));
    }
    auto *shared = Tag::insertNew(view());
    shared->setName(QStringLiteral("shared"));
    // Several full statements of rows and of pairs, and some left over.
    const int n = 101;
    QList<Ticket *> tickets;
    for (int i = 0; i < n; ++i) {
        auto *t = Ticket::insertNew(view());
        t->setId(1000 + i);
        t->setLevel(i % 7);
        t->setEstimate(i * 0.25);
        t->setWeight(float(i) / 8);
        t->setFlagged(i % 3 == 0);
        t->setKey(Expected::key(i));
        t->setSummary(Expected::summary(i));
        t->setCreatedAt(Expected::created(i));
        t->setPayload(Expected::payload(i));
        t->setOwner(people[i % 5]);
        if (i > 0)
            t->setParent(tickets[i / 2]);
        auto *own = Tag::insertNew(view());
        own->setName(QStringLiteral("t-%1").arg(i));
        t->addToTags(own);
        if (i % 2 == 0)
            t->addToTags(shared);
        if (i % 3 == 0)
            t->addToTags(old);
        tickets.append(t);
    }
    save(view());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Ticket")), n);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Tag")), n + 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM Z_Tag_tickets")), n + (n + 1) / 2 + (n + 2) / 3);

    open();
    const QList<Ticket *> read = all<Ticket>(view(), {SortDescriptor{QStringLiteral("id"), true}});
    ASSERT_EQ(read.size(), n);
    for (int i = 0; i < n; ++i) {
        const Ticket *t = read[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(t->id(), 1000 + i);
        EXPECT_EQ(t->level(), i % 7);
        EXPECT_EQ(t->estimate(), i * 0.25);
        EXPECT_EQ(t->weight(), float(i) / 8);
        EXPECT_EQ(t->flagged(), i % 3 == 0);
        EXPECT_EQ(t->key(), Expected::key(i));
        EXPECT_EQ(t->summary(), Expected::summary(i));
        EXPECT_EQ(t->summary().isNull(), i % 10 == 0);
        EXPECT_EQ(t->createdAt(), Expected::created(i));
        EXPECT_EQ(t->payload(), Expected::payload(i));
        ASSERT_TRUE(t->owner());
        EXPECT_EQ(t->owner()->accountId(), QStringLiteral("p%1").arg(i % 5));
        if (i > 0) {
            ASSERT_TRUE(t->parent());
            EXPECT_EQ(t->parent()->id(), 1000 + i / 2);
        } else {
            EXPECT_FALSE(t->parent());
        }
        QStringList names;
        for (auto *tag : t->tags())
            names.append(tag->name());
        names.sort();
        EXPECT_EQ(names, Expected::tags(i));
    }
}

} // namespace
