#include "Persistence/PredicateFolding.h"

#include "Persistence/PredicateNode.h"
#include "Persistence/StoreConnection.h"

#include <algorithm>
#include <array>

namespace {

// Decompose, drop the combining marks, compose again, then fold case.
QString foldGeneral(const QString &text, int options)
{
    QString folded;
    if (options & PredicateTree::DiacriticInsensitive) {
        const QString decomposed = text.normalized(QString::NormalizationForm_D);
        folded.reserve(decomposed.size());
        for (QChar c : decomposed) {
            if (c.category() != QChar::Mark_NonSpacing)
                folded.append(c);
        }
        folded = folded.normalized(QString::NormalizationForm_C);
    } else {
        folded = text.normalized(QString::NormalizationForm_C);
    }
    if (options & PredicateTree::CaseInsensitive)
        folded = folded.toCaseFolded();
    return folded;
}

// Text made only of code points below this (ASCII and the Latin supplements and
// extensions, no combining marks) folds character by character: nothing in it composes
// with a neighbour, so the table of single characters gives what foldGeneral gives.
constexpr char16_t tableEnd = 0x250;

// One folded character as UTF-8 (at most three characters of up to three bytes each).
struct FoldedBytes
{
    std::array<char, 12> bytes{};
    int size = 0;
};

struct FoldTable
{
    std::array<std::array<QString, tableEnd>, 3> text;
    std::array<std::array<FoldedBytes, tableEnd>, 3> utf8;

    FoldTable()
    {
        for (int options = 1; options <= 3; ++options) {
            for (char16_t c = 0; c < tableEnd; ++c) {
                QString folded = c < 0x80 ? ((options & PredicateTree::CaseInsensitive) ? QString(QChar(c)).toLower()
                                                                                      : QString(QChar(c)))
                                          : foldGeneral(QString(QChar(c)), options);
                const QByteArray bytes = folded.toUtf8();
                auto &entry = utf8[options - 1][c];
                entry.size = int(std::min<qsizetype>(bytes.size(), qsizetype(entry.bytes.size())));
                std::copy_n(bytes.constData(), entry.size, entry.bytes.begin());
                text[options - 1][c] = std::move(folded);
            }
        }
    }
};

const FoldTable &foldTable()
{
    static const FoldTable table;
    return table;
}

} // namespace

QString foldPredicateText(const QString &text, int options)
{
    options &= PredicateTree::CaseInsensitive | PredicateTree::DiacriticInsensitive;
    if (options == 0 || text.isNull())
        return text;
    char16_t highest = 0;
    for (QChar c : text)
        highest = std::max(highest, c.unicode());
    if (highest < 0x80) { // ASCII has no diacritics, and its case folding is lower-casing
        if (!(options & PredicateTree::CaseInsensitive))
            return text;
        // As QString::toLower() does for ASCII, without its look-ups for every character.
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n && !(text[i] >= u'A' && text[i] <= u'Z'))
            ++i;
        if (i == n)
            return text;
        QString lower = text;
        char16_t *units = reinterpret_cast<char16_t *>(lower.data());
        for (; i < n; ++i)
            if (units[i] >= u'A' && units[i] <= u'Z')
                units[i] = char16_t(units[i] + (u'a' - u'A'));
        return lower;
    }
    if (highest >= tableEnd)
        return foldGeneral(text, options);
    const auto &table = foldTable().text[options - 1];
    QString folded;
    folded.reserve(text.size());
    for (QChar c : text)
        folded.append(table[c.unicode()]);
    return folded;
}

bool foldPredicateUtf8(const char *text, int size, int options, QByteArray &folded)
{
    options &= PredicateTree::CaseInsensitive | PredicateTree::DiacriticInsensitive;
    if (options == 0)
        return false;
    const bool lower = options & PredicateTree::CaseInsensitive;
    const auto &table = foldTable().utf8[options - 1];
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    folded.resize(qsizetype(size) * 4 + 16); // a folded character takes at most four times its bytes
    char *out = folded.data();
    for (int i = 0; i < size; ++i) {
        const unsigned char c = bytes[i];
        if (c < 0x80) {
            *out++ = char(lower && unsigned(c - 'A') < 26u ? c + ('a' - 'A') : c);
            continue;
        }
        // Two-byte sequences from C2 80 (U+0080) up to C9 8F (U+024F) come from the table.
        if (c >= 0xC2 && c <= 0xC9 && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
            const int code = ((c & 0x1F) << 6) | (bytes[i + 1] & 0x3F);
            if (code < tableEnd) {
                const auto &entry = table[code];
                out = std::copy_n(entry.bytes.begin(), entry.size, out);
                ++i;
                continue;
            }
        }
        // As the store reads and writes texts: a leading U+FEFF and lone surrogates kept.
        folded = StoreValues::textToStore(foldPredicateText(StoreValues::textFromStore(text, size), options));
        return true;
    }
    folded.truncate(out - folded.constData());
    return true;
}
