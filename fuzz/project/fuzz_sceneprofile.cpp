// The 3D scene profile (".pro"): any bytes read without a crash, every value
// inside its control's range, and a resave is stable.

#include "sceneprofile/sceneprofile.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

namespace {

// Wrapping the reader means the range check runs on both reads fuzzLineReader makes: the one from
// the fuzz bytes and the one from the resaved lines. A failure prints the profile as it would be
// saved.
void readProfile(gd::LineReader& reader, gd::SceneProfile& p)
{
    gd::SceneProfileFile::read(reader, p);
    const auto within = [](double value, double low, double high) { return value >= low && value <= high; };
    // All bounds are inclusive. TextureFlag may be -1 or any index of TextureFlagList, and the fog
    // colour channels lie between 0 and 255.
    if (!within(p.ZoomFactor, 0, 100) || !within(p.ZoomPanSpeed, 0, 100) || !within(p.TopSpeed, 0, 100)
        || !within(p.Brightness, 0, 1000) || !within(p.Spheres, 0, 100) || !within(p.Segments, 0, 100)
        || !within(p.Shininess, 0, 100) || !within(p.FogMode, 0, 1) || !within(p.FogRed, 0, 255)
        || !within(p.FogGreen, 0, 255) || !within(p.FogBlue, 0, 255) || !within(p.FogRange, 0, 10)
        || !within(p.TextureFlag, -1, gd::TextureFlagList().size() - 1) || !within(p.MaxBlocks, 0, 100)
        || !within(p.BackSegments, 0, 100))
        fuzzFinding("a value outside its control's range", gd::SceneProfileFile::toLines(p));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzLineReader<gd::SceneProfile>(data, size, readProfile, gd::SceneProfileFile::toLines);
}
