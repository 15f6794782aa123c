/*
 * Turns text with HTML in it into one plain line, and plain text into text that can stand inside
 * HTML. On the way to plain text, tags are cut first, character references are then decoded in a
 * single pass, by a small table of names or by code number, and white space is collapsed last.
 */
#include "Conversion/HTMLText.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Lookup is by exact case, so "&AMP;" is not found and stays as written.
const QHash<QString, QChar> &namedReferences()
{
    static const QHash<QString, QChar> names = {
        {QStringLiteral("amp"), QChar(u'&')},      {QStringLiteral("lt"), QChar(u'<')},
        {QStringLiteral("gt"), QChar(u'>')},       {QStringLiteral("quot"), QChar(u'"')},
        {QStringLiteral("apos"), QChar(u'\'')},    {QStringLiteral("nbsp"), QChar(0x00A0)},
        {QStringLiteral("ndash"), QChar(0x2013)},  {QStringLiteral("mdash"), QChar(0x2014)},
        {QStringLiteral("hellip"), QChar(0x2026)}, {QStringLiteral("lsquo"), QChar(0x2018)},
        {QStringLiteral("rsquo"), QChar(0x2019)},  {QStringLiteral("ldquo"), QChar(0x201C)},
        {QStringLiteral("rdquo"), QChar(0x201D)},  {QStringLiteral("bull"), QChar(0x2022)},
        {QStringLiteral("copy"), QChar(0x00A9)},   {QStringLiteral("rarr"), QChar(0x2192)},
    };
    return names;
}

// The character of a reference's name ("amp", "#38", "#x26"), or nothing.
QString decodedReference(const QString &name)
{
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                                          : name.mid(1).toUInt(&ok, 10);
        // No control characters (but blanks), no surrogates, nothing past the last plane.
        if (!ok || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || (code < 0x20 && code != u'\t' && code != u'\n'))
            return {};
        // A code above 0xFFFF takes two UTF-16 units, so the result is a string and not one QChar:
        // "#128512" gives a surrogate pair.
        const char32_t character = code;
        return QString::fromUcs4(&character, 1);
    }
    const auto found = namedReferences().constFind(name);
    return found == namedReferences().constEnd() ? QString() : QString(*found);
}

} // namespace

namespace HTMLText {

QString plainText(const QString &html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression references(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z]{2,8});"));
    QString text = html;
    // Tags go before decoding, so that "&lt;b&gt;" ends as the text "<b>" and is not cut as a tag.
    // The blank keeps words apart: "a<br>b" becomes "a b".
    text.replace(tags, QStringLiteral(" "));
    QString decoded;
    decoded.reserve(text.size());
    qsizetype from = 0;
    // The search runs over the undecoded text, so nothing is decoded twice: "&amp;lt;" ends as
    // "&lt;".
    for (auto match = references.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        decoded += QStringView(text).mid(from, next.capturedStart() - from);
        const QString character = decodedReference(next.captured(1));
        decoded += character.isEmpty() ? next.captured(0) : character;
        from = next.capturedEnd();
    }
    decoded += QStringView(text).mid(from);
    // A no-break space decoded from "&nbsp;" counts as white space here and collapses too.
    return decoded.simplified();
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace HTMLText
