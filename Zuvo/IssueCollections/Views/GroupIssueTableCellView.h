#pragma once

#include "IssueCollections/IssueOutlineSections.h"

#include <QPalette>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

// The header row of one group of issues in the backlog, the issue lists and the search
// results, 40 high: the group's title in bold, the number of its issues, an optional
// badge (a sprint's state, green while active, grey while still to come) and at the right
// edge the button that starts a new issue in the group. Painted by the outline's delegate;
// the outline hands clicks on the button to its owner.
class GroupIssueTableCellView
{
public:
    static inline const QString reuseIdentifier = QStringLiteral("GroupIssueTableCellViewReuseIdentifier");
    static constexpr qreal height = 40;
    static constexpr QSizeF addButtonSize { 33, 20 };

    using Badge = IssueOutlineSections::Badge;

    struct Layout
    {
        QRectF title;
        QRectF count;
        std::optional<QRectF> badge; // the coloured background; its text sits inside
        std::optional<QRectF> addButton; // none while hidden
    };

    // An empty title stands for a group without a value.
    void configure(const QString &title, int count, bool isAddIssueEnabled, bool isAddIssueHidden,
        const std::optional<Badge> &badge);
    void prepareForReuse();

    const QString &titleText() const { return m_title; }
    const QString &countText() const { return m_count; }
    // Capitalised, as shown.
    QString badgeText() const;
    bool hasBadge() const { return m_badge.has_value(); }
    bool isFutureBadge() const { return m_badge && m_badge->isFuture; }
    // What a screen reader tells of the header: "Sprint 9, 4 issues, Future".
    QString accessibleName() const;
    bool isAddIssueEnabled() const { return m_addEnabled; }
    bool isAddIssueHidden() const { return m_addHidden; }
    // The identifier of the add button: "GroupIssueTableCellView.addIssue." and the title
    // as shown, every blank a point.
    QString addIssueIdentifier() const;
    static QString addIssueToolTip();

    Layout layout(const QRectF &rect) const;
    // Every word with a capital first letter and the rest in small letters ("active" reads
    // "Active"), as badges and sprint states show.
    static QString capitalized(const QString &text);
    // The badge colours: #00875a for an active sprint, #7a869a for one to come.
    static QColor badgeColor(bool isFuture);
    void paint(QPainter *painter, const QRectF &rect, const QPalette &palette, bool addButtonHovered = false) const;

private:
    QString m_title;
    QString m_count;
    std::optional<Badge> m_badge;
    bool m_addEnabled = false;
    bool m_addHidden = true;
};
