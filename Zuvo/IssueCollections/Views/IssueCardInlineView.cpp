/*
 * Makes a card usable as a widget of its own. The width drives the rest: it is handed to the card
 * before each measuring and each painting, and the height follows from the card's fitting size. A
 * release first puts the card's colours back and then reports the click, provided the card has an
 * issue.
 */
#include "IssueCollections/Views/IssueCardInlineView.h"

#include "IssueCollections/IssueCardTableCellViewModel.h"
#include "IssueCollections/Views/IssueCardImageLoader.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

IssueCardInlineView::IssueCardInlineView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("IssueCardInlineView"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void IssueCardInlineView::configure(
    std::shared_ptr<IssueCardTableCellViewModel> viewModel, bool showStatus, bool hideImages)
{
    m_card.configure(viewModel, hideImages);
    m_opacity = viewModel && viewModel->isDone() ? doneOpacity : 1.0;
    if (showStatus) {
        // Puts key and status in place of the key alone, such as "ABC-12: Done".
        m_card.setKeyText(viewModel ? viewModel->keyText() + QStringLiteral(": ") + viewModel->statusName()
                                    : QStringLiteral(": "));
    }
    m_card.setNeedsLayout();
    setAccessibleName(viewModel ? viewModel->accessibleName() : QString());
    setAccessibleDescription(viewModel ? viewModel->accessibleDescription() : QString());
    // The height depends on the card's content, so the layout around has to ask for it again.
    updateGeometry();
    update();
}

void IssueCardInlineView::setImageLoader(IssueCardImageLoader *images)
{
    m_card.setImageLoader(images);
    // Unique, so that setting the same loader again adds no second connection.
    if (images)
        connect(images, &IssueCardImageLoader::imageLoaded, this, qOverload<>(&QWidget::update),
            Qt::UniqueConnection);
}

QSize IssueCardInlineView::sizeHint() const
{
    // Before the widget has a width, the one stored in the card stands in.
    const int width = this->width() > 0 ? this->width() : int(m_card.mainContentPreferredMaxLayoutWidth);
    return QSize(width, heightForWidth(width));
}

int IssueCardInlineView::heightForWidth(int width) const
{
    m_card.mainContentPreferredMaxLayoutWidth = width;
    m_card.invalidateIntrinsicContentSize();
    return int(std::ceil(m_card.fittingSize().height()));
}

void IssueCardInlineView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_card.mainContentPreferredMaxLayoutWidth = width();
    m_card.setNeedsLayout();
}

void IssueCardInlineView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    // heightForWidth() writes the width it tries into the same card, so the widget's real width is
    // set again before painting.
    m_card.mainContentPreferredMaxLayoutWidth = width();
    m_card.paint(&painter, QPointF(0, 0), palette());
}

void IssueCardInlineView::mousePressEvent(QMouseEvent *event)
{
    m_card.updateColors(false);
    update();
    event->accept();
}

void IssueCardInlineView::mouseReleaseEvent(QMouseEvent *event)
{
    m_card.updateColors(true);
    update();
    event->accept();
    const auto &viewModel = m_card.viewModel();
    if (viewModel && viewModel->issue() && delegate)
        delegate->inlineCardClicked(viewModel->issue());
}
