#pragma once

#include <QList>
#include <QString>

// The two quick filters a store without any is given: their names (localized when they
// are made, and stored as text) and their stored queries, in the order they take in the bar.
class QuickFilterDefault
{
public:
    enum class Case { assignedToMe, incomplete };

    static QList<Case> allCases() { return {Case::assignedToMe, Case::incomplete}; }
    static QString query(Case c);
    static QString name(Case c);
};
