/*
 * Pins down which rank is chosen between two neighbours. A table fixes exact results for ordinary
 * gaps, missing neighbours and pairs with no room between them. Two tests with generated ranks
 * then check the ordering itself, comparing plain bytes rather than relying on LexoRank::compare,
 * and a last one covers text outside ASCII. The generator can extend the rank it was last told to
 * remember, which produces neighbours that share a long beginning.
 */
#include "Model/LexoRank.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <optional>
#include <random>

namespace {

struct RankCase
{
    const char *name;
    // No value means there is no neighbour on that side, which is not the same as an empty rank.
    std::optional<QString> prev;
    std::optional<QString> next;
    QString expected;
};

// GoogleTest finds this by argument lookup and shows the case's name in place of its raw bytes.
void PrintTo(const RankCase &c, std::ostream *out)
{
    *out << c.name;
}

std::optional<QString> text(const char *value)
{
    return QString::fromUtf8(value);
}

const std::optional<QString> none;

class LexoRankTableTest : public testing::TestWithParam<RankCase>
{};

TEST_P(LexoRankTableTest, GivesTheRankOfTheTable)
{
    const RankCase &c = GetParam();
    EXPECT_EQ(LexoRank().insert(c.prev, c.next), c.expected);
}

// A free position takes the middle character code, rounded down. With no neighbours that is (48 +
// 122) / 2 = 85, "U"; after "U" it is (85 + 122) / 2, "g"; between "7" and "f" it is (55 + 102) /
// 2, "N". Adjacent characters leave no middle, so the lower one is kept and another added: "a" and
// "b" give "aU". Equal or reversed neighbours return the previous rank unchanged. "h{" fits below
// "i" because "{" follows "z" in ASCII.
INSTANTIATE_TEST_SUITE_P(
    Ranks, LexoRankTableTest,
    testing::Values(RankCase{"bothMissing", none, none, QStringLiteral("U")},
                    RankCase{"afterU", text("U"), none, QStringLiteral("g")},
                    RankCase{"beforeU", none, text("U"), QStringLiteral("B")},
                    RankCase{"gapOfTwo", text("a"), text("c"), QStringLiteral("b")},
                    RankCase{"adjacent", text("a"), text("b"), QStringLiteral("aU")},
                    RankCase{"adjacentAtTheTop", text("y"), text("z"), QStringLiteral("yU")},
                    RankCase{"commonPrefix", text("abc"), text("abd"), QStringLiteral("abcU")},
                    RankCase{"jiraRanks", text("i00007:"), text("i0000f:"), QStringLiteral("i0000N")},
                    RankCase{"jiraRanksAcrossABucket", text("hzzzzz:"), text("i00007:"), QStringLiteral("h{")},
                    RankCase{"nextShorter", text("az"), text("b"), QStringLiteral("azU")},
                    RankCase{"beforeOne", none, text("1"), QStringLiteral("0U")},
                    RankCase{"afterTheLastZ", text("z"), none, QStringLiteral("z")},
                    RankCase{"equalNeighbours", text("abc"), text("abc"), QStringLiteral("abc")},
                    RankCase{"wrongOrder", text("b"), text("a"), QStringLiteral("b")},
                    RankCase{"beforeZero", none, text("0"), QStringLiteral("0")},
                    RankCase{"beforeEmpty", none, text(""), QStringLiteral("0")},
                    RankCase{"bothEmpty", text(""), text(""), QStringLiteral("")},
                    // Next is prev followed by zeros: the walk alone finds nothing, yet
                    // "a(" lies between.
                    RankCase{"nextIsPrevWithZeros", text("a"), text("a00"), QStringLiteral("a(")},
                    RankCase{"nextIsPrevWithLowCharacter", text("0|i0000f:"), text("0|i0000f:!"),
                             QStringLiteral("0|i0000f:\x10")}),
    [](const testing::TestParamInfo<RankCase> &info) { return std::string(info.param.name); });

TEST(LexoRankTest, Constants)
{
    EXPECT_EQ(LexoRank::minCharacter, QStringLiteral("0"));
    EXPECT_EQ(LexoRank::maxCharacter, QStringLiteral("z"));
}

// Random ranks: Jira's bucket form ("0|" six base-36 characters ":" and an optional
// suffix), short texts over the rank alphabet, and texts that extend another one.
class RankGenerator
{
public:
    explicit RankGenerator(unsigned seed) : m_engine(seed) {}

    QByteArray next()
    {
        switch (pick(4)) {
        case 0: {
            QByteArray rank = "0|" + characters(6, kBase36) + ":";
            // Half of the bucket ranks get a suffix, of one to four characters.
            if (pick(2))
                rank += characters(1 + pick(4), kBase36);
            return rank;
        }
        case 1:
            return characters(1 + pick(5), kBase36);
        case 2:
            // Mixes the two ends of the range with characters outside it: space and "!" sort below
            // "0", "|" and "~" above "z".
            return characters(1 + pick(4), "0z:|U!~ ");
        default:
            // Extending the remembered rank makes it a prefix of the new one, the tightest kind of
            // gap. Before anything is remembered the result is "0".
            return m_last.isEmpty() ? QByteArray("0") : m_last + characters(1 + pick(3), "0z:!a");
        }
    }

    QByteArray remember(QByteArray rank)
    {
        m_last = rank;
        return rank;
    }

private:
    static constexpr const char *kBase36 = "0123456789abcdefghijklmnopqrstuvwxyz";

    // Both bounds are inclusive, so the result runs from 0 to count - 1 and count must be at least
    // 1.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_engine); }

    QByteArray characters(int count, const char *alphabet)
    {
        const int size = int(qstrlen(alphabet));
        QByteArray result;
        for (int i = 0; i < count; ++i)
            result += alphabet[pick(size)];
        return result;
    }

    std::mt19937 m_engine;
    QByteArray m_last;
};

TEST(LexoRankTest, RandomNeighboursGetARankStrictlyBetweenThem)
{
    // A fixed seed lets a failure be repeated; the message prints it with both ranks.
    const unsigned seed = 20261219;
    RankGenerator generator(seed);
    const LexoRank rank;
    for (int round = 0; round < 20000; ++round) {
        // Only the first rank is remembered, so the second may be an extension of it.
        QByteArray a = generator.remember(generator.next());
        QByteArray b = generator.next();
        if (a == b)
            continue;
        // insert expects the lower rank first; in the wrong order it gives back its first
        // argument, as the table shows.
        if (b < a)
            std::swap(a, b);
        const QByteArray between = rank.insert(QString::fromLatin1(a), QString::fromLatin1(b)).toUtf8();
        ASSERT_TRUE(a < between && between < b)
            << "seed " << seed << ": insert(" << a.constData() << ", " << b.constData() << ") gave "
            << between.constData();
        // Limits growth to one character beyond the longer neighbour: "abc" and "abd" may give
        // "abcU", but nothing longer.
        ASSERT_LE(between.size(), std::max(a.size(), b.size()) + 1);
    }
}

TEST(LexoRankTest, MissingNeighboursStandForTheEndsOfTheRange)
{
    RankGenerator generator(7);
    const LexoRank rank;
    for (int round = 0; round < 5000; ++round) {
        const QByteArray r = generator.remember(generator.next());
        const QString value = QString::fromLatin1(r);
        // At the top: below the next rank whenever it sorts above "0".
        const QByteArray top = rank.insert(std::nullopt, value).toUtf8();
        // A rank such as "!" sorts below "0", so nothing fits between them and the answer is "0"
        // itself.
        if (QByteArray("0") < r)
            ASSERT_TRUE(QByteArray("0") < top && top < r) << r.constData() << " -> " << top.constData();
        else
            ASSERT_EQ(top, QByteArray("0")) << r.constData();
        // At the bottom: above the previous rank whenever it sorts below "z".
        const QByteArray bottom = rank.insert(value, std::nullopt).toUtf8();
        // From "z" upwards there is no room left, and the rank comes back unchanged.
        if (r < QByteArray("z"))
            ASSERT_TRUE(r < bottom && bottom < QByteArray("z")) << r.constData() << " -> " << bottom.constData();
        else
            ASSERT_EQ(bottom, r) << r.constData();
    }
}

TEST(LexoRankTest, NonAsciiRanksCompareByCodePoint)
{
    // A position is a user-perceived character: "e" with a combining accent counts as one,
    // and canonically equal characters are equal.
    const QString decomposed = QStringLiteral("ae\u0301");
    const QString composed = QStringLiteral("a\u00e9");
    // Equal neighbours return the first one, and it keeps its decomposed form instead of being
    // normalized.
    EXPECT_EQ(LexoRank().insert(decomposed, composed), decomposed);
    EXPECT_EQ(LexoRank::compare(decomposed, composed), 0);
    // Above the surrogates in UTF-16 but still compared as code points.
    EXPECT_LT(LexoRank::compare(QStringLiteral("\uffff"), QString::fromUcs4(U"\U0001F600", 1)), 0);
}

} // namespace
