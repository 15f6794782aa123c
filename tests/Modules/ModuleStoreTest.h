/*
 * Base fixture that builds a loaded store in a temporary folder and makes it the current one while
 * a test runs.
 */
#pragma once

#include "Model/ZuvoModel.h"
#include "Persistence/ManagedObjectContext.h"
#include "Store/CoreDataStackController.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A store of its own per test, as the modules reach it (the application's current one).
class ModuleStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_stack = std::make_unique<CoreDataStackController>(
            CoreDataStackController::Folders{m_dir.filePath(QStringLiteral("old")), m_dir.filePath(QStringLiteral("new"))},
            zuvoModel());
        ASSERT_TRUE(m_stack->isLoaded());
        CoreDataStackController::setCurrent(m_stack.get());
    }

    void TearDown() override
    {
        // The current pointer is cleared first, so that it never points to a destroyed stack.
        CoreDataStackController::setCurrent(nullptr);
        m_stack.reset();
    }

    ManagedObjectContext &main() { return *m_stack->mainManagedObjectContext(); }

    std::unique_ptr<CoreDataStackController> m_stack;

private:
    // Destroyed before m_stack by declaration order; the reset in TearDown ends the stack while
    // its folder still exists.
    QTemporaryDir m_dir;
};
