/*
 * Hands child widgets to a flow layout and answers size questions from it, so that a parent layout
 * can give the view more height when a narrower width wraps the items onto more lines.
 */
#include "UI/SelfSizingCollectionView.h"

#include "UI/FlowLayout.h"

using namespace Qt::StringLiterals;

SelfSizingCollectionView::SelfSizingCollectionView(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"SelfSizingCollectionView"_s);
    m_layout = new FlowLayout(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SelfSizingCollectionView::addItemWidget(QWidget *item)
{
    m_layout->addWidget(item);
    // The size hint depends on the items, so parent layouts have to ask for it again.
    updateGeometry();
}

void SelfSizingCollectionView::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
    // Covers the descendants that exist at this moment, nested ones included.
    const auto children = findChildren<QWidget *>();
    for (QWidget *child : children)
        child->setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

int SelfSizingCollectionView::heightForWidth(int width) const
{
    return m_layout->count() == 0 ? 0 : m_layout->heightForWidth(width);
}

QSize SelfSizingCollectionView::sizeHint() const
{
    // With a width of 80 and a minimum width of 120, the height is worked out for 120, so both
    // parts of the hint belong together.
    return QSize(minimumWidth(), heightForWidth(std::max(width(), minimumWidth())));
}
