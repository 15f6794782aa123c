/*
 * Lets QLineEdit handle the key first, then accepts Escape so that it stops here.
 */
#include "UI/CancelableTextField.h"

#include <QKeyEvent>

void CancelableTextField::keyPressEvent(QKeyEvent *event)
{
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit textFieldDidCancel(this);
    }
}
