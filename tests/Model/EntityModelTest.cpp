/*
 * Checks the model's fixed facts and then live objects. The EntityTypeTest and EntityModelTest
 * cases use no context: they compare EntityType, the descriptions from zuvoModel() and their
 * relationships with one another. EntityObjectsTest builds on ModelTest, whose context() receives
 * new objects, while save() and count() show what remains of them.
 */
#include "Model/EntityType.h"
#include "ModelTestSupport.h"

#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/ModelFetch.h"
#include "Model/Resolution.h"
#include "Model/ZuvoComment.h"

#include <QSet>

TEST(EntityTypeTest, CasesFollowTheFixedOrderAndNameEveryEntity)
{
    const QList<EntityType> &all = EntityType::allCases();
    ASSERT_EQ(all.size(), 32);
    EXPECT_EQ(all.first(), EntityType::Account);
    EXPECT_EQ(all.last(), EntityType::Worklog);
    // Label, Event and Epic follow one another in that order, so the list isn't alphabetical
    // although it begins with Account and ends with Worklog. Sorting the cases would break these
    // checks.
    EXPECT_EQ(all.indexOf(EntityType::Event), all.indexOf(EntityType::Label) + 1);
    EXPECT_EQ(all.indexOf(EntityType::Epic), all.indexOf(EntityType::Event) + 1);

    // Every raw value is an entity of the model, and every entity has a case: the store
    // wipe walks this list.
    QSet<QString> rawValues;
    for (EntityType type : all) {
        EXPECT_NE(zuvoModel().entity(type.rawValue()), nullptr) << qPrintable(type.rawValue());
        rawValues.insert(type.rawValue());
    }
    QSet<QString> entityNames;
    for (const EntityDescription &entity : zuvoModel().entities())
        entityNames.insert(entity.name);
    // The first loop fails for a case without an entity; this comparison also fails for an entity
    // without a case, which the size check alone can't show.
    EXPECT_EQ(rawValues, entityNames);
}

TEST(EntityTypeTest, FromRawValueIsExact)
{
    EXPECT_EQ(EntityType::fromRawValue(QStringLiteral("Comment")), EntityType(EntityType::Comment));
    EXPECT_EQ(EntityType::fromRawValue(QStringLiteral("IssueComponent")), EntityType(EntityType::Component));
    // Component is refused because that case is stored as IssueComponent, and ZuvoComment because
    // it is the class name of the entity Comment. Case must match exactly.
    for (const char *refused : { "Component", "ZuvoComment", "comment", "" })
        EXPECT_EQ(EntityType::fromRawValue(QString::fromLatin1(refused)), std::nullopt) << refused;
    EXPECT_EQ(EntityType(EntityType::Component).rawValue(), QStringLiteral("IssueComponent"));
}

TEST(EntityTypeTest, KeptOnResetAreTheAccountsAndTheUsersOwnLists)
{
    QStringList kept;
    for (EntityType type : EntityType::allCases()) {
        if (type.isKeptOnReset())
            kept.append(type.rawValue());
    }
    // Compared as sets, so the order of allCases() doesn't matter. An entity added to
    // isKeptOnReset(), or dropped from it, fails the test.
    EXPECT_EQ(QSet<QString>(kept.cbegin(), kept.cend()),
        (QSet<QString> { QStringLiteral("Account"), QStringLiteral("Server"), QStringLiteral("QuickFilter"),
            QStringLiteral("IssueList") }));
}

TEST(EntityModelTest, EveryRelationshipHasAMatchingInverse)
{
    int relationships = 0;
    for (const EntityDescription &entity : zuvoModel().entities()) {
        for (const RelationshipDescription &relationship : entity.relationships) {
            ++relationships;
            ASSERT_NE(relationship.inverse, nullptr) << qPrintable(entity.name + u'.' + relationship.name);
            // Addresses are compared, not names: going to the inverse and back must end at the
            // same description object, so two relationships can't both claim one inverse.
            EXPECT_EQ(relationship.inverse->inverse, &relationship);
        }
    }
    // Guards against a pass with nothing checked, since the loops would succeed on a model without
    // relationships.
    EXPECT_GT(relationships, 100);
}

TEST(EntityModelTest, RelationshipKindsThatTheReadersRelyOn)
{
    auto relationship = [](const char *entity, const char *name) {
        return zuvoModel().entity(QString::fromLatin1(entity))->relationship(QString::fromLatin1(name));
    };
    // Many issues share one resolution, and boards share epics.
    EXPECT_TRUE(relationship("Resolution", "issues")->toMany);
    EXPECT_FALSE(relationship("Issue", "resolution")->toMany);
    EXPECT_TRUE(relationship("Board", "epics")->isManyToMany());
    EXPECT_TRUE(relationship("Epic", "boards")->isManyToMany());
    // Sets on the far side, as the entity list gives them.
    for (auto [entity, name] : { std::pair { "IssueComponent", "issue" }, { "Label", "issue" },
             { "Priority", "issue" }, { "StatusCategory", "status" }, { "Column", "status" } })
        EXPECT_TRUE(relationship(entity, name)->toMany) << entity << '.' << name;
    EXPECT_EQ(ZuvoComment::entityName(), QStringLiteral("Comment"));
    EXPECT_EQ(zuvoModel().entity(QStringLiteral("Comment"))->className, QStringLiteral("ZuvoComment"));
}

class EntityObjectsTest : public ModelTest
{
};

TEST_F(EntityObjectsTest, NewObjectsHoldOnlyTheModelsDefaults)
{
    Issue *issue = Issue::insertNew(context());
    EXPECT_EQ(issue->id(), 0);
    EXPECT_TRUE(issue->key().isNull());
    EXPECT_FALSE(issue->isBeingCreated());
    EXPECT_FALSE(issue->createdAt().isValid());
    EXPECT_EQ(issue->resolution(), nullptr);
    EXPECT_EQ(issue->labelsCount(), 0);

    // One resolution serves several issues; setting it on a second issue keeps the first.
    Resolution *done = Resolution::create(10000, context());
    Issue *other = Issue::insertNew(context());
    issue->setResolution(done);
    other->setResolution(done);
    EXPECT_EQ(issue->resolution(), done);
    // Both issues are counted from the far side although only setResolution() was called and
    // nothing has been saved yet.
    EXPECT_EQ(done->issuesCount(), 2);

    ZuvoComment *comment = ZuvoComment::insertNew(context());
    EXPECT_EQ(comment->entity().name, QStringLiteral("Comment"));
    save();
    EXPECT_EQ(count(QStringLiteral("Comment")), 1);
}

TEST_F(EntityObjectsTest, DeleteAllGoesThroughTheContext)
{
    for (qint64 id : { 1, 2, 3 })
        Resolution::create(id, context());
    save();
    ASSERT_TRUE(ModelFetch::deleteAll<Resolution>(context()).ok());
    // The count is 0 before save() too, so a pending delete already hides its objects; the second
    // check shows that saving doesn't bring them back.
    EXPECT_EQ(count(QStringLiteral("Resolution")), 0);
    save();
    EXPECT_EQ(count(QStringLiteral("Resolution")), 0);
}
