// Fuzzes the scene and template loader: each input is read as a template file (through the
// asset cache, as a placement would load it) and as a scene file, which is then opened and
// run for a few frames so that what the loader lets through meets the components and physics.
// It is also loaded as a saved creation into the Playground, kept open between inputs and
// opened afresh after each save that went in.
// The asset folder is a scratch folder linking to the game's own, so that inputs can place
// the real templates and materials.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>
#include "game_types.h"

#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/data/asset_path.h"
#include "platform/data/json_file.h"
#include "platform/data/scene_list.h"
#include "platform/data/template.h"
#include "platform/scene/world.h"
#include "saves/save_document.h"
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

sb::World& playground() {
    static std::unique_ptr<sb::World> world = [] {
        sb::WorldOptions options;
        options.assetRoot = scratchAssets();
        auto w = std::make_unique<sb::World>(options);
        sb::installModules(*w, sb::RunOptions{}, true);
        return w;
    }();
    return *world;
}

void openPlayground() {
    sb::World& w = playground();
    const sb::SceneEntry* entry = w.sceneList().byIndex(2);
    std::string why;
    if (!entry || !w.loadSceneNow(entry->file, &why, entry->index)) {
        std::fprintf(stderr, "cannot open the Playground: %s\n", why.c_str());
        std::abort();
    }
    w.frame(1.0f / 60.0f);
}

void loadAsSave(const std::string& text) {
    nlohmann::json doc;
    std::string why;
    if (!sb::parseJsonText(text, doc, why)) return;
    if (!sb::applySave(playground(), doc, "fuzz_input.json", why)) return;
    for (int i = 0; i < 3; ++i)
        playground().frame(1.0f / 60.0f);
    openPlayground();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sb::registerAllComponentTypes();
    sb::Log::setEchoToStderr(false);
    scratchAssets();
    openPlayground();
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
    loadAsSave(text);
    return 0;
}
