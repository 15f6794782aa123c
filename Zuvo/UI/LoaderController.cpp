/*
 * Keeps a count of show requests and turns it into fades of a strip that is made lazily. An event
 * filter on the application object also sees the resizes and state changes of its windows and
 * feeds them to the same window methods that can be called directly. Full screen changes leave the
 * count alone, and it decides whether the strip returns.
 */
#include "UI/LoaderController.h"

#include "UI/GradiantLoaderView.h"
#include "UI/LoaderView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

LoaderController::LoaderController(QObject *parent) : QObject(parent)
{
    // Every window of the application drives the strip, not only the one holding it.
    QCoreApplication::instance()->installEventFilter(this);
}

LoaderController::~LoaderController()
{
    // With a parent, the strip is the parent's to delete; the QPointer is null if that has already
    // happened.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

LoaderView *LoaderController::view()
{
    if (!m_view)
        m_view = new LoaderView();
    return m_view;
}

GradiantLoaderView *LoaderController::gradient()
{
    return view()->loaderView();
}

void LoaderController::show(bool resetCounter)
{
    // After three plain shows the count is 3 and needs three hides; show(true) sets it to 1, so a
    // single hide fades out.
    m_showCounter = resetCounter ? 1 : m_showCounter + 1;
    gradient()->startFadeIn();
}

void LoaderController::hide()
{
    m_showCounter -= 1;
    if (m_showCounter > 0)
        return;
    // A hide without a matching show would leave -1, and the next show would then only reach 0.
    m_showCounter = 0;
    gradient()->startFadeOut();
}

void LoaderController::windowDidResize()
{
    gradient()->restartProgressAnimation();
}

void LoaderController::windowWillEnterFullScreen()
{
    gradient()->startFadeOut();
}

void LoaderController::windowDidEnterFullScreen()
{
    if (m_showCounter > 0)
        gradient()->startFadeIn();
}

void LoaderController::windowWillExitFullScreen()
{
    gradient()->startFadeOut();
}

void LoaderController::windowDidExitFullScreen()
{
    if (m_showCounter > 0)
        gradient()->startFadeIn();
}

bool LoaderController::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The widget test must come before the cast. Testing m_view keeps a mere resize from creating
    // the strip through gradient().
    if ((type == QEvent::Resize || type == QEvent::WindowStateChange) && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->isWindow() && m_view) {
        if (type == QEvent::Resize) {
            windowDidResize();
        } else {
            // Qt reports the change once it happened: the strip goes out and comes back.
            const auto *change = static_cast<QWindowStateChangeEvent *>(event);
            const bool was = change->oldState().testFlag(Qt::WindowFullScreen);
            const bool is = static_cast<QWidget *>(watched)->windowState().testFlag(Qt::WindowFullScreen);
            // Other state changes, such as minimising, leave both flags equal and are passed over.
            if (!was && is) {
                windowWillEnterFullScreen();
                windowDidEnterFullScreen();
            } else if (was && !is) {
                windowWillExitFullScreen();
                windowDidExitFullScreen();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
