#pragma once

#include "UI/ContentDynamicLayout.h"

#include <QLayout>
#include <QList>

// A layout of widgets that flow in lines (LeftAlignedCollectionViewFlowLayout), as high
// as its lines need for the width it gets.
class FlowLayout final : public QLayout
{
    Q_OBJECT

public:
    explicit FlowLayout(QWidget *parent = nullptr);
    ~FlowLayout() override;

    void setContentAlign(DynamicContentAlign align);
    void setContentPadding(ItemsPadding padding);
    void setCellsPadding(ItemsPadding padding);
    // The item at `index` starts a line although it would fit.
    void setStartsNewLine(int index, bool startsNewLine);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    class Sizes;

    QList<QRectF> framesFor(int width) const;

    QList<QLayoutItem *> m_items;
    QList<int> m_lineStarts;
    DynamicContentAlign m_align = DynamicContentAlign::left;
    ItemsPadding m_contentPadding;
    ItemsPadding m_cellsPadding;
};
