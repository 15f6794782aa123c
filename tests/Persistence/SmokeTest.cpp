/*
 * Loads a fresh store in a temporary directory and saves one ticket through the view context,
 * checking that both steps succeed.
 */
#include "ManagedObjectContext.h"
#include "PersistentContainer.h"
#include "ShopModel.h"
#include "Ticket.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Smoke, InsertSave)
{
    QTemporaryDir dir;
    PersistentContainer c(shopModel(), dir.filePath(QStringLiteral("s.sqlite")));
    ASSERT_TRUE(c.load().ok());
    auto *t = Ticket::insertNew(*c.viewContext());
    t->setSummary(QStringLiteral("x"));
    ASSERT_TRUE(c.viewContext()->save().ok());
}
