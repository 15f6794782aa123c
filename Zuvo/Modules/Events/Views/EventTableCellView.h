#pragma once

#include "Modules/Events/EventTableCellViewModel.h"

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class IssueCardImageLoader;
class QTextDocument;

// Paints one row of the activity list: the author's round avatar, the event's text (the
// author's name in bold), the type's image and a line with the issue key and the date.
// An unread event has a strip along the left edge, a dot on the avatar and text in the
// accent colour; the selected row is the accent colour throughout, with light text and
// no unread marks. Rows are measured once per event (by the model's id) at the list's
// fixed width; a row without a model is 100 high.
class EventTableCellView final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int width = 350;
    static constexpr int minimumHeight = 80;
    static constexpr int unmodelledHeight = 100;

    // The row's model, or none (no account kind yet, no event).
    using ViewModelSource = std::function<std::optional<EventTableCellViewModel>(int row)>;

    EventTableCellView(ViewModelSource source, IssueCardImageLoader *images, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The measured heights by model id.
    const QHash<QString, int> &heightCache() const { return m_heightCache; }
    // The height of a row showing the model: 15 above the text, 50 below it, 80 at least.
    static int height(const EventTableCellViewModel &model);
    // Draws a row in the rectangle, without a model as an empty row.
    void paintRow(QPainter *painter, const QRect &rect, const EventTableCellViewModel *model, bool selected,
        const QPalette &palette) const;

    // The text as laid out in a row, in the colour.
    static std::unique_ptr<QTextDocument> textDocument(const QString &html, const QColor &color);

private:
    ViewModelSource m_source;
    QPointer<IssueCardImageLoader> m_images;
    mutable QHash<QString, int> m_heightCache;
};
