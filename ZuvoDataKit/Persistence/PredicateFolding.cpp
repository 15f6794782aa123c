#include "PredicateFolding.h"

#include "PredicateNode.h"

QString foldPredicateText(const QString &text, int options)
{
    if (options == 0 || text.isNull())
        return text;
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) // ASCII has no diacritics, and its case folding is lower-casing
        return (options & PredicateTree::CaseInsensitive) ? text.toLower() : text;

    QString folded;
    if (options & PredicateTree::DiacriticInsensitive) {
        // Split letters from their combining marks, drop the marks, join what is left.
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
