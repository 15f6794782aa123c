/*
 * Checks the container helpers in Collections: the typed conversion of a pointer set, grouping by
 * a computed key, merging maps and moving a list element. The inputs are tiny, so that order,
 * overwriting and refusal show in the result. Merge and move change their argument in place, so
 * the tests inspect the container afterwards.
 */
#include "Support/Collections.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QString>

namespace {

struct Base
{
    // A virtual member makes the type polymorphic, which is what allows a Base pointer to be told
    // apart as Label or Sprint at run time.
    virtual ~Base() = default;
};
struct Label : Base
{
};
struct Sprint : Base
{
};

TEST(CollectionsTest, toArrayIsTypedOrNothing)
{
    Label a, b;
    Sprint c;
    const auto labels = Collections::toArray<Label>(QSet<Base *>{&a, &b});
    ASSERT_TRUE(labels.has_value());
    EXPECT_EQ(labels->size(), 2);
    // QSet has no defined order, so membership is checked rather than positions.
    EXPECT_TRUE(labels->contains(&a) && labels->contains(&b));
    // One Sprint voids the whole result; the matching Label is not returned alone.
    EXPECT_FALSE(Collections::toArray<Label>(QSet<Base *>{&a, &c}).has_value());
    const auto none = Collections::toArray<Label>(QSet<Base *>{});
    ASSERT_TRUE(none.has_value()) << "an empty set is an empty list, not nothing";
    EXPECT_TRUE(none->isEmpty());
}

TEST(CollectionsTest, groupByAndMerge)
{
    const QList<QString> words{QStringLiteral("apple"), QStringLiteral("bean"), QStringLiteral("avocado")};
    const auto groups = Collections::groupBy(words, [](const QString &word) { return word.front(); });
    // Items keep their input order within a group, even with "bean" standing between these two.
    EXPECT_EQ(groups.value(u'a'), (QList<QString>{QStringLiteral("apple"), QStringLiteral("avocado")}));
    EXPECT_EQ(groups.value(u'b'), (QList<QString>{QStringLiteral("bean")}));
    EXPECT_TRUE(Collections::groupBy(QList<QString>{}, [](const QString &w) { return w.size(); }).isEmpty());

    QMap<QString, int> left{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}};
    Collections::merge(left, QMap<QString, int>{{QStringLiteral("b"), 3}, {QStringLiteral("c"), 4}});
    // On a shared key the right-hand map wins: "b" goes from 2 to 3.
    EXPECT_EQ(left, (QMap<QString, int>{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 3}, {QStringLiteral("c"), 4}}));
    Collections::merge(left, QMap<QString, int>{});
    EXPECT_EQ(left.size(), 3);
}

TEST(CollectionsTest, moveChecksItsIndices)
{
    struct Case
    {
        qsizetype from, to;
        QList<char> expected;
        bool moved;
    };
    // The target is the index in the finished list: moving 0 to 2 takes 'a' out, leaving b, c, and
    // puts it at the end. Equal or out-of-range indices return false and leave the list alone.
    const Case cases[] = {
        {0, 2, {'b', 'c', 'a'}, true},
        {2, 0, {'c', 'a', 'b'}, true},
        {1, 2, {'a', 'c', 'b'}, true},
        {1, 1, {'a', 'b', 'c'}, false},
        {0, 3, {'a', 'b', 'c'}, false},
        {-1, 0, {'a', 'b', 'c'}, false},
        {3, 0, {'a', 'b', 'c'}, false},
    };
    for (const Case &c : cases) {
        // Built anew for each case, because a successful move would alter the next case's start.
        QList<char> list{'a', 'b', 'c'};
        EXPECT_EQ(Collections::move(list, c.from, c.to), c.moved) << c.from << " to " << c.to;
        EXPECT_EQ(list, c.expected) << c.from << " to " << c.to;
    }
}

} // namespace
