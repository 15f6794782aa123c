#include "Model/LexoRank.h"

#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The user-perceived characters of a text.
QStringList graphemes(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

char32_t firstScalar(const QString &character)
{
    const QList<uint> scalars = character.toUcs4();
    return scalars.isEmpty() ? 0 : scalars.first();
}

bool isScalarValue(qint64 value)
{
    return (value >= 0 && value < 0xD800) || (value >= 0xE000 && value <= 0x10FFFF);
}

QString fromScalar(char32_t value)
{
    return QString::fromUcs4(&value, 1);
}

bool canonicallyEqual(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

// The walk above treats the missing positions of prev as "0", so it finds nothing between
// prev and a next rank that is prev followed by zeros or by characters below "0"
// ("a" and "a0", say), although such texts exist ("a("). This finds one: prev, then the
// next rank's characters from the end of prev, up to the first one that leaves room below
// it. Answers nothing when next is prev followed by NUL characters only.
std::optional<QString> betweenPrefixAndExtension(const QList<uint> &prev, const QList<uint> &next)
{
    if (next.size() <= prev.size() || !std::equal(prev.begin(), prev.end(), next.begin()))
        return std::nullopt;
    QList<uint> result = prev;
    for (qsizetype i = prev.size(); i < next.size(); ++i) {
        const uint n = next.at(i);
        if (n == 0) {
            result.append(0);
            continue;
        }
        // Prefer a printable character: the midpoint of the space and n when there is
        // room, else the midpoint of 0 and n (for n == 1 that is NUL itself).
        uint m = n > 0x21 ? (0x20 + n) / 2 : n / 2;
        if (!isScalarValue(m))
            m = 0xD7FF; // n lies just above the surrogates; this is still below n
        result.append(m);
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(result.constData()), result.size());
    }
    return std::nullopt;
}

} // namespace

int LexoRank::compare(const QString &a, const QString &b)
{
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    const auto [l, r] = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
    if (l == left.end())
        return r == right.end() ? 0 : -1;
    if (r == right.end())
        return 1;
    return *l < *r ? -1 : 1;
}

QString LexoRank::insert(const std::optional<QString> &prev, const std::optional<QString> &next) const
{
    const QString previous = prev.value_or(minCharacter);
    const QString following = next.value_or(maxCharacter);
    const QStringList p = graphemes(previous);
    const QStringList n = graphemes(following);

    QString result;
    for (qsizetype i = 0;; ++i) {
        const QString pc = i < p.size() ? p.at(i) : minCharacter;
        const QString nc = i < n.size() ? n.at(i) : maxCharacter;
        if (canonicallyEqual(pc, nc)) {
            result += pc;
            continue;
        }
        const qint64 vp = firstScalar(pc);
        const qint64 vn = firstScalar(nc);
        const qint64 c = vn < vp ? vp + 1 : (vp + vn) / 2;
        const QString m = isScalarValue(c) ? fromScalar(char32_t(c)) : pc;
        if (!canonicallyEqual(m, pc) && !canonicallyEqual(m, nc)) {
            result += m;
            if (compare(result, following) < 0)
                return result;
            break;
        }
        result += pc;
    }

    // Nothing was placed although prev sorts before next: only possible when next is prev
    // followed by more characters.
    if (compare(previous, following) < 0) {
        const QList<uint> prevScalars = previous.normalized(QString::NormalizationForm_C).toUcs4();
        const QList<uint> nextScalars = following.normalized(QString::NormalizationForm_C).toUcs4();
        if (const auto between = betweenPrefixAndExtension(prevScalars, nextScalars))
            return *between;
    }
    return previous;
}
