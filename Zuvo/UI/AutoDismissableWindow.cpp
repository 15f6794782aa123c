/*
 * Lends a floating window to a content widget that belongs to someone else. The content is a Qt
 * child while shown, so each way out (replacement, dismissal, destruction) hides it and takes its
 * parent away. Losing activation dismisses the window for good, while a change of the
 * application's state only hides it for a time.
 */
#include "UI/AutoDismissableWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A window of its own, placed exactly, never taking the focus.
constexpr Qt::WindowFlags suggestionWindowFlags = Qt::ToolTip | Qt::FramelessWindowHint;

} // namespace

AutoDismissableWindow::AutoDismissableWindow(QWidget *parent) : QWidget(parent, suggestionWindowFlags)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The fields size the window; the content fits in whatever they give.
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &AutoDismissableWindow::applicationStateChanged);
}

AutoDismissableWindow::~AutoDismissableWindow()
{
    // Runs before QWidget's destructor, which would delete the content as a child. The QPointer is
    // null if its owner deleted it already.
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
    }
}

void AutoDismissableWindow::setContentWidget(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
    }
    m_content = content;
    if (content) {
        m_layout->addWidget(content);
        content->show();
    }
}

void AutoDismissableWindow::attachTo(QWidget *window)
{
    // setParent() makes a new native window and hides it, so the frame is put back here and the
    // caller has to show it again.
    const QRect frame = geometry();
    setParent(window, suggestionWindowFlags);
    setGeometry(frame);
}

void AutoDismissableWindow::detach()
{
    setParent(nullptr, suggestionWindowFlags);
}

void AutoDismissableWindow::dismiss()
{
    setContentWidget(nullptr);
    hide();
}

void AutoDismissableWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        dismiss();
}

void AutoDismissableWindow::applicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive && isVisible()) {
        // Set only if the window was visible, so one that was hidden already stays hidden on
        // return.
        m_hiddenByDeactivation = true;
        hide();
    } else if (state == Qt::ApplicationActive && m_hiddenByDeactivation) {
        m_hiddenByDeactivation = false;
        // A dismissal in the meantime cleared the content, and an empty window is not brought
        // back.
        if (m_content)
            show();
    }
}
