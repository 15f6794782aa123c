#pragma once

#include "IssueCollections/Views/IssueCardInlineViewDelegate.h"
#include "IssueCollections/Views/IssueCardTableCellView.h"
#include "UI/WeakDelegate.h"

#include <QWidget>

// A card inside another view (the sub-task, parent and linked-issue rows of an issue's
// details): it can show the status after the key, draws issues that are done faded, takes
// the selected look while pressed and reports a click to its delegate. A release outside
// the card still counts as a click.
class IssueCardInlineView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal doneOpacity = 0.7;

    explicit IssueCardInlineView(QWidget *parent = nullptr);

    WeakDelegate<IssueCardInlineViewDelegate> delegate;

    void configure(std::shared_ptr<IssueCardTableCellViewModel> viewModel, bool showStatus, bool hideImages);
    void setImageLoader(IssueCardImageLoader *images);

    IssueCardTableCellView &card() { return m_card; }
    qreal cardOpacity() const { return m_opacity; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    mutable IssueCardTableCellView m_card;
    qreal m_opacity = 1;
};
