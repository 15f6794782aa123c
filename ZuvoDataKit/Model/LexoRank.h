#pragma once

#include <QString>

#include <optional>

// The rank text midway between two neighbouring ranks, so that a dropped issue sorts
// into place locally before Jira answers the rank request. Stateless.
class LexoRank
{
public:
    // The lowest rank character: stands for a missing previous neighbour and for the
    // missing positions of the previous rank; also the first rank of a new issue.
    static inline const QString minCharacter = QStringLiteral("0");
    // The highest rank character: stands for a missing next neighbour and for the
    // missing positions of the next rank.
    static inline const QString maxCharacter = QStringLiteral("z");

    LexoRank() = default;
    virtual ~LexoRank() = default;

    // A rank after prev and before next (prev absent at the top, next absent at the
    // bottom). When no text between them exists (equal neighbours, neighbours in the
    // wrong order, a previous rank that already ends the range) the previous rank comes
    // back unchanged. Never fails.
    virtual QString insert(const std::optional<QString> &prev, const std::optional<QString> &next) const;

    // Rank order: code points of the NFC forms, which is byte order for ASCII ranks.
    static int compare(const QString &a, const QString &b);
};
