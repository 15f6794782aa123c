#pragma once

#include "IssueCollections/Views/DynamicHeightTableViewCell.h"
#include "IssueCollections/Views/EpicAndLabelCollectionViewItem.h"
#include "IssueCollections/Views/IssueCellContent.h"
#include "UI/ContentDynamicLayoutDelegate.h"
#include "UI/LeftAlignedCollectionViewFlowLayout.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class IssueCardImageLoader;
class IssueCardTableCellViewModel;
class QPainter;

// One issue drawn as a card of a board column: the summary on two lines at most, the
// chips (epic, due date, labels) flowing below it, and a bottom row with the issue type
// and priority icons and the key on the left, the assignee's avatar and the flag on the
// right. The card lays itself out for mainContentPreferredMaxLayoutWidth and is painted
// by the column's delegate (cards are never widgets, so a column of thousands stays
// light); its fitting height is 10 + summary + 5 + chips + 5 + 19 + 10, at least 95.
class IssueCardTableCellView : public DynamicHeightTableViewCell, public ContentDynamicLayoutDelegate
{
public:
    static inline const QString reuseIdentifier = QStringLiteral("IssueCardTableCellViewReuseIdentifier");
    static constexpr qreal minimumHeight = 95;
    static constexpr qreal chipHeight = 19;
    // A table's width less this is the card's width.
    static constexpr qreal widthInset = 30;
    static constexpr qreal summaryFontSize = 14;
    static constexpr qreal keyFontSize = 11;

    // The table cell's background style: normal and emphasized (a selected row) set the
    // card's look; raised and lowered leave it.
    enum class BackgroundStyle { normal, emphasized, raised, lowered };

    // The parts as laid out, in the card's coordinates.
    struct Layout
    {
        QSizeF size;
        QRectF summary;
        QStringList summaryLines; // at most two, the second cut at its end when the text goes on
        QRectF chipArea;
        QList<QRectF> chips;
        QRectF issueType;
        std::optional<QRectF> priority; // none when the priority setting is off
        QRectF key;
        std::optional<QRectF> avatar; // none without an assignee's avatar
        std::optional<QRectF> flag; // none for an issue that is not flagged
    };

    IssueCardTableCellView();
    ~IssueCardTableCellView() override;

    qreal mainContentPreferredMaxLayoutWidth = 430;

    const std::shared_ptr<IssueCardTableCellViewModel> &viewModel() const { return m_viewModel; }
    // Shows the view model; hideImages (for measuring only) starts no image load.
    void configure(std::shared_ptr<IssueCardTableCellViewModel> viewModel, bool hideImages);
    // Before the card shows another row: no view model, no chips, no images, no key, the
    // flag hidden, the priority icon back in its place.
    void prepareForReuse();
    // Where images come from; without a loader no image shows.
    void setImageLoader(IssueCardImageLoader *images);

    // true: the normal look; false: the selected look.
    void updateColors(bool normal);
    // As a selectable cell: true when the row is not selected.
    void setSelected(bool normal) { updateColors(normal); }
    BackgroundStyle backgroundStyle() const { return m_backgroundStyle; }
    void setBackgroundStyle(BackgroundStyle style);
    bool isNormalLook() const { return m_normalLook; }

    const QString &summaryText() const { return m_content.summaryText; }
    const QString &keyText() const { return m_content.keyText; }
    void setKeyText(const QString &text) { m_content.keyText = text; }
    bool isFlagHidden() const { return m_content.flagHidden; }
    // Whether the bottom row holds the priority icon and the avatar.
    bool showsPriority() const { return m_content.showsPriority; }
    bool showsAvatar() const { return m_content.showsAvatar; }
    const QList<EpicAndLabelCollectionViewItem> &chipItems() const { return m_chipItems; }

    // The card's colours in a palette, for the current look.
    QColor backgroundColor(const QPalette &palette) const;
    QColor summaryColor(const QPalette &palette) const;
    // The key is fainter than the summary; on the selection colour it keeps a contrast of at
    // least minimumKeyContrast where the palette's selected text reaches it.
    QColor keyColor(const QPalette &palette) const;
    static constexpr qreal minimumKeyContrast = 4.5;
    // The flag is red; on the selection colour it turns towards the selected text until it
    // keeps a contrast of at least minimumFlagContrast where that text reaches it.
    QColor flagColor(const QPalette &palette) const;
    static constexpr qreal minimumFlagContrast = 3;

    // Laid out when needed for the current width and content.
    const Layout &layout();

    void paint(QPainter *painter, const QPointF &origin, const QPalette &palette);

    void setNeedsLayout() override { m_layoutValid = false; }
    QSizeF fittingSize() override { return layout().size; }
    void updatePreferredMaxLayoutWidth(qreal width) override;
    void invalidateIntrinsicContentSize() override;
    void layoutSubtreeIfNeeded() override { layout(); }

    QSizeF sizeForItem(int index) const override { return chipSize(index); }
    bool startsNewLine(int index) const override;

    // The chip's text width in the system font of 12, plus 24, by 19.
    QSizeF chipSize(int index) const;
    EpicAndLabelCollectionViewItem makeChipItem(int index) const;

private:
    void reloadChips();
    // The card's shadow and fill for its size and look, drawn once and kept: the card is
    // painted 5 in from the picture's top left corner.
    QPixmap cardBackground(const QSizeF &size, const QPalette &palette, qreal ratio) const;
    void drawImage(QPainter *painter, const QRectF &frame, const std::optional<QUrl> &url,
        const QPalette &palette, bool round) const;

    std::shared_ptr<IssueCardTableCellViewModel> m_viewModel;
    QPointer<IssueCardImageLoader> m_images;
    LeftAlignedCollectionViewFlowLayout m_flowLayout;
    QList<EpicAndLabelCollectionViewItem> m_chipItems;
    IssueCellContent m_content;
    bool m_normalLook = true;
    BackgroundStyle m_backgroundStyle = BackgroundStyle::normal;
    Layout m_layout;
    bool m_layoutValid = false;
};
