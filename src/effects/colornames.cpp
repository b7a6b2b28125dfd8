/*
 * Converts colour names and numbers into opaque QColors. kNames holds every name, and each entry
 * is either a fixed RGB value, an index into kSystemColours resolved through the current
 * application palette, or the no-colour case. StringToColor tries the names case-insensitively
 * before it parses the text as a number. ColorNames builds its list once, from that same table and
 * in its order, so the list and the lookup cannot drift apart.
 */
#include "effects/colornames.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace gd {

namespace {

// Windows system colour index -> the palette colour playing the same part.
struct SystemColour {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Position in this array is the systemIndex used by kNames, so entries must not be reordered.
// Every System entry in kNames uses an index from 0 to 24.
constexpr std::array<SystemColour, 25> kSystemColours{{
    {QPalette::Active, QPalette::Button},          // 0 scroll bar
    {QPalette::Active, QPalette::Dark},            // 1 desktop background
    {QPalette::Active, QPalette::Highlight},       // 2 active caption
    {QPalette::Inactive, QPalette::Highlight},     // 3 inactive caption
    {QPalette::Active, QPalette::Window},          // 4 menu
    {QPalette::Active, QPalette::Base},            // 5 window
    {QPalette::Active, QPalette::Shadow},          // 6 window frame
    {QPalette::Active, QPalette::WindowText},      // 7 menu text
    {QPalette::Active, QPalette::Text},            // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Window},          // 10 active border
    {QPalette::Inactive, QPalette::Window},        // 11 inactive border
    {QPalette::Active, QPalette::Mid},             // 12 application work space
    {QPalette::Active, QPalette::Highlight},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
    {QPalette::Active, QPalette::Button},          // 15 button face
    {QPalette::Active, QPalette::Dark},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText},      // 18 button text
    {QPalette::Inactive, QPalette::HighlightedText}, // 19 inactive caption text
    {QPalette::Active, QPalette::Light},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow},          // 21 3D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 22 3D light
    {QPalette::Active, QPalette::ToolTipText},     // 23 info text
    {QPalette::Active, QPalette::ToolTipBase},     // 24 info background
}};

// Selects which NamedColour field is read: rgb for Fixed, systemIndex for System, and neither for
// NoColour.
enum Kind { Fixed, System, NoColour };

struct NamedColour {
    const char* name;
    Kind kind;
    QRgb rgb;       // fixed colours
    int systemIndex;
};

// Table order is the order ColorNames returns; the unused field of each entry is zero.
constexpr std::array<NamedColour, 42> kNames{{
    {"cl3DDkShadow", System, 0, 21},
    {"cl3DLight", System, 0, 22},
    {"clActiveBorder", System, 0, 10},
    {"clActiveCaption", System, 0, 2},
    {"clAppWorkSpace", System, 0, 12},
    {"clAqua", Fixed, 0xff00ffff, 0},
    {"clBackground", System, 0, 1},
    {"clBlack", Fixed, 0xff000000, 0},
    {"clBlue", Fixed, 0xff0000ff, 0},
    {"clBtnFace", System, 0, 15},
    {"clBtnHighlight", System, 0, 20},
    {"clBtnShadow", System, 0, 16},
    {"clBtnText", System, 0, 18},
    {"clCaptionText", System, 0, 9},
    {"clFuchsia", Fixed, 0xffff00ff, 0},
    {"clGray", Fixed, 0xff808080, 0},
    {"clGrayText", System, 0, 17},
    {"clGreen", Fixed, 0xff008000, 0},
    {"clHighlight", System, 0, 13},
    {"clHighlightText", System, 0, 14},
    {"clInactiveBorder", System, 0, 11},
    {"clInactiveCaption", System, 0, 3},
    {"clInactiveCaptionText", System, 0, 19},
    {"clInfoBk", System, 0, 24},
    {"clInfoText", System, 0, 23},
    {"clLime", Fixed, 0xff00ff00, 0},
    {"clMaroon", Fixed, 0xff800000, 0},
    {"clMenu", System, 0, 4},
    {"clMenuText", System, 0, 7},
    {"clNavy", Fixed, 0xff000080, 0},
    {"clNone", NoColour, 0, 0},
    {"clOlive", Fixed, 0xff808000, 0},
    {"clPurple", Fixed, 0xff800080, 0},
    {"clRed", Fixed, 0xffff0000, 0},
    {"clScrollBar", System, 0, 0},
    {"clSilver", Fixed, 0xffc0c0c0, 0},
    {"clTeal", Fixed, 0xff008080, 0},
    {"clWhite", Fixed, 0xffffffff, 0},
    {"clWindow", System, 0, 5},
    {"clWindowFrame", System, 0, 6},
    {"clWindowText", System, 0, 8},
    {"clYellow", Fixed, 0xffffff00, 0},
}};

// index is unchecked and must be 0-24; it comes only from kNames.
QColor systemColour(int index)
{
    const SystemColour& entry = kSystemColours[size_t(index)];
    QColor colour = QGuiApplication::palette().color(entry.group, entry.role);
    // Palette colours may carry transparency, so alpha is forced opaque to match the fixed
    // colours, which all have ff alpha.
    colour.setAlpha(255);
    return colour;
}

// A 32-bit integer as text: optional sign and decimal digits, or "$" and up
// to eight hexadecimal digits.
std::optional<quint32> parseColourNumber(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    if (text.startsWith(QLatin1Char('$'))) {
        const QString digits = text.mid(1);
        // A bare "$" is rejected. More than eight digits is also rejected, so the value always
        // fits in 32 bits.
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        // Only hexadecimal letters and digits pass, so signs, spaces or prefixes after "$" are
        // refused before toUInt sees them.
        for (QChar ch : digits)
            if (!ch.isDigit() && !QStringLiteral("abcdefABCDEF").contains(ch))
                return std::nullopt;
        const quint32 value = digits.toUInt(&ok, 16);
        return ok ? std::optional<quint32>(value) : std::nullopt;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A sign counts only as the first character and only when something follows it, so "-" or
        // "+" alone fails.
        const bool sign = i == 0 && (ch == QLatin1Char('-') || ch == QLatin1Char('+')) && text.size() > 1;
        if (!sign && !(ch >= QLatin1Char('0') && ch <= QLatin1Char('9')))
            return std::nullopt;
    }
    // Decimal text must fit an int, so "4294967295" fails. Negative values wrap, so "-1" becomes
    // 0xFFFFFFFF, which is white.
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<quint32>(static_cast<quint32>(value)) : std::nullopt;
}

} // namespace

const QStringList& ColorNames()
{
    // Built on the first call only; later calls return the same list.
    static const QStringList names = [] {
        QStringList list;
        for (const NamedColour& entry : kNames)
            list << QString::fromLatin1(entry.name);
        return list;
    }();
    return names;
}

std::optional<QColor> StringToColor(const QString& text)
{
    // Names are tried before numbers, and the first name that matches in any case wins.
    for (const NamedColour& entry : kNames) {
        if (text.compare(QLatin1String(entry.name), Qt::CaseInsensitive) != 0)
            continue;
        switch (entry.kind) {
        case Fixed: return QColor::fromRgb(entry.rgb);
        case System: return systemColour(entry.systemIndex);
        // clNone gives black rather than no colour, so it never reaches the number parser.
        case NoColour: return QColor(Qt::black);
        }
    }
    const std::optional<quint32> value = parseColourNumber(text);
    if (!value)
        return std::nullopt;
    const quint32 v = *value;
    // Byte 0 is red, byte 1 is green, byte 2 is blue, and byte 3 is ignored. For example "$0000FF"
    // or "255" gives v=0xFF, which is red 255, green 0, blue 0.
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

} // namespace gd
