/*
 * Builds each of the editor's fixed drop-down lists once, as a function-local static, and returns
 * it by reference. The project stores only positions in these lists, so their order is what both
 * the editor and the stored files rely on.
 */
#include "project/choicelists.h"

namespace gd {

const QStringList& ScreenModeList()
{
    static const QStringList list = [] {
        const char* sizes[] = {"640x480",   "800x600",   "1024x768",  "1152x864",  "1280x768",
                               "1280x1024", "1400x1050", "1600x1200", "1792x1344", "1800x1440",
                               "1920x1080", "1920x1200", "1920x1440", "2048x1536"};
        QStringList entries{QStringLiteral("Default system mode")};
        // Depth is the outer loop, so positions 1 to 14 are the 16-bit sizes and 15 to 28 the
        // 32-bit ones; position 15 is "640x480 pixels, 32 bit". With the first entry that makes 29
        // positions.
        for (int depth : {16, 32})
            for (const char* size : sizes)
                entries << QStringLiteral("%1 pixels, %2 bit").arg(QLatin1String(size)).arg(depth);
        return entries;
    }();
    return list;
}

const QStringList& SceneList()
{
    // The last entry, position 16, is the one CustomScenePosition names.
    static const QStringList list{
        QStringLiteral("Prestidigitation"), QStringLiteral("Wind flags"),
        QStringLiteral("Spectrum analysis"), QStringLiteral("Discotheque"),
        QStringLiteral("Collisions"),        QStringLiteral("Hypnosis"),
        QStringLiteral("Another dimensions"), QStringLiteral("In volcano"),
        QStringLiteral("Maya grotto"),       QStringLiteral("Scorching sun"),
        QStringLiteral("Magic glass"),       QStringLiteral("~Random scene"),
        QStringLiteral("Evening party"),     QStringLiteral("Black Hole"),
        QStringLiteral("Spirit room"),       QStringLiteral("Empty space"),
        QStringLiteral("CUSTOM SCENE")};
    return list;
}

const QStringList& FlashQualityList()
{
    static const QStringList list{QStringLiteral("High draw quality but low performance"),
                                  QStringLiteral("High performance but low draw quality")};
    return list;
}

} // namespace gd
