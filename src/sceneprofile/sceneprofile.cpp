#include "sceneprofile/sceneprofile.h"

#include "base/fieldreader.h"
#include "base/linefile.h"
#include "base/numbers.h"

#include <algorithm>
#include <array>

namespace gd {

namespace {

// Codes written for each TextureFlagList() position, in order: position 3, "Masked", writes 4, and
// position 5 writes 64.
constexpr std::array<int, 6> kTextureFlagCodes{0, 1, 2, 4, 8, 64};

// Shininess and fog range are slider positions, but the file holds a decimal: position 50 goes
// through formatDecimal as 0.5.
QString sliderAsDecimal(int position) { return formatDecimal(position / 100.0); }

} // namespace

const QStringList& FogModeList()
{
    static const QStringList list{QStringLiteral("No fog"), QStringLiteral("Linear fog")};
    return list;
}

const QStringList& TextureFlagList()
{
    static const QStringList list{QStringLiteral("Standard"), QStringLiteral("Color"),
                                  QStringLiteral("Alpha"),    QStringLiteral("Masked"),
                                  QStringLiteral("Mipmapped"), QStringLiteral("Spherical Reflection")};
    return list;
}

int textureFlagCode(int position)
{
    // Any position outside the six entries, including the -1 of no selection, writes -1, which
    // textureFlagPositionOfCode maps back to nothing.
    if (position < 0 || position >= int(kTextureFlagCodes.size()))
        return -1;
    return kTextureFlagCodes[size_t(position)];
}

int textureFlagPositionOfCode(int code)
{
    if (code == 65) // "Spherical Reflection" with the "Color" bit
        return 5;
    // Every other code is looked up in the table; a code not in it, such as 3, gives -1.
    const auto found = std::find(kTextureFlagCodes.begin(), kTextureFlagCodes.end(), code);
    return found == kTextureFlagCodes.end() ? -1 : int(found - kTextureFlagCodes.begin());
}

namespace SceneProfileFile {

QStringList toLines(const SceneProfile& p)
{
    return {
        formatDecimal(p.ZoomFactor),
        p.ZoomPanning ? QStringLiteral("1") : QStringLiteral("0"),
        formatDecimal(p.ZoomPanSpeed),
        formatDecimal(p.TopSpeed),
        QString::number(p.Brightness),
        QString::number(p.Spheres),
        QString::number(p.Segments),
        sliderAsDecimal(p.Shininess),
        p.EntityTexture,
        QString::fromLatin1(WallTextureName),
        p.FogMode == 1 ? QStringLiteral("1") : QStringLiteral("-1"),
        QString::number(p.FogRed),
        QString::number(p.FogGreen),
        QString::number(p.FogBlue),
        sliderAsDecimal(p.FogRange),
        QString::number(textureFlagCode(p.TextureFlag)),
        QStringLiteral("1"),
        QStringLiteral("1"),
        QString::number(p.MaxBlocks),
        QStringLiteral("2000"),
        QString::number(p.BackSegments),
    };
}

void write(const QString& path, const SceneProfile& profile)
{
    writeLines(path, toLines(profile));
}

ReadResult read(const QString& path, SceneProfile& profile)
{
    auto reader = LineReader::open(path);
    if (!reader)
        return ReadResult::notOpened();
    return read(*reader, profile);
}

ReadResult read(LineReader& reader, SceneProfile& p)
{
    // Past the end of a short file lines read as empty; the next numeric
    // line then fails, and line 21 is numeric, so a short file always fails.
    return FieldReader::readAll(reader, [&p](FieldReader& in) {
        p.ZoomFactor = in.decimal(0, 100);
        p.ZoomPanning = in.text() == QLatin1String("1");
        p.ZoomPanSpeed = in.decimal(0, 100);
        p.TopSpeed = in.decimal(0, 100);
        p.Brightness = in.integer(0, 1000);
        p.Spheres = in.integer(0, 100);
        p.Segments = in.integer(0, 100);
        p.Shininess = in.hundredths(0, 100);
        p.EntityTexture = in.text();
        in.skip(); // wall texture: always our own picture
        // The -1 written for no fog, like any value below 1, reads back as position 0, "No fog".
        p.FogMode = in.integer() >= 1 ? 1 : 0;
        p.FogRed = in.integer(0, 255);
        p.FogGreen = in.integer(0, 255);
        p.FogBlue = in.integer(0, 255);
        p.FogRange = in.hundredths(0, 10);
        // An unknown code keeps the current TextureFlag instead of clearing it.
        if (const int position = textureFlagPositionOfCode(in.integer()); position >= 0)
            p.TextureFlag = position;
        in.skip(); // fixed lines 17 and 18
        in.skip();
        p.MaxBlocks = in.integer(0, 100);
        in.skip(); // fixed line 20
        p.BackSegments = in.integer(0, 100);
    });
}

} // namespace SceneProfileFile
} // namespace gd
