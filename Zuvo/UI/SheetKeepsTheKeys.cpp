#include "UI/SheetKeepsTheKeys.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

void SheetKeepsTheKeys::install()
{
    static QPointer<SheetKeepsTheKeys> installed;
    if (installed || !qApp)
        return;
    installed = new SheetKeepsTheKeys(qApp);
    qApp->installEventFilter(installed);
}

bool SheetKeepsTheKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::WindowActivate)
        return false;
    auto *window = qobject_cast<QWidget *>(watched);
    QWidget *modal = QApplication::activeModalWidget();
    if (!window || !window->isWindow() || !modal || modal == window || !modal->isVisible())
        return false;
    // Only the window the sheet blocks: its parent window, or any under an application-modal one.
    const QWidget *owner = modal->parentWidget() ? modal->parentWidget()->window() : nullptr;
    if (modal->windowModality() != Qt::ApplicationModal && owner != window)
        return false;
    // On the next turn: the window system is still busy activating the window clicked.
    const QPointer<QWidget> sheet(modal);
    QTimer::singleShot(0, sheet, [sheet] {
        if (sheet && sheet->isVisible()) {
            sheet->raise();
            sheet->activateWindow();
        }
    });
    return false;
}
