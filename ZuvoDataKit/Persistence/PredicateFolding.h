#pragma once

#include <QByteArray>
#include <QString>

// Folds text for the [c] (case) and [d] (diacritics) options of string comparisons. The
// same function runs in memory and, registered by registerPredicateSqlFunctions, inside
// SQLite, so that both give the same answer for any script: "Ärger" folded with both
// options reads "arger". Options are PredicateTree::Option flags.
QString foldPredicateText(const QString &text, int options);

// The same folding on UTF-8 text, without a detour through QString for Latin text (the
// SQL functions run it once per row). Returns false when there is nothing to fold
// (no options); folded keeps its capacity from call to call.
bool foldPredicateUtf8(const char *text, int size, int options, QByteArray &folded);

// The options of the folded copies the store keeps of folded attributes: case and
// diacritics, as [cd] compares.
constexpr int storedFoldOptions = 3;
inline QString storedFoldedText(const QString &text) { return foldPredicateText(text, storedFoldOptions); }
