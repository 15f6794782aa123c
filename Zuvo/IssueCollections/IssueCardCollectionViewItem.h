#pragma once

#include <QString>

// One chip of a card: the issue's epic, its due date or one of its labels.
struct IssueCardCollectionViewItem
{
    enum class Kind { epic, label, dueDate };

    Kind kind = Kind::label;
    QString text;

    bool operator==(const IssueCardCollectionViewItem &) const = default;
};
