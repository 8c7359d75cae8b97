#include "fuzz_setup.h"

#include <unistd.h>

#include <string>

#include "game_types.h"
#include "platform/core/log.h"
#include "platform/data/asset_path.h"

namespace fs = std::filesystem;

namespace sb::fuzz {

void prepareGame() {
    registerAllComponentTypes();
    Log::setEchoToStderr(false);
}

const fs::path& scratchAssets() {
    static const fs::path root = [] {
        fs::path dir = fs::temp_directory_path() / ("sandbox-fuzz-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::copy(defaultAssetRoot(), dir, fs::copy_options::recursive);
        return dir;
    }();
    return root;
}

}  // namespace sb::fuzz
