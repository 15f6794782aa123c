/*
 * Checks how issue fields and their values become the field map of a request. The key of a field
 * names the entry, while its system field or value type decides how the value is wrapped, and for
 * users the kind of site matters as well. The tests go from a full set of fields, through an
 * assignee that names no one, to what makes two fields equal and how ids are recognised.
 */
#include "Conversion/IssueField.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ValueType = IssueField::IssueFieldValueType;

TEST(IssueField, RequestBodies)
{
    const IssueField assignee(CustomFieldSystem::assignee);
    const IssueField parent(CustomFieldSystem::parent);
    const IssueField summary(CustomFieldSystem::summary);
    const IssueField due(CustomFieldSystem::dueDate);
    const IssueField labels(CustomFieldSystem::labels);
    // A custom field has no built-in shape, so it is given a value type beside its id; the system
    // fields above need only their enum value.
    const IssueField reviewer(u"customfield_10010"_s, ValueType::user());
    const IssueField helpers(u"customfield_10020"_s, ValueType::array(ValueType::user()));
    const IssueField points(u"customfield_10030"_s, ValueType::number());
    const QHash<IssueField, QVariant> fields = {
        {assignee, u"acc-1"_s}, {parent, u"ABC-1"_s}, {summary, u"Crash"_s}, {due, u"2020-12-14"_s},
        {labels, QStringList{u"ui"_s, u"db"_s}}, {reviewer, u"acc-2"_s},
        {helpers, QVariantList{u"acc-3"_s, u"acc-4"_s}}, {points, 3.5},
    };
    for (const bool cloud : {true, false}) {
        SCOPED_TRACE(cloud ? "cloud" : "server");
        // A user is named by "id" on a cloud site and by "name" on a server, so "acc-1" goes as
        // {"id": "acc-1"} or {"name": "acc-1"}. Other kinds of value are the same on both.
        const QString member = cloud ? u"id"_s : u"name"_s;
        const QVariantMap body = IssueField::requestFields(cloud, fields);
        // Each field must yield one entry; one dropped or added shows here before the values are
        // compared.
        EXPECT_EQ(body.size(), fields.size());
        EXPECT_EQ(body.value(u"assignee"_s), QVariantMap({{member, u"acc-1"_s}}));
        EXPECT_EQ(body.value(u"parent"_s), QVariantMap({{u"key"_s, u"ABC-1"_s}}));
        EXPECT_EQ(body.value(u"summary"_s), u"Crash"_s);
        EXPECT_EQ(body.value(u"duedate"_s), u"2020-12-14"_s);
        EXPECT_EQ(body.value(u"labels"_s), QStringList({u"ui"_s, u"db"_s}));
        EXPECT_EQ(body.value(u"customfield_10010"_s), QVariantMap({{member, u"acc-2"_s}}));
        // The wrapping reaches into the array: each string becomes a user object of its own, in
        // the given order.
        EXPECT_EQ(body.value(u"customfield_10020"_s),
                  QVariantList({QVariantMap({{member, u"acc-3"_s}}), QVariantMap({{member, u"acc-4"_s}})}));
        EXPECT_EQ(body.value(u"customfield_10030"_s), 3.5);
    }
    EXPECT_TRUE(IssueField::requestFields(true, {}).isEmpty());
    // A list of users that is not a list of strings is left out; the rest stays.
    const QVariantMap body = IssueField::requestFields(true, {{helpers, 42}, {summary, u"x"_s}});
    EXPECT_FALSE(body.contains(u"customfield_10020"_s));
    EXPECT_EQ(body.value(u"summary"_s), u"x"_s);
}

// An assignee that names no one goes as null, which both kinds of site read as unassigned;
// "-1" names a user only on a server site (a cloud site reads it as the default assignee).
TEST(IssueField, AnAssigneeThatNamesNoOneIsSentAsNull)
{
    const IssueField assignee(CustomFieldSystem::assignee);
    const IssueField reporter(CustomFieldSystem::reporter);
    struct Row
    {
        bool cloud;
        QVariant value;
        QJsonValue sent;
    };
    const QList<Row> rows {
        { true, u"-1"_s, QJsonValue::Null },
        { false, QString(), QJsonValue::Null },
        { true, QString(), QJsonValue::Null },
        { false, u"-1"_s, QJsonObject { { u"name"_s, u"-1"_s } } },
        { true, u"acc-1"_s, QJsonObject { { u"id"_s, u"acc-1"_s } } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable((row.cloud ? u"cloud "_s : u"server "_s) + row.value.toString()));
        // Compared as JSON, the form in which null is an explicit value.
        const QJsonObject body = QJsonObject::fromVariantMap(IssueField::requestFields(row.cloud, { { assignee, row.value } }));
        // The key has to be present with null in it. Leaving it out would ask for no change
        // instead of clearing the assignee.
        ASSERT_TRUE(body.contains(u"assignee"_s));
        EXPECT_EQ(body.value(u"assignee"_s), row.sent);
    }
    // The reporter is not touched: it has no "Unassigned".
    const QJsonObject body = QJsonObject::fromVariantMap(IssueField::requestFields(true, { { reporter, u"-1"_s } }));
    EXPECT_EQ(body.value(u"reporter"_s), QJsonObject({ { u"id"_s, u"-1"_s } }));
}

TEST(IssueField, KeysSystemIdsAndNonUpdatableKeys)
{
    QHash<IssueField, QVariant> map;
    map.insert(IssueField(u"customfield_1"_s, ValueType::string()), 1);
    map.insert(IssueField(u"customfield_1"_s, ValueType::array(ValueType::number())), 2);
    // Both fields share an id but differ in value type, and the second insert still replaces the
    // first. A map of fields therefore holds one value per id.
    EXPECT_EQ(map.size(), 1);
    // The key is the one used by the site, which can differ from the enum name.
    EXPECT_EQ(IssueField(CustomFieldSystem::affectedVersions).key(), u"versions"_s);
    // An id that is passed in becomes the key, as the sprint field is a custom field whose number
    // differs between sites.
    EXPECT_EQ(IssueField(CustomFieldSystem::sprint, u"customfield_10007"_s).key(), u"customfield_10007"_s);
    EXPECT_EQ(ValueType::array(ValueType::user()), ValueType::array(ValueType::user()));
    // Equality looks at the element type as well, not just at both being arrays.
    EXPECT_FALSE(ValueType::array(ValueType::user()) == ValueType::array(ValueType::string()));

    EXPECT_EQ(customFieldSystem(u"issuetype"_s), CustomFieldSystem(CustomFieldSystem::issueType));
    // Ids are matched with their case, so this is no system field.
    EXPECT_EQ(customFieldSystem(u"Assignee"_s), std::nullopt);
    EXPECT_EQ(issueFieldNonUpdatableKey(u"transition"_s), IssueFieldNonUpdatableKey::transition);
    EXPECT_EQ(issueFieldNonUpdatableKey(u"Transition"_s), std::nullopt);
    // A differently cased system id is a custom field and goes by its value kind.
    const QVariantMap body = IssueField::requestFields(true, {{IssueField(u"Assignee"_s, ValueType::string()), u"a"_s}});
    // As the system assignee, the value would have gone as {"id": "a"}; as a string field it stays
    // a plain "a".
    EXPECT_EQ(body.value(u"Assignee"_s), u"a"_s);
}
