#pragma once

#include "IssueCollections/Views/EpicAndLabelCollectionViewItem.h"
#include "IssueCollections/Views/IssueCardImageLoader.h"
#include "IssueCollections/Views/IssueCellContent.h"

#include <QColor>
#include <QList>
#include <QPalette>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class IssueTableCellViewModel;
class QPainter;

// One issue as a row of the backlog, the issue lists and the search results: a wide, flat
// card 100 high, with the summary on two lines at most along the top and, along the
// bottom, the issue type and priority icons, the key and the chips (epic, due date,
// labels, on one line: those that do not fit are cut), and at the right edge the flag and
// the assignee's avatar. It is painted by the outline's delegate, never a widget, so that
// thousands of rows stay light; it is filled only from its view model.
class IssueTableCellView
{
public:
    static inline const QString reuseIdentifier = QStringLiteral("IssueTableCellViewReuseIdentifier");
    static constexpr qreal height = 100;
    static constexpr qreal chipHeight = 19;
    static constexpr qreal summaryFontSize = 14;
    static constexpr qreal keyFontSize = 11;

    // The parts as laid out for a width, in the row's coordinates.
    struct Layout
    {
        QSizeF size;
        QRectF summary;
        QStringList summaryLines; // at most two, the second cut at its end when the text goes on
        QRectF issueType;
        std::optional<QRectF> priority; // none when the priority setting is off
        QRectF key;
        QList<QRectF> chips; // the chips that fit, in order
        std::optional<QRectF> avatar; // none without an assignee's avatar
        std::optional<QRectF> flag; // none for an issue that is not flagged
    };

    IssueTableCellView();
    ~IssueTableCellView();

    const std::shared_ptr<IssueTableCellViewModel> &viewModel() const { return m_viewModel; }
    // Shows the view model; hideImages starts no image load.
    void configure(std::shared_ptr<IssueTableCellViewModel> viewModel, bool hideImages);
    // Back to the state right after creation.
    void prepareForReuse();
    // Where images come from; without a loader no image shows.
    void setImageLoader(IssueCardImageLoader *images) { m_images = images; }

    // true: the normal look; false: the selected look.
    void updateColors(bool normal);
    bool isNormalLook() const { return m_normalLook; }

    const QString &summaryText() const { return m_content.summaryText; }
    const QString &keyText() const { return m_content.keyText; }
    bool isFlagHidden() const { return m_content.flagHidden; }
    bool showsPriority() const { return m_content.showsPriority; }
    bool showsAvatar() const { return m_content.showsAvatar; }
    const QList<EpicAndLabelCollectionViewItem> &chipItems() const { return m_chipItems; }
    // The chip's text width in the system font of 12, plus 24, by 19.
    QSizeF chipSize(int index) const;

    Layout layout(qreal width) const;
    // The row's content in the rectangle; the row's background is the outline's.
    void paint(QPainter *painter, const QRectF &rect, const QPalette &palette) const;

private:
    void drawImage(QPainter *painter, const QRectF &frame, const std::optional<QUrl> &url, const QPalette &palette,
        bool round) const;

    std::shared_ptr<IssueTableCellViewModel> m_viewModel;
    QPointer<IssueCardImageLoader> m_images;
    QList<EpicAndLabelCollectionViewItem> m_chipItems;
    IssueCellContent m_content;
    bool m_normalLook = true;
};
