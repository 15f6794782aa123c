#pragma once

#include <QString>

// Folds text for the [c] (case) and [d] (diacritics) options of string comparisons. The
// same function runs in memory and, registered by registerPredicateSqlFunctions, inside
// SQLite, so that both give the same answer for any script: "Ärger" folded with both
// options reads "arger". Options are PredicateTree::Option flags.
QString foldPredicateText(const QString &text, int options);
