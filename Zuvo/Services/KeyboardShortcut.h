#pragma once

#include <QString>

// The stored form of the two global shortcuts: one key with its modifiers, kept as the
// portable text of a key sequence ("Ctrl+Alt+N"), which reads the same on every platform
// (Qt shows Ctrl as Command on macOS). The widgets read and write it with QKeySequence.
namespace KeyboardShortcut {

// Modifier flags as macOS key events carry them.
inline constexpr quint64 shiftFlag = 0x20000;
inline constexpr quint64 controlFlag = 0x40000;
inline constexpr quint64 optionFlag = 0x80000;
inline constexpr quint64 commandFlag = 0x100000;

// The portable text of the key (its portable name, "N") with the modifiers of those
// flags: Command becomes Ctrl, Option becomes Alt, Control becomes Meta, Shift stays
// Shift, in the order QKeySequence writes them. Other flag bits are ignored.
QString portableText(const QString &keyName, quint64 flags);

} // namespace KeyboardShortcut
