#include "Modules/Kanban/Views/KanbanView.h"

#include "UI/Appearance.h"
#include "UI/UnidirectionalScrollView.h"

#include <QEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

KanbanView::KanbanView(QWidget *parent)
    : QWidget(parent)
    , m_scrollView(new UnidirectionalScrollView(this))
{
    setObjectName(QStringLiteral("KanbanView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollView);
    m_scrollView->setObjectName(QStringLiteral("KanbanView.scrollView"));
    // The columns take the focus, not the view that scrolls them.
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHasHorizontalScroller(true);
    m_scrollView->setHasVerticalScroller(false);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The board's background, under the columns: the same colour as their cards' own.
    m_scrollView->viewport()->setAutoFillBackground(true);
    applyColors();
}

void KanbanView::applyColors()
{
    QWidget *viewport = m_scrollView->viewport();
    QPalette colors = viewport->palette();
    colors.setColor(viewport->backgroundRole(), Appearance::color(Appearance::Color::kanbanColumnBackground, palette()));
    viewport->setPalette(colors);
}

void KanbanView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void KanbanView::setDocumentView(QWidget *document)
{
    m_document = document;
    m_scrollView->setWidget(document);
    document->setAutoFillBackground(false);
    updateDocumentWidth(m_documentWidth);
}

void KanbanView::updateDocumentWidth(int width)
{
    m_documentWidth = width;
    if (!m_document)
        return;
    // Both ways the row is as wide as its columns: wider than the board it scrolls, narrower
    // it stays at the left edge.
    m_document->setFixedWidth(width);
}

void KanbanView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized(event->oldSize().width());
}
