/*
 * Puts one prefix for each known flag before the key name, in a fixed order: commandFlag and
 * optionFlag with "N" give "Ctrl+Alt+N".
 */
#include "Services/KeyboardShortcut.h"

namespace KeyboardShortcut {

QString portableText(const QString &keyName, quint64 flags)
{
    QString text;
    if (flags & controlFlag)
        text += QStringLiteral("Meta+");
    if (flags & commandFlag)
        text += QStringLiteral("Ctrl+");
    if (flags & optionFlag)
        text += QStringLiteral("Alt+");
    if (flags & shiftFlag)
        text += QStringLiteral("Shift+");
    return text + keyName;
}

} // namespace KeyboardShortcut
