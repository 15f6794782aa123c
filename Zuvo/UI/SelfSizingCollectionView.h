#pragma once

#include "UI/ContentDynamicLayout.h"

#include <QWidget>

class FlowLayout;

// Chips (any widgets) flowing in lines, as high as its lines: its size hint is its minimum
// width by the content height, 0 high when it holds nothing. With user interaction off,
// clicks fall through to what lies behind it.
class SelfSizingCollectionView : public QWidget
{
    Q_OBJECT

public:
    explicit SelfSizingCollectionView(QWidget *parent = nullptr);

    FlowLayout *flowLayout() const { return m_layout; }
    void addItemWidget(QWidget *item);

    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    FlowLayout *m_layout = nullptr;
    bool m_userInteractionEnabled = true;
};
