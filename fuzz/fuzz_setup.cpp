/*
 * Prepares what the fuzzers share within one process: registered component types, a quiet log and
 * a private copy of the asset folder. scratchAssets makes that copy on its first call and keeps
 * the path in a static. tinyPlayground, writeScratchInput and scratchWorld all go through it, so
 * none of them needs the folder set up beforehand.
 */
#include "fuzz_setup.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include "game_types.h"
#include "platform/core/asset_root.h"
#include "platform/core/log.h"
#include "platform/scene/world.h"
#include "session/options.h"
#include "session/session.h"

namespace fs = std::filesystem;

namespace sb::fuzz {

void prepareGame() {
    registerAllComponentTypes();
    Log::setEchoToStderr(false);
}

const fs::path& scratchAssets() {
    static const fs::path root = [] {
        // The process id keeps fuzzers running side by side apart: process 4711 gets
        // sandbox-fuzz-4711.
        fs::path dir = fs::temp_directory_path() / ("sandbox-fuzz-" + std::to_string(getpid()));
        // Leftovers of an earlier process with the same id go first, because the copy below throws
        // on a file that already exists.
        fs::remove_all(dir);
        fs::copy(defaultAssetRoot(), dir, fs::copy_options::recursive);
        return dir;
    }();
    return root;
}

const fs::path& tinyPlayground() {
    static const fs::path file = [] {
        fs::path dir = scratchAssets() / "fuzz_maps";
        fs::create_directories(dir);
        fs::copy_file(fs::path(SANDBOX_FUZZ_MAPS) / "02_Playground.json",
                      dir / "02_Playground.json", fs::copy_options::overwrite_existing);
        return dir / "02_Playground.json";
    }();
    return file;
}

fs::path writeScratchInput(const char* name, const uint8_t* data, size_t size) {
    fs::path file = scratchAssets() / name;
    // The unnamed stream closes at the end of this statement, so the bytes are written out before
    // the path is returned; an earlier input of the same name is replaced.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

std::unique_ptr<World> scratchWorld() {
    WorldOptions options;
    options.assetRoot = scratchAssets();
    auto world = std::make_unique<World>(options);
    installModules(*world, RunOptions{}, true);
    return world;
}

}  // namespace sb::fuzz
