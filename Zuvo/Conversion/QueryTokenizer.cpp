/*
 * Cuts stored query text into tokens in one pass from left to right and writes tokens back as
 * text. The character at each position picks the branch: white space, a quote, an operator
 * character or, failing these, a word. Outside literals each character lands in a token unchanged,
 * so join gives that part back exactly as written.
 */
#include "Conversion/QueryTokenizer.h"

using namespace Qt::StringLiterals;

namespace {

bool isOperatorChar(QChar c)
{
    switch (c.unicode()) {
    case u'=': case u'!': case u'<': case u'>': case u'(': case u')': case u',':
    case u'{': case u'}':
        return true;
    default:
        return false;
    }
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

} // namespace

QList<QueryToken> QueryTokenizer::tokenize(const QString &text, bool *ok)
{
    using Kind = QueryToken::Kind;
    QList<QueryToken> tokens;
    bool wellFormed = true;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            const qsizetype start = i;
            while (i < n && text.at(i).isSpace())
                ++i;
            tokens.append({Kind::space, text.mid(start, i - start)});
        } else if (isQuote(c)) {
            // The quote character is not stored, so the function passed to join alone decides how
            // the literal is quoted again. The other kind of quote is plain content in here.
            QString content;
            bool closed = false;
            ++i;
            while (i < n) {
                const QChar d = text.at(i);
                if (d == c) {
                    closed = true;
                    ++i;
                    break;
                }
                // An escape takes two characters at once, so an escaped quote cannot close the
                // literal. A backslash that ends the text has no partner and is kept as content.
                if (d == u'\\' && i + 1 < n) {
                    const QChar e = text.at(i + 1);
                    switch (e.unicode()) {
                    case u'n': content += u'\n'; break;
                    case u't': content += u'\t'; break;
                    case u'r': content += u'\r'; break;
                    default: content += e; break;
                    }
                    i += 2;
                    continue;
                }
                content += d;
                ++i;
            }
            if (!closed)
                wellFormed = false;
            tokens.append({Kind::literal, content});
        } else if (isOperatorChar(c)) {
            static const QString pairs[] = {u"=="_s, u"!="_s, u">="_s, u"<="_s, u"=>"_s, u"=<"_s, u"<>"_s};
            QString op(c);
            if (i + 1 < n) {
                const QString two = text.mid(i, 2);
                // The pairs are tried before the single character stands, or >= would split into >
                // and =. Other neighbours, such as ((, stay separate tokens.
                for (const QString &p : pairs) {
                    if (two == p) {
                        op = two;
                        break;
                    }
                }
            }
            i += op.size();
            tokens.append({Kind::op, op});
        } else {
            const qsizetype start = i;
            // The branches above have ruled out the character at i, so this takes at least one and
            // the outer loop moves on.
            while (i < n && !text.at(i).isSpace() && !isQuote(text.at(i)) && !isOperatorChar(text.at(i)))
                ++i;
            tokens.append({Kind::word, text.mid(start, i - start)});
        }
    }
    if (ok)
        *ok = wellFormed;
    return tokens;
}

QString QueryTokenizer::join(const QList<QueryToken> &tokens, QString (*quote)(const QString &))
{
    QString out;
    for (const QueryToken &token : tokens)
        out += token.kind == QueryToken::Kind::literal ? quote(token.text) : token.text;
    return out;
}
