#pragma once

// For benchmarks and tests only (the program never calls these): empty the caches the
// object layer keeps for the whole process, so that what follows meets them as the
// program's start does.

// The parsed format texts, and with them the SQL compiled from each.
void emptyPredicateTemplateCache();
// The statement texts of fetches without sort descriptors.
void emptyFetchTextCache();

inline void emptyProcessCaches()
{
    emptyPredicateTemplateCache();
    emptyFetchTextCache();
}
