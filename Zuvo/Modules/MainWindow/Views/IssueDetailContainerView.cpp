/*
 * Builds the detail pane as a stack whose pages are visible together: the centred no-selection
 * text lies at the bottom and detail views are laid over it. setChildView adds a view once and
 * afterwards only shows and raises it. The pane paints its own background beneath all of them.
 */
#include "Modules/MainWindow/Views/IssueDetailContainerView.h"

#include "Support/DataKitStrings.h"
#include "UI/Appearance.h"

#include <QLabel>
#include <QPainter>
#include <QStackedLayout>

IssueDetailContainerView::IssueDetailContainerView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("IssueDetailContainerView"));
    setMinimumWidth(minimumWidth);
    auto *layout = new QStackedLayout(this);
    // StackAll keeps the text visible under the detail, so hiding the detail view is enough to
    // uncover it; by default a stacked layout shows only its current page.
    layout->setStackingMode(QStackedLayout::StackAll);
    m_noSelection = new QLabel(this);
    m_noSelection->setObjectName(QStringLiteral("IssueDetailContainerView.noSelectionTextField"));
    //% "No issue selected"
    m_noSelection->setText(
        DataKitStrings::localized(QT_TRID_NOOP("IssueDetailContainerView_no_issue"), "No issue selected"));
    m_noSelection->setAccessibleName(m_noSelection->text());
    m_noSelection->setAlignment(Qt::AlignCenter);
    m_noSelection->setWordWrap(true);
    m_noSelection->setFont(Appearance::font(Appearance::FontFace::regular, 16));
    QPalette palette = m_noSelection->palette();
    palette.setColor(QPalette::WindowText, Appearance::color(Appearance::Color::textSecondary, palette));
    m_noSelection->setPalette(palette);
    layout->addWidget(m_noSelection);
}

void IssueDetailContainerView::setChildView(QWidget *view)
{
    auto *stack = static_cast<QStackedLayout *>(layout());
    if (!view)
        return;
    // The same view may be handed in again; indexOf gives -1 only while it is not yet a page.
    if (stack->indexOf(view) < 0)
        stack->addWidget(view);
    // The container's controller hides a view it replaces or removes, so a returning one has to be
    // shown explicitly.
    view->show();
    stack->setCurrentWidget(view);
    view->raise();
}

void IssueDetailContainerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::color(Appearance::Color::issueBackground, palette()));
}
