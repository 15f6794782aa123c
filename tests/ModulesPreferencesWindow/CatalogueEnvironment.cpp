/*
 * Registers the global test environment during static initialization; GoogleTest then owns it.
 */
#include "ShellTestSupport.h"

namespace {
const auto *catalogue = ::testing::AddGlobalTestEnvironment(new CatalogueEnvironment);
} // namespace
