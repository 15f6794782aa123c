/*
 * A horizontal splitter with one pixel handles of its own kind and a line along its right edge.
 * The line is a plain child laid over the panes, so childEvent keeps it from the splitter, and
 * placeBorder puts it back after a resize or a new child.
 */
#include "UI/NotRezisableSplitViewController.h"

#include "UI/SplitViewSeparator.h"

#include <QChildEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

class BorderLine final : public QWidget
{
public:
    explicit BorderLine(QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"NotRezisableSplitViewController.rightBorder"_s);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), SplitViewSeparator::dividerColor(palette()));
    }
};

} // namespace

NotRezisableSplitViewController::NotRezisableSplitViewController(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    setObjectName(u"NotRezisableSplitViewController"_s);
    setHandleWidth(1);
    setChildrenCollapsible(false);
    // The border is a child of the split view but no pane of it.
    m_addingBorder = true;
    // The child event arrives while BorderLine is still being constructed, before m_rightBorder is
    // assigned, so the flag has to mark it.
    m_rightBorder = new BorderLine(this);
    m_addingBorder = false;
    placeBorder();
}

QSplitterHandle *NotRezisableSplitViewController::createHandle()
{
    return new SplitViewSeparator(orientation(), this, true);
}

void NotRezisableSplitViewController::resizeEvent(QResizeEvent *event)
{
    QSplitter::resizeEvent(event);
    placeBorder();
}

void NotRezisableSplitViewController::childEvent(QChildEvent *event)
{
    if (m_addingBorder || event->child() == m_rightBorder) {
        // Skips QSplitter's handling, which would make the line a pane with a handle.
        QObject::childEvent(event);
        return;
    }
    QSplitter::childEvent(event);
    if (event->added() && m_rightBorder)
        placeBorder();
}

void NotRezisableSplitViewController::placeBorder()
{
    m_rightBorder->setGeometry(width() - 1, 0, 1, height());
    // A child added later is stacked above the line and would cover it.
    m_rightBorder->raise();
}
