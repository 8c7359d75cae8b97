// Fuzzes the scene and template loader: each input is read as a template file (through the
// asset cache, as a placement would load it) and as a scene file, which is then opened and
// run for a few frames so that what the loader lets through meets the components and physics.
// The asset folder is a scratch folder linking to the game's own, so that inputs can place
// the real templates and materials.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "game_types.h"
#include "platform/core/asset_root.h"
#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/scene/template.h"
#include "platform/scene/world.h"
#include "session/options.h"
#include "session/session.h"

namespace fs = std::filesystem;

namespace {

fs::path scratchAssets() {
    static const fs::path root = [] {
        fs::path dir = fs::temp_directory_path() / ("sandbox-fuzz-" + std::to_string(getpid()));
        fs::create_directories(dir);
        for (const auto& item : fs::directory_iterator(sb::defaultAssetRoot()))
            if (!fs::exists(dir / item.path().filename()))
                fs::create_directory_symlink(item.path(), dir / item.path().filename());
        return dir;
    }();
    return root;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sb::registerAllComponentTypes();
    sb::Log::setEchoToStderr(false);
    scratchAssets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(scratchAssets() / "fuzz_input.json", std::ios::binary);
        out << text;
    }
    sb::WorldOptions options;
    options.assetRoot = scratchAssets();
    sb::World world(options);
    sb::installModules(world, sb::RunOptions{}, true);
    std::string why;
    world.assets().load<sb::Template>("fuzz_input.json", &why);
    if (world.loadSceneNow(scratchAssets() / "fuzz_input.json", &why))
        for (int i = 0; i < 5; ++i)
            world.frame(1.0f / 60.0f);
    return 0;
}
