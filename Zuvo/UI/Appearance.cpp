/*
 * Supplies the colours and fonts of the interface and keeps text readable against its background.
 * A colour request is answered from the palette for the label roles and otherwise from a fixed
 * light and dark pair, chosen by how dark the palette's window is. The contrast functions build on
 * each other: contrastRatio measures, withContrast mixes until a minimum is met, and readableText
 * and the placeholder functions apply that with 4.5. Once installed, a filter on the application
 * repeats the placeholder correction after every change of its palette.
 */
#include "UI/Appearance.h"

#include "Services/LogCategories.h"
#include "Support/HexColor.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Both colours are invalid when default-constructed, which is what pairOf() returns for a role
// without a pair.
struct Pair
{
    QColor light;
    QColor dark;
};

QColor rgb255(int red, int green, int blue)
{
    return QColor(red, green, blue);
}

// The light values are the application's fixed colours; the dark ones keep the same roles
// on a dark window.
Pair pairOf(Appearance::Color which)
{
    using C = Appearance::Color;
    switch (which) {
    case C::jiraBlue:
        return { rgb255(36, 136, 245), rgb255(61, 151, 247) };
    case C::issueBackground:
    case C::eventBackground:
        return { Qt::white, rgb255(43, 43, 46) };
    case C::appWhite:
        return { Qt::white, rgb255(35, 35, 38) };
    case C::offWhite:
        return { rgb255(251, 251, 251), rgb255(40, 40, 43) };
    case C::border:
        return { rgb255(223, 226, 229), rgb255(58, 59, 62) };
    case C::lightBorder:
        return { rgb255(223, 226, 229), rgb255(51, 52, 55) };
    case C::darkBorder:
        return { QColor::fromRgbF(0.65f, 0.64f, 0.63f), rgb255(110, 109, 107) };
    case C::selection:
        return { QColor::fromRgbF(0.0f, 0.37f, 0.83f), QColor::fromRgbF(0.04f, 0.45f, 0.9f) };
    case C::kanbanColumnBackground:
        return { rgb255(238, 239, 244), rgb255(37, 37, 40) };
    case C::cellHover:
        return { QColor::fromRgbF(0.91f, 0.95f, 0.98f), rgb255(47, 58, 71) };
    case C::popoverBackground:
        return { Qt::white, rgb255(42, 42, 45) };
    case C::textfieldBackgroundInPopover:
        return { Qt::white, rgb255(31, 31, 34) };
    case C::sidebarTintIcon:
        return { Qt::black, rgb255(230, 230, 230) };
    case C::placeholderGray:
        return { QColor::fromRgbF(0.76f, 0.76f, 0.76f), QColor::fromRgbF(0.76f, 0.76f, 0.76f) };
    // color() answers these three from the palette and does not get here for them. A new role
    // needs a case in this switch, or it ends in the invalid pair below.
    case C::textPrimary:
    case C::textSecondary:
    case C::textTertiary:
        break;
    }
    return {};
}

// Replaces the colour's own alpha rather than scaling it.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Sets the application palette's placeholders readable whenever the palette changes.
class PlaceholderKeeper final : public QObject
{
public:
    using QObject::QObject;

    void apply()
    {
        // Setting the palette below raises another palette change, which comes back through
        // eventFilter(); the flag stops that nested call.
        if (m_applying)
            return;
        QPalette palette = QApplication::palette();
        if (!Appearance::makePlaceholdersReadable(palette))
            return;
        m_applying = true;
        QApplication::setPalette(palette);
        m_applying = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object sees the events of other objects too, hence the test
        // of the receiver.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_applying = false;
};

} // namespace

namespace Appearance {

// Returns the palette's own placeholder, alpha included, when it already reaches 4.5; otherwise an
// adjusted colour. Adjusting a result again leaves it as it is, so repeated palette changes
// settle.
QColor readablePlaceholder(const QPalette &palette, QPalette::ColorGroup group)
{
    const QColor base = palette.color(group, QPalette::Base);
    const QColor own = palette.color(group, QPalette::PlaceholderText);
    // As the field shows it: a translucent placeholder over the field's base.
    const float a = own.alphaF();
    // Half-transparent black on a white base is seen as grey 0.5, with a contrast of about 4.0.
    // That is too low, so withContrast() moves it towards black text: 5 percent gives about 4.3,
    // and 10 percent gives about 4.8 and is taken.
    const QColor seen = QColor::fromRgbF(own.redF() * a + base.redF() * (1 - a), own.greenF() * a + base.greenF() * (1 - a),
        own.blueF() * a + base.blueF() * (1 - a));
    if (contrastRatio(seen, base) >= 4.5)
        return own;
    return withContrast(seen, base, palette.color(group, QPalette::Text), 4.5);
}

bool makePlaceholdersReadable(QPalette &palette)
{
    bool changed = false;
    // The disabled group is left as the palette has it.
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        const QColor readable = readablePlaceholder(palette, group);
        if (readable != palette.color(group, QPalette::PlaceholderText)) {
            palette.setColor(group, QPalette::PlaceholderText, readable);
            changed = true;
        }
    }
    // False tells the caller that the palette needs no setting, which spares a needless round of
    // change events.
    return changed;
}

void installReadablePlaceholders()
{
    // The keeper is a child of the application, so this pointer turns null when the application
    // goes, and a later application can get its own. A second call for the same one does nothing.
    static QPointer<PlaceholderKeeper> installed;
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!application || installed)
        return;
    installed = new PlaceholderKeeper(application);
    application->installEventFilter(installed);
    // Corrects the palette already in force; the filter only reacts to later changes.
    installed->apply();
}

bool isDark(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so this splits at the middle. Only the window colour counts,
    // not the system's setting.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor color(Color which, const QPalette &palette)
{
    // The label colours follow the palette's own text colour, as system label colours do.
    const QColor text = palette.color(QPalette::WindowText);
    switch (which) {
    case Color::textPrimary:
        return text;
    case Color::textSecondary:
        // Dim, yet still 4.5 to 1 on the windows, rows and cards of either palette.
        return withAlpha(text, 0.62);
    case Color::textTertiary:
        return withAlpha(text, 0.26);
    default:
        break;
    }
    // The label roles have returned by now, so only roles with a fixed pair remain.
    const Pair pair = pairOf(which);
    return isDark(palette) ? pair.dark : pair.light;
}

QColor color(Color which)
{
    return color(which, QApplication::palette());
}

qreal contrastRatio(const QColor &a, const QColor &b)
{
    // Relative luminance of each colour.
    const auto luminance = [](const QColor &color) {
        // Undoes the sRGB encoding, because luminance adds up only in linear light.
        const auto linear = [](qreal channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const qreal first = luminance(a);
    const qreal second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor withContrast(const QColor &color, const QColor &background, const QColor &towards, qreal minimumContrast)
{
    // Starts at 0 percent, so a colour that already passes keeps its hue, and takes the first step
    // of 5 that passes, which stays closest to the original. Mixed results are opaque. After 95
    // percent the target itself is returned, even if it misses the minimum too.
    for (int percent = 0; percent < 100; percent += 5) {
        const qreal t = percent / 100.0;
        const QColor mixed = QColor::fromRgbF(float(color.redF() * (1 - t) + towards.redF() * t),
            float(color.greenF() * (1 - t) + towards.greenF() * t), float(color.blueF() * (1 - t) + towards.blueF() * t));
        if (contrastRatio(mixed, background) >= minimumContrast)
            return mixed;
    }
    return towards;
}

QColor readableText(const QColor &color, const QColor &background, const QPalette &palette)
{
    // The result can only be as readable as the palette's text colour is on this background.
    return withContrast(color, background, palette.color(QPalette::WindowText), 4.5);
}

std::optional<QColor> colorFromHex(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.startsWith(u'#'))
        digits.remove(0, 1);
    // Short forms and forms with alpha are refused: "#2488F5" passes and gives 36, 136, 245, while
    // "#28F" does not.
    if (digits.size() != 6)
        return std::nullopt;
    for (const QChar c : digits) {
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!hex)
            return std::nullopt;
    }
    const std::optional<HexColor> parsed = HexColor::fromHexString(digits);
    if (!parsed)
        return std::nullopt;
    return QColor::fromRgbF(
        float(parsed->red), float(parsed->green), float(parsed->blue), float(parsed->alpha));
}

QFont systemFont(qreal size)
{
    QFont result = QApplication::font();
    // A pixel size replaces any point size of the application font; 12.5 rounds to 13.
    result.setPixelSize(qRound(size));
    return result;
}

QFont font(FontFace face, qreal size)
{
    static const QString family = QStringLiteral("SF Pro Text");
    // Looked up once per process, so a family added after the first call goes unnoticed.
    static const bool available = QFontDatabase::hasFamily(family);
    QFont result = available ? QFont(family) : systemFont(size);
    if (!available) {
        // Fonts are requested over and over, so the fallback is logged once for each face.
        static QSet<int> reported;
        if (!reported.contains(int(face))) {
            reported.insert(int(face));
            qCInfo(lcUi) << "Font not found";
        }
    }
    // Size, weight and slant are applied to the fallback as well, so a missing family changes only
    // the letter shapes.
    result.setPixelSize(qRound(size));
    result.setWeight(face == FontFace::semibold ? QFont::DemiBold : QFont::Normal);
    result.setItalic(face == FontFace::italic);
    return result;
}

} // namespace Appearance
