// Which side of a many-to-many pair owns the join table: the smaller "<Entity>.<name>"
// text. Stored files name their join tables after it, so it must never change.
#include "SqlSchema.h"

#include <gtest/gtest.h>

namespace {

struct Side
{
    const char *entity, *name;
};

struct OwnerCase
{
    const char *label;
    Side a, b;
};

class OwningSide : public testing::TestWithParam<OwnerCase>
{
};

TEST_P(OwningSide, IsTheSmallerEntityDotNameText)
{
    const OwnerCase &c = GetParam();
    EntityDescription ea, eb;
    ea.name = QString::fromUtf8(c.a.entity);
    eb.name = QString::fromUtf8(c.b.entity);
    RelationshipDescription ra, rb;
    ra.name = QString::fromUtf8(c.a.name);
    rb.name = QString::fromUtf8(c.b.name);
    ra.entity = &ea;
    rb.entity = &eb;
    ra.inverse = &rb;
    rb.inverse = &ra;
    const QString ta = ea.name + QLatin1Char('.') + ra.name, tb = eb.name + QLatin1Char('.') + rb.name;
    EXPECT_EQ(&SqlSchema::owningSide(ra), ta <= tb ? &ra : &rb) << qPrintable(ta) << " / " << qPrintable(tb);
    EXPECT_EQ(&SqlSchema::owningSide(rb), tb <= ta ? &rb : &ra) << qPrintable(tb) << " / " << qPrintable(ta);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OwningSide,
    testing::Values(OwnerCase{"byEntity", {"Tag", "tickets"}, {"Ticket", "tags"}},
                    OwnerCase{"dotAgainstLetter", {"Ab", "c"}, {"A", "bc"}},
                    OwnerCase{"dotAgainstLowLetter", {"A", "b"}, {"A-", "b"}},
                    OwnerCase{"prefixName", {"Issue", "link"}, {"Issue", "links"}},
                    OwnerCase{"sameEntity", {"Issue", "blocks"}, {"Issue", "blockedBy"}},
                    OwnerCase{"caseMatters", {"issue", "a"}, {"Issue", "b"}},
                    OwnerCase{"nonAscii", {"Ärger", "x"}, {"Zebra", "y"}},
                    OwnerCase{"selfPair", {"Person", "friends"}, {"Person", "friends"}}),
    [](const testing::TestParamInfo<OwnerCase> &info) { return std::string(info.param.label); });

} // namespace
