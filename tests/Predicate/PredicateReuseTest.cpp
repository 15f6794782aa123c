// A format text read once is kept and takes other arguments later: the answer for each
// set of arguments must be what a first reading of the text with them gives, errors too.
#include "Persistence/Predicate.h"

#include <gtest/gtest.h>

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

struct ReuseCase
{
    const char *name;
    QString text;
    QVariantList first;  // read first, so that the text is kept
    QVariantList second; // read afterwards
    QString expected;    // predicateFormat() of the second, or the error message
    bool fails = false;
};

class PredicateReuse : public testing::TestWithParam<ReuseCase>
{
};

TEST_P(PredicateReuse, SecondArgumentsGiveTheirOwnAnswer)
{
    const ReuseCase &c = GetParam();
    ASSERT_TRUE(Predicate::parse(c.text, c.first).ok());
    const auto second = Predicate::parse(c.text, c.second);
    if (c.fails) {
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error().message, c.expected);
    } else {
        ASSERT_TRUE(second.ok()) << qPrintable(second.error().message);
        EXPECT_EQ(second.value().predicateFormat(), c.expected);
    }
    // The first arguments still read as before.
    const auto again = Predicate::parse(c.text, c.first);
    ASSERT_TRUE(again.ok());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PredicateReuse,
    testing::Values(
        ReuseCase{"value", s("reuse.id == %@"), {1}, {2}, s("reuse.id == 2")},
        ReuseCase{"keyPathAndValues", s("%K == %@ AND (%K IN %@ OR name != nil)"),
                  {s("a"), 1, s("b"), QVariant(QVariantList{1})},
                  {s("c.d"), s("x"), s("e"), QVariant(QVariantList{s("y"), 3})},
                  s("c.d == \"x\" AND (e IN {\"y\", 3} OR name != nil)")},
        ReuseCase{"numberSpecifier", s("reuse.size > %f"), {1}, {qint64(2)}, s("reuse.size > 2.0")},
        ReuseCase{"listInText", s("reuse.id IN {%@, 2}"), {1}, {5}, s("reuse.id IN {5, 2}")},
        ReuseCase{"missingArgument", s("reuse.key == %@"), {s("a")}, {},
                  s("cannot read predicate \"reuse.key == %@\": missing argument for %@ at offset 13"), true},
        ReuseCase{"inNeedsList", s("reuse.key IN %@"), {QVariant(QVariantList{})}, {s("a")},
                  s("cannot read predicate \"reuse.key IN %@\": IN needs a list at offset 13"), true},
        ReuseCase{"badKeyPath", s("%K == 1"), {s("a")}, {s("a b")},
                  s("cannot read predicate \"%K == 1\": bad key path for %K at offset 0"), true},
        ReuseCase{"numberNeeded", s("reuse.n == %d"), {1}, {s("x")},
                  s("cannot read predicate \"reuse.n == %d\": a number argument is needed for %d at offset 11"),
                  true}),
    [](const testing::TestParamInfo<ReuseCase> &info) { return std::string(info.param.name); });

} // namespace
