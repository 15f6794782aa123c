#pragma once

#include "Conversion/Query.h"
#include "Modules/CreateQuery/QueryPredicateRow.h"

// The stored query text of the query builder's rows, and the rows of a stored query text.
//
// The text is a predicate over the fields' keys: `"·status·" != "Done"`. Conditions of a
// compound row are joined by AND or OR; a compound row nested in another stands in
// parentheses; a none-of row is NOT over its rows joined by OR (or over its one row).
// Values are written as the field takes them: quoted text (with \ " and line breaks
// escaped), whole numbers, or dates as CAST(<seconds>, "NSDate"). Compound rows with no
// condition under them add nothing. Reading a text written so gives rows that write the
// same text again.
class QueryPredicateText
{
public:
    static QString serialize(const QueryPredicateRow &root);
    // The rows of a text, under one compound row. Fields not in the catalogue, values of a
    // form no editor takes, text that is not a predicate and text nested more than 200
    // levels deep (by NOT and parentheses) are errors.
    static Result<QueryPredicateRow, QueryConversionError> parse(const QString &text);
};
