#include "../ModuleStoreTest.h"

#include "Model/User.h"
#include "Modules/CreateIssue/UserListItems.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;

namespace {

class UserListItemsTest : public ModuleStoreTest
{
protected:
    User *user(const QString &displayName, const QString &accountId, const QString &userKey, const QString &name)
    {
        User *made = User::insertNew(main());
        made->setDisplayName(displayName);
        made->setAccountId(accountId);
        made->setUserKey(userKey);
        made->setName(name);
        return made;
    }
};

} // namespace

// What a pick of each user writes into a mention, on both kinds of site: a cloud site reads
// the account id, a server site the user name (a renamed user's key is not his name). The
// placeholder user of both "-1"s is nobody to mention; a user with only one of them is.
TEST_F(UserListItemsTest, EachSiteKindNamesItsUsersAsItReadsThem)
{
    const QList<User *> users {
        user(u"Priya Patel"_s, u"acc-2"_s, u"JIRAUSER10200"_s, u"ppatel"_s),
        user(u"Nobody"_s, u"-1"_s, u"-1"_s, u"-1"_s),
        user(u"Dana Demo"_s, u"acc-1"_s, u"dana"_s, u"dana.renamed"_s),
        user(u"Half Placeholder"_s, u"-1"_s, u"half"_s, u"half"_s),
        user(u"Key Only"_s, u"acc-3"_s, u"konly"_s, QString()),
    };
    struct Row
    {
        const char *site;
        bool isCloud;
        QStringList objects; // in display-name order
    };
    const QList<Row> rows {
        { "cloud", true, { u"acc-1"_s, u"-1"_s, u"acc-3"_s, u"acc-2"_s } },
        { "server", false, { u"dana.renamed"_s, u"half"_s, u"konly"_s, u"ppatel"_s } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.site);
        const QList<ListItem> items = makeUserListItems(row.isCloud, users);
        QStringList names;
        QStringList objects;
        for (const ListItem &item : items) {
            names.append(item.name());
            objects.append(item.object().toString());
        }
        EXPECT_EQ(names, (QStringList { u"Dana Demo"_s, u"Half Placeholder"_s, u"Key Only"_s, u"Priya Patel"_s }));
        EXPECT_EQ(objects, row.objects);
    }
}
