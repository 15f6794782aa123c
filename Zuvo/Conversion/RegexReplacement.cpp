/*
 * Rewrites the parts of a text that a regular expression matches, sparing the ranges that a
 * protector reports. Matches are collected once on the original text, those overlapping a
 * protected range are dropped, and rewriteMatch builds the new text of a match from pairs, groups
 * and suffix. The result goes back either by position or by searching for the matched text.
 */
#include "Conversion/RegexReplacement.h"

namespace RegexReplacement {

namespace {

// Ranges are half open, so mere contact is no overlap: a match from 2 to 5 and a range starting at
// 5 do not intersect.
bool intersects(const Range &r, const QList<Range> &ranges)
{
    for (const Range &p : ranges) {
        if (r.start < p.end() && p.start < r.end())
            return true;
    }
    return false;
}

QList<QRegularExpressionMatch> unprotectedMatches(const QRegularExpression &regex, const QString &text,
                                                  const Protector &protector)
{
    const QList<Range> protectedRanges = protector ? protector(text) : QList<Range>();
    QList<QRegularExpressionMatch> matches;
    QRegularExpressionMatchIterator it = regex.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (!intersects({match.capturedStart(), match.capturedLength()}, protectedRanges))
            matches.append(match);
    }
    return matches;
}

QString applyPairs(QString text, const Pairs &pairs)
{
    // Each pair works on the result of the one before: with a to b and then b to c, an "a" ends up
    // as "c".
    for (const auto &[from, to] : pairs)
        text.replace(from, to);
    return text;
}

} // namespace

QString rewriteMatch(const QRegularExpressionMatch &match, const Pairs &pairs, const QString &suffix,
                     const QList<int> &groups)
{
    if (groups.isEmpty())
        return applyPairs(match.captured(), pairs) + suffix;
    QString out = match.captured();
    // Group positions count from the start of the whole text, while out holds just the match: with
    // a match at 10, a group at 13 is edited at index 3.
    const qsizetype base = match.capturedStart();
    // Last group first, so that earlier positions stay valid.
    QList<int> sorted = groups;
    std::sort(sorted.begin(), sorted.end(), [&](int a, int b) { return match.capturedStart(a) > match.capturedStart(b); });
    for (int group : sorted) {
        // A group that took no part in the match reports -1 as its start.
        if (match.capturedStart(group) < 0)
            continue;
        out.replace(match.capturedStart(group) - base, match.capturedLength(group),
                    applyPairs(match.captured(group), pairs));
    }
    return out + suffix;
}

QString replaceOutside(const QString &text, const QString &from, const QString &to, const Protector &protector)
{
    // An empty search string would match between characters and insert the replacement there.
    if (from.isEmpty())
        return text;
    if (!protector) {
        QString out = text;
        return out.replace(from, to);
    }
    QString out;
    qsizetype at = 0;
    const auto appendFree = [&](qsizetype end) {
        QString piece = text.mid(at, end - at);
        out += piece.replace(from, to);
    };
    // The ranges must come in ascending order without overlap, as the loop copies straight on from
    // the end of the last one. Each free piece is replaced on its own, so an occurrence that
    // crosses a range boundary stays as it is.
    for (const Range &r : protector(text)) {
        appendFree(r.start);
        out += text.mid(r.start, r.length);
        at = r.end();
    }
    appendFree(text.size());
    return out;
}

QString replaceOccurrencesOfMatches(const QRegularExpression &regex, const QString &text, const Pairs &pairs,
                                    const QString &suffix, const QList<int> &groups, const Protector &protector)
{
    QString out = text;
    // The length of out can change in each round, so replaceOutside asks the protector again for
    // ranges that fit the current text.
    for (const QRegularExpressionMatch &match : unprotectedMatches(regex, text, protector))
        out = replaceOutside(out, match.captured(), rewriteMatch(match, pairs, suffix, groups), protector);
    return out;
}

QString replaceMatches(const QRegularExpression &regex, const QString &text,
                       const std::function<QString(const QRegularExpressionMatch &)> &rewrite,
                       const Protector &protector)
{
    const QList<QRegularExpressionMatch> matches = unprotectedMatches(regex, text, protector);
    QString out = text;
    // Going from the last match to the first keeps the recorded positions valid while lengths
    // change. It also means that rewrite is called in reverse text order.
    for (qsizetype i = matches.size() - 1; i >= 0; --i) {
        const QRegularExpressionMatch &m = matches.at(i);
        out.replace(m.capturedStart(), m.capturedLength(), rewrite(m));
    }
    return out;
}

QString replaceMatchRanges(const QRegularExpression &regex, const QString &text, const Pairs &pairs,
                           const QString &suffix, const QList<int> &groups, const Protector &protector)
{
    return replaceMatches(regex, text,
                          [&](const QRegularExpressionMatch &m) { return rewriteMatch(m, pairs, suffix, groups); },
                          protector);
}

} // namespace RegexReplacement
