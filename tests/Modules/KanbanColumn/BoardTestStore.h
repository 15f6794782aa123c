/*
 * Gives each test a store of its own, loaded before the test body runs, in a directory that goes
 * away with the fixture. The makers insert into the container's view context and return the new
 * objects without saving, so a test can link and change them before a view model reads them.
 */
#pragma once

// A temporary store with the application's model for the board's view tests, and small
// makers of the objects a card shows.

#include "Model/Column.h"
#include "Model/Epic.h"
#include "Model/Issue.h"
#include "Model/IssueType.h"
#include "Model/Label.h"
#include "Model/Priority.h"
#include "Model/Status.h"
#include "Model/StatusCategory.h"
#include "Model/User.h"
#include "Model/ZuvoModel.h"
#include "Persistence/PersistentContainer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace BoardViews {

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here or at the load below makes GoogleTest skip the test body, so
        // context() and container() are not used without a loaded container.
        ASSERT_TRUE(m_dir.isValid());
        m_container = std::make_unique<PersistentContainer>(
            zuvoModel(), m_dir.filePath(QStringLiteral("store.sqlite")));
        const auto loaded = m_container->load();
        ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error().message);
    }

    ManagedObjectContext &context() { return *m_container->viewContext(); }
    PersistentContainer &container() { return *m_container; }

    Issue *issue(qint64 id, const QString &key, const QString &summary = QStringLiteral("A summary"))
    {
        Issue *made = Issue::insertNew(context());
        made->setId(id);
        made->setKey(key);
        made->setSummary(summary);
        return made;
    }
    Label *label(const QString &name)
    {
        Label *made = Label::insertNew(context());
        made->setName(name);
        return made;
    }
    Epic *epic(const QString &name, const QString &color)
    {
        Epic *made = Epic::insertNew(context());
        made->setName(name);
        if (!color.isNull())
            made->setColor(color);
        return made;
    }
    Status *status(qint64 id, const QString &name, const QString &categoryKey = QString())
    {
        Status *made = Status::insertNew(context());
        made->setId(id);
        made->setName(name);
        // Each call with a key inserts a new category, even if the key was used before; a null key
        // leaves the status without one.
        if (!categoryKey.isNull()) {
            StatusCategory *category = StatusCategory::insertNew(context());
            category->setKey(categoryKey);
            made->setCategory(category);
        }
        return made;
    }

private:
    // Declared before the container so that it is destroyed after it: the directory must still
    // exist while the store closes.
    QTemporaryDir m_dir;
    std::unique_ptr<PersistentContainer> m_container;
};

} // namespace BoardViews
