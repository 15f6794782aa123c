/*
 * Passes one key with different flag masks to portableText() and compares the text with Qt's
 * portable names, where the command flag becomes Ctrl and the control flag becomes Meta.
 */
#include "Services/KeyboardShortcut.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyboardShortcut, PlatformModifierFlagsBecomePortableModifiers)
{
    using namespace KeyboardShortcut;
    // The rows also fix the order of the names: Meta, Ctrl, Alt, Shift.
    const struct
    {
        quint64 flags;
        const char *text;
    } cases[] = {
        {0, "K"},
        {commandFlag, "Ctrl+K"},
        {commandFlag | optionFlag, "Ctrl+Alt+K"},
        {commandFlag | optionFlag | shiftFlag, "Ctrl+Alt+Shift+K"},
        {controlFlag | shiftFlag, "Meta+Shift+K"},
        {controlFlag | commandFlag | optionFlag | shiftFlag, "Meta+Ctrl+Alt+Shift+K"},
        {commandFlag | 0x1, "Ctrl+K"}, // device bits are no modifier
    };
    for (const auto &row : cases)
        EXPECT_EQ(portableText(QStringLiteral("K"), row.flags), QLatin1String(row.text)) << row.text;
}

} // namespace
