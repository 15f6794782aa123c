#pragma once

#include <QList>
#include <QString>

// One piece of a stored query text. Literals hold their unescaped content, so that
// rewrites can tell the query's syntax from the values typed into it.
struct QueryToken
{
    enum class Kind {
        space,    // a run of white space, kept as written
        literal,  // a quoted string; text is its content
        word,     // keywords, key paths, numbers, %@
        op,       // comparison operators and punctuation: == != ( ) , ...
        raw,      // text made by a rewrite, written out as it is
    };
    Kind kind;
    QString text;

    bool is(Kind k, const QString &t) const { return kind == k && text == t; }
};

// Splits predicate format text into tokens. Never fails: a literal left open at the end
// of the text takes the rest of it, and `ok` is set to false.
class QueryTokenizer
{
public:
    static QList<QueryToken> tokenize(const QString &text, bool *ok = nullptr);
    // Writes the tokens back as text, each literal through the given quoting function.
    static QString join(const QList<QueryToken> &tokens, QString (*quote)(const QString &));
};
