#pragma once

#include "IssueCollections/EpicAndLabelColorScheme.h"
#include "IssueCollections/IssueCardCollectionViewItem.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class Issue;

// What one issue card shows, worked out once from the issue and the four card settings
// (epics, labels, due date, priority), which its creator reads. The chips are fixed at
// construction: a later change of the issue needs a new view model.
class IssueCardTableCellViewModel
{
public:
    // `today` names the day the due date is written against ("Today", "Tomorrow").
    IssueCardTableCellViewModel(Issue *issue, bool showEpics, bool showLabels, bool showDueDate,
        bool showPriority, const QDate &today = QDate::currentDate());
    virtual ~IssueCardTableCellViewModel() = default;

    Issue *issue() const { return m_issue; }
    // Epic, then due date, then the labels by name.
    const QList<IssueCardCollectionViewItem> &collectionViewItems() const { return m_collectionViewItems; }
    bool showPriority() const { return m_showPriority; }

    // The key, and " → " and the parent's key for a sub-task.
    virtual QString keyText() const;
    virtual QString statusName() const;
    // The status's category is "done".
    virtual bool isDone() const;
    virtual std::optional<QUrl> assigneeAvatarURL() const;
    virtual std::optional<QUrl> issueTypeIconURL() const;
    virtual std::optional<QUrl> priorityIconURL() const;
    virtual bool hasEpicChip() const;
    virtual bool hasLabelChip() const;
    virtual bool hasDueDateChip() const;
    // For an item of collectionViewItems().
    virtual EpicAndLabelColorScheme colorScheme(int item) const;
    // Whether the chip begins a new line of chips although it might fit on the last one:
    // a chip of another kind than the one before it, except a due date after the epic.
    virtual bool startsNewLine(int item) const;

    // What the card tells a screen reader: its key and summary as the name, and as the
    // description what else it shows (type, priority while shown, status, assignee, flag,
    // then the chips in their order).
    QString accessibleName() const;
    QString accessibleDescription() const;

    // The due date chip's colours, without an asset catalogue: #354052 on #EEEFF4.
    static EpicAndLabelColorScheme dueDateScheme();

private:
    bool hasChip(IssueCardCollectionViewItem::Kind kind) const;

    Issue *m_issue;
    QList<IssueCardCollectionViewItem> m_collectionViewItems;
    bool m_showPriority;
};
