/*
 * Hosts the central area's view and passes on to it what the presenter wants shown, while errors
 * and alerts go to sheets. The presenter hears viewDidLoad once, at the first show event, so it
 * has to be set before then; one set later is not told.
 */
#include "Modules/MainView/Views/MainViewViewController.h"

#include "Modules/MainView/Views/MainViewView.h"
#include "UI/AlertSheet.h"

#include <QVBoxLayout>

MainViewViewController::MainViewViewController(QWidget *parent)
    : QWidget(parent)
    , m_view(new MainViewView(this))
{
    setObjectName(QStringLiteral("MainViewViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void MainViewViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    // Set before the presenter is called, so that a further show event arising from its response
    // does not report loading twice.
    m_loaded = true;
    if (auto presenter = m_presenter.lock())
        presenter->viewDidLoad();
}

void MainViewViewController::show(const Content &content)
{
    if (const MainViewViewState *state = content.state())
        return m_view->showState(*state);
    if (auto *child = qobject_cast<QWidget *>(content.viewController()))
        m_view->embed(child);
}

void MainViewViewController::handle(const ZuvoDataKitError &error)
{
    AlertSheet::showError(this, error);
}

void MainViewViewController::showAlert(const QString &title, const QString &message, std::function<void()> completion)
{
    AlertSheet::showAlert(this, title, message, std::move(completion));
}
