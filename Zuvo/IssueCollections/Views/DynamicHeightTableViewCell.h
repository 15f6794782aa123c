#pragma once

#include <QSizeF>

// A cell whose height follows its content at a given width. A table measures a row by
// giving the cell its width (less 3 for the table's own margins), letting it lay out and
// taking the height of its fitting size.
class DynamicHeightTableViewCell
{
public:
    virtual ~DynamicHeightTableViewCell() = default;

    virtual void setNeedsLayout() = 0;
    virtual QSizeF fittingSize() = 0;
    // The cell keeps the width less its own inset for its wrapping content; the inset is
    // taken from the argument, never from the width stored before.
    virtual void updatePreferredMaxLayoutWidth(qreal width) = 0;
    virtual void invalidateIntrinsicContentSize() = 0;
    virtual void layoutSubtreeIfNeeded() = 0;

    // The height of the cell's row in a table `tableWidth` wide; `layOut` also lays the cell
    // out at once before it is measured.
    static qreal heightOfRow(DynamicHeightTableViewCell &cell, qreal tableWidth, bool layOut = false)
    {
        cell.updatePreferredMaxLayoutWidth(tableWidth - 3);
        cell.invalidateIntrinsicContentSize();
        if (layOut) {
            cell.setNeedsLayout();
            cell.layoutSubtreeIfNeeded();
        }
        return cell.fittingSize().height();
    }
};
