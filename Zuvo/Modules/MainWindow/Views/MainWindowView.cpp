/*
 * Lays out a main window's content in a column, with the tab bar, when there is one, above the
 * content. The loader bar is outside the layout: placeLoader() positions it by hand and raises it,
 * so it has to run again after each change of size or children.
 */
#include "Modules/MainWindow/Views/MainWindowView.h"

#include "Services/LogCategories.h"
#include "UI/Appearance.h"
#include "UI/LoaderController.h"
#include "UI/LoaderView.h"

#include <QChildEvent>
#include <QPainter>
#include <QVBoxLayout>

MainWindowView::MainWindowView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindowView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

MainWindowView::~MainWindowView()
{
    traceDeinit("MainWindowView");
}

void MainWindowView::setContent(QWidget *content)
{
    // The former content leaves the layout but is neither deleted nor given another parent here.
    if (m_content)
        layout()->removeWidget(m_content);
    m_content = content;
    if (content)
        layout()->addWidget(content);
    placeLoader();
}

void MainWindowView::setTabBar(QWidget *tabBar)
{
    if (!tabBar || tabBar->parentWidget() == this)
        return;
    auto *box = static_cast<QVBoxLayout *>(layout());
    // Position 0 keeps the bar above the content, whichever of the two was set first. The layout
    // also makes this view the bar's parent, which is what the test above looks at.
    box->insertWidget(0, tabBar);
    placeLoader();
}

void MainWindowView::setLoader(LoaderController *loaderController)
{
    m_loaderView = loaderController ? loaderController->view() : nullptr;
    if (!m_loaderView)
        return;
    m_loaderView->setParent(this);
    m_loaderView->show();
    placeLoader();
}

void MainWindowView::placeLoader()
{
    if (!m_loaderView)
        return;
    m_loaderView->setGeometry(0, 0, width(), 3);
    m_loaderView->raise();
}

void MainWindowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Appearance::color(Appearance::Color::kanbanColumnBackground, palette()));
}

void MainWindowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLoader();
}

void MainWindowView::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
    // Whatever is added later, the loader bar stays on top of it.
    if (event->type() == QEvent::ChildAdded && m_loaderView && event->child() != m_loaderView)
        QMetaObject::invokeMethod(this, [this] { placeLoader(); }, Qt::QueuedConnection);
}
