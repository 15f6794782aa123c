#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <utility>

// The rule-application routines of the text conversions.
namespace RegexReplacement {

using Pairs = QList<std::pair<QString, QString>>;

struct Range
{
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype end() const { return start + length; }
};

// Parts of a text that no rule may touch (code blocks, say), found afresh on each text.
using Protector = std::function<QList<Range>(const QString &)>;

// Applies the pairs, in order, as plain replacements to the text; the capture groups
// listed in `groups` are the only parts changed (all of the match when empty).
QString rewriteMatch(const QRegularExpressionMatch &match, const Pairs &pairs, const QString &suffix = {},
                     const QList<int> &groups = {});

// Every match of the pattern (found once, on the text as given) is rewritten, and every
// occurrence of the matched text outside the protected parts becomes the rewritten text.
QString replaceOccurrencesOfMatches(const QRegularExpression &regex, const QString &text, const Pairs &pairs,
                                    const QString &suffix = {}, const QList<int> &groups = {},
                                    const Protector &protector = {});

// Each match is replaced where it stands, and only there.
QString replaceMatchRanges(const QRegularExpression &regex, const QString &text, const Pairs &pairs,
                           const QString &suffix = {}, const QList<int> &groups = {},
                           const Protector &protector = {});

// Replaces each match where it stands by what `rewrite` makes of it.
QString replaceMatches(const QRegularExpression &regex, const QString &text,
                       const std::function<QString(const QRegularExpressionMatch &)> &rewrite,
                       const Protector &protector = {});

// Literal replacement of every occurrence outside the protected parts.
QString replaceOutside(const QString &text, const QString &from, const QString &to, const Protector &protector);

} // namespace RegexReplacement
