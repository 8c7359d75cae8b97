// Fuzzes the scene and template loader: each input is read as a template file (through the
// asset cache, as a placement would load it) and as a scene file, which is then opened and
// run for a few frames so that what the loader lets through meets the components and physics.
// The asset folder is a scratch copy of the game's own, so that inputs can place
// the real templates and materials.
#include <cstdint>
#include <string>

#include "fuzz_setup.h"
#include "platform/data/asset.h"
#include "platform/scene/template.h"
#include "platform/scene/world.h"

using sb::fuzz::scratchAssets;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sb::fuzz::prepareGame();
    scratchAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = sb::fuzz::writeScratchInput("fuzz_input.json", data, size);
    const auto owned = sb::fuzz::scratchWorld();
    sb::World& world = *owned;
    std::string why;
    world.assets().load<sb::Template>("fuzz_input.json", &why);
    if (world.loadSceneNow(file, &why))
        for (int i = 0; i < 5; ++i)
            world.frame(1.0f / 60.0f);
    return 0;
}
