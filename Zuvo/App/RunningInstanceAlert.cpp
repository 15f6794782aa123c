#include "App/RunningInstanceAlert.h"

#include <QCoreApplication>
#include <QMessageBox>

void showRunningInstanceNotAnswering()
{
    //% "Zuvo is already running"
    const QString title = qtTrId("SingleInstance_notAnswering_title");
    //% "Zuvo is already open but does not answer. It may be busy: wait a moment and try again. If it stays unresponsive, quit it before you open Zuvo again."
    const QString message = qtTrId("SingleInstance_notAnswering_message");
    QMessageBox box(QMessageBox::Warning, title, message, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("SingleInstance.notAnsweringAlert"));
    box.setAccessibleName(title);
    box.exec();
}
