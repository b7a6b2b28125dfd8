// The engine's read of a scene profile: any bytes give a profile and a wall
// picture name that stays inside textures/ (a bare file name, never the
// folder itself or the one above it).

#include "engineinputs.h"

#include "base/linefile.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QStringList problems;
    const gd::engine::LoadedScene scene = gd::engine::parseScene(gd::LineReader::fromBytes(fuzzBytes(data, size)),
                                                                 QStringLiteral("Profiles/fuzz.pro"), problems);
    const QString& name = scene.wallTextureName;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String(".."))
        fuzzFinding("a wall picture outside textures/", {name});
    if (problems.size() > 2)
        fuzzFinding("more than one problem for the profile and one for its picture", problems);
    return 0;
}
