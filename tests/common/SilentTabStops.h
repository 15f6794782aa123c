#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>
#include <QWidget>

// The controls Tab stops at in a window (as Qt picks them: visible, enabled, taking focus by
// Tab, not handing it to a proxy) that a person could neither see nor hear: without an
// accessible name, or without a size. Each as "class objectName (width x height)", "; "
// between them.
inline QString silentTabStops(QWidget *window)
{
    QStringList silent;
    for (QWidget *next = window->nextInFocusChain(); next && next != window; next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !next->isEnabled()
            || !next->isVisibleTo(window) || next->focusProxy())
            continue;
        QAccessibleInterface *control = QAccessible::queryAccessibleInterface(next);
        const QString name = control ? control->text(QAccessible::Name) : QString();
        if (name.trimmed().isEmpty() || next->width() <= 0 || next->height() <= 0)
            silent.append(QStringLiteral("%1 %2 (%3x%4)")
                              .arg(QString::fromLatin1(next->metaObject()->className()), next->objectName())
                              .arg(next->width())
                              .arg(next->height()));
    }
    return silent.join(QStringLiteral("; "));
}
