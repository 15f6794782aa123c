#pragma once

#include "Persistence/Predicate.h"
#include "Persistence/PredicateNode.h"

// Reads predicate format text into a tree. The grammar, keywords case-insensitive:
//   predicate  := and (("OR" | "||") and)*
//   and        := not (("AND" | "&&") not)*
//   not        := ("NOT" | "!") not | "(" predicate ")" | "TRUEPREDICATE" | "FALSEPREDICATE"
//               | ["ANY" | "SOME"] left operator ["[" c|d|cd "]"] value
//   left       := key path ("a.b.c", "self.a", "children.@count") | "SELF" | %K
//   operator   := == = != <> < <= =< > >= => IN CONTAINS BEGINSWITH ENDSWITH
//   value      := "string" | 'string' | number | TRUE | FALSE | YES | NO | NIL | NULL
//               | %@ | %d | %i | %ld | %lld | %u | %lu | %llu | %f | %lf | %g
//               | CAST(number, "NSDate") | "{" value ("," value)* "}"
// Strings take the escapes \" \' \\ \n \r \t and \uXXXX. Format specifiers inside quoted
// strings are text.
class PredicateParser
{
public:
    PredicateParser(const QString &format, const QVariantList &args);
    PersistenceResult<Predicate> parse();

    // Words that a key path component must escape with '#' ("#in").
    static bool isReservedWord(QStringView word);

    // A comparison whose key path (%K) or value (%@, %d, ...) came straight from an
    // argument, so that the parsed tree can take other arguments later.
    struct Slot
    {
        const PredicateTree::Node *node = nullptr;
        int keyPathArgument = -1;
        int valueArgument = -1;
        QString specifier; // of the value argument
    };
    // After a successful parse: the comparisons that took arguments, and whether the tree's
    // shape is independent of the argument values (no argument inside a list or CAST).
    const QList<Slot> &argumentSlots() const { return m_slots; }
    bool bindable() const { return m_bindable; }

    enum class ArgumentCheck { Sound, UnsupportedType, NumberNeeded };
    // The checks and conversions the parser applies to %K and value arguments.
    static bool keyPathArgument(const QVariant &arg, QStringList &keyPath);
    static ArgumentCheck valueArgument(const QString &specifier, const QVariant &arg, QVariant &value);

private:
    struct Token
    {
        enum Type { End, Identifier, String, Number, Argument, Punct, Operator } type = End;
        QString text;   // identifier, punctuation or operator text; the string's content
        QVariant value; // numbers
        qsizetype position = 0;
    };

    PredicateTree::NodePtr readSimpleComparison();
    bool tokenize();
    bool readString(qsizetype &i, Token &token);
    bool readNumber(qsizetype &i, Token &token);

    const Token &peek(int ahead = 0) const;
    // The token, then the next one (the tokens do not change once read).
    const Token &take();
    bool isKeyword(const Token &token, const char *keyword) const;
    bool isPunct(const Token &token, const char *punct) const;

    PredicateTree::NodePtr parseOr();
    PredicateTree::NodePtr parseAnd();
    // Parts joined by the keyword or the symbol, read by parsePart.
    PredicateTree::NodePtr parseJunction(PredicateTree::Kind kind, const char *keyword, QLatin1String symbol,
                                         PredicateTree::NodePtr (PredicateParser::*parsePart)());
    PredicateTree::NodePtr parseNot();
    PredicateTree::NodePtr parseComparison();
    bool parseKeyPath(QStringList &keyPath);
    bool parseValue(QVariant &value);
    bool takeArgument(const Token &token, QVariant &value);

    bool fail(qsizetype position, const QString &message);

    QString m_format;
    QVariantList m_args;
    int m_nextArg = 0;
    QList<Token> m_tokens;
    int m_pos = 0;
    QString m_error;
    QList<Slot> m_slots;
    bool m_bindable = true;
    bool m_directValue = false;
    int m_keyPathArgument = -1;
    int m_valueArgument = -1;
};
