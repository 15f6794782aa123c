#pragma once

#include <QString>

// Looks up an id-based translation. Without a loaded catalogue qtTrId hands the id back,
// so the English text given beside the id stands in: a raw key never reaches the screen.
// Call sites pass the id through QT_TRID_NOOP with a //% comment so lupdate sees both.
namespace DataKitStrings {

QString localized(const char *id, const char *englishText);

} // namespace DataKitStrings
