// Which side of a many-to-many pair owns the join table: the smaller "<Entity>.<name>"
// text. Stored files name their join tables after it, so it must never change.
#include "Persistence/EntityDescription.h"
#include "Persistence/SqlSchema.h"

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
    // A model of the two sides (one entity when they share it, one relationship when they
    // are the same), as the model resolves it.
    const OwnerCase &c = GetParam();
    const QString entityA = QString::fromUtf8(c.a.entity), entityB = QString::fromUtf8(c.b.entity);
    const QString nameA = QString::fromUtf8(c.a.name), nameB = QString::fromUtf8(c.b.name);
    // Builds one to-many side that names the other as its inverse; finalize() resolves the names.
    auto relationship = [](const QString &name, const QString &destination, const QString &inverse) {
        RelationshipDescription r;
        r.name = name;
        r.destinationName = destination;
        r.inverseName = inverse;
        r.toMany = true;
        return r;
    };
    ModelDescription model;
    EntityDescription first;
    first.name = entityA;
    first.relationships.append(relationship(nameA, entityB, nameB));
    // Two sides in one entity both go into it, while a relationship that is its own inverse is
    // added only once.
    if (entityA == entityB && nameA != nameB)
        first.relationships.append(relationship(nameB, entityA, nameA));
    model.addEntity(first);
    if (entityA != entityB) {
        EntityDescription second;
        second.name = entityB;
        second.relationships.append(relationship(nameB, entityA, nameA));
        model.addEntity(second);
    }
    // An empty string means that the model resolved without an error.
    ASSERT_EQ(model.finalize(), QString());
    // References into the model, not copies, because the checks below compare addresses.
    const RelationshipDescription &ra = *model.entity(entityA)->relationship(nameA);
    const RelationshipDescription &rb = *model.entity(entityB)->relationship(nameB);
    const QString ta = entityA + QLatin1Char('.') + nameA, tb = entityB + QLatin1Char('.') + nameB;
    // Asked from both sides, which must agree. The texts are equal only for a self pair, where ra
    // and rb are the same object.
    EXPECT_EQ(&SqlSchema::owningSide(ra), ta <= tb ? &ra : &rb) << qPrintable(ta) << " / " << qPrintable(tb);
    EXPECT_EQ(&SqlSchema::owningSide(rb), tb <= ta ? &rb : &ra) << qPrintable(tb) << " / " << qPrintable(ta);
}

// The texts are compared by character code. "A-.b" owns against "A.b", as the hyphen comes before
// the dot, although "A" alone is the smaller entity name. "A.bc" owns against "Ab.c", as the dot
// comes before letters. "Issue.b" owns against "issue.a", capitals being lower, and "Zebra.y"
// against "Ärger.x", where a comparison by locale could decide otherwise.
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
