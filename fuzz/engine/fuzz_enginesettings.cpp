// The engine's "3dtemp.dat": any bytes give settings inside their ranges,
// with at most one problem reported per line.

#include "base/linefile.h"
#include "project/choicelists.h"
#include "project/engineparameterfile.h"

#include "fuzzsupport.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gd;
    QStringList problems;
    LineReader reader = LineReader::fromBytes(fuzzBytes(data, size));
    // Each line's problems go into problems, and whatever the bytes, every value read must land
    // inside the ranges checked below.
    const EngineParameters s = EngineParameterFile::read(reader, problems);
    // Both ends are inclusive, and a NaN fails both comparisons, so it counts as outside.
    const auto within = [](double value, double low, double high) { return value >= low && value <= high; };
    // screenMode may be any index of ScreenModeList, 0 to size minus one, and sceneIndex may equal
    // CustomScenePosition itself.
    if (!within(s.screenWidth, 0, 100000) || !within(s.screenHeight, 0, 100000)
        || !within(s.screenMode, 0, double(gd::ScreenModeList().size()) - 1) || !std::isfinite(s.transitionSpeed)
        || !within(s.transitionSpeed, 0, 100000) || !within(s.sceneIndex, 0, gd::CustomScenePosition)
        || !within(s.textureCount, 0, EngineParameterFile::MaxTextures))
        fuzzFinding("a setting outside its range");
    // Up to seven problems pass; an eighth is a finding.
    if (problems.size() > 7)
        fuzzFinding("more problems than lines", problems);
    return 0;
}
