// Fuzzes the script reader: each input is read as a script file and run for a few frames
// against a tiny scene (a camera and a box) with every module a headless session has.
#include <cstdint>
#include <string>

#include "fuzz_setup.h"
#include "platform/data/json_file.h"
#include "platform/scene/world.h"
#include "session/options.h"
#include "session/script_runner.h"
#include "session/session.h"

namespace {
const std::string kAssets = std::string(SANDBOX_TEST_FIXTURES) + "/assets";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sb::fuzz::prepareGame();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json doc;
    std::string error;
    if (!sb::parseJsonText(std::string(reinterpret_cast<const char*>(data), size), doc, error))
        return 0;
    sb::WorldOptions options;
    options.assetRoot = kAssets;
    sb::World world(options);
    auto& script = world.addModule<sb::ScriptRunner>();
    sb::installModules(world, sb::RunOptions{}, true);
    if (!world.loadSceneNow(kAssets + "/scenes/00_Tiny.json", &error)) __builtin_trap();
    if (!script.load(doc, error)) return 0;
    for (int i = 0; i < 20 && !script.finished() && !script.failed(); ++i)
        world.frame(1.0f / 60.0f);
    return 0;
}
