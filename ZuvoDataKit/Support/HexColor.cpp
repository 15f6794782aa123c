#include "Support/HexColor.h"

namespace {

HexColor make(int red, int green, int blue, double alpha)
{
    return HexColor{red / 255.0, green / 255.0, blue / 255.0, alpha};
}

} // namespace

std::optional<HexColor> HexColor::fromHexString(const QString &text, double alpha)
{
    QStringView digits(text);
    if (digits.startsWith(u'#'))
        digits = digits.mid(1);
    // A sign is accepted by the number reader, as it counts toward the length; a signed
    // text of the right length reads like its digits.
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 16);
    if (!ok || digits.isEmpty())
        return std::nullopt;
    for (QChar c : digits) {
        if (!(c.isDigit() && c.unicode() < 128) && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F')
            && c != u'+' && c != u'-')
            return std::nullopt;
    }
    if (digits.size() == 6)
        return make(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), alpha);
    if (digits.size() == 3)
        return make(int((value >> 8) & 0xF) * 17, int((value >> 4) & 0xF) * 17, int(value & 0xF) * 17, alpha);
    return std::nullopt;
}

std::optional<HexColor> HexColor::fromHex(qint64 value, double alpha)
{
    if (value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    return make(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), alpha);
}
