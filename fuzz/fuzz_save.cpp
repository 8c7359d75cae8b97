// Fuzzes the reader of saved creations: each input is a save file put into a small stand-in
// of the Playground as --load puts one (the kept backup copy included), then the map runs a
// few frames so that what the reader lets through meets the physics.
#include <cstdint>
#include <string>

#include "fuzz_setup.h"
#include "platform/scene/world.h"
#include "saves/save_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sb::fuzz::prepareGame();
    sb::fuzz::tinyPlayground();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = sb::fuzz::writeScratchInput("fuzz_save.json", data, size);
    const auto owned = sb::fuzz::scratchWorld();
    sb::World& world = *owned;
    std::string error, note;
    if (!world.loadSceneNow(sb::fuzz::tinyPlayground(), &error, 2)) __builtin_trap();
    world.frame(1.0f / 60.0f);
    if (sb::loadCreation(world, file, error, note))
        for (int i = 0; i < 5; ++i)
            world.frame(1.0f / 60.0f);
    return 0;
}
