/*
 * Builds, on the first call, a folder for this process with a symbolic link to each entry of the
 * default asset root.
 */
#include "scratch_assets.h"

#include <unistd.h>

#include <string>

#include "platform/data/asset_path.h"

namespace fs = std::filesystem;

namespace sb::fuzz {

const fs::path& scratchAssets() {
    static const fs::path root = [] {
        fs::path dir = fs::temp_directory_path() / ("sandbox-fuzz-" + std::to_string(getpid()));
        fs::create_directories(dir);
        // Names already present are skipped, because creating a link over an existing one throws.
        for (const auto& item : fs::directory_iterator(defaultAssetRoot()))
            if (!fs::exists(dir / item.path().filename()))
                fs::create_directory_symlink(item.path(), dir / item.path().filename());
        return dir;
    }();
    return root;
}

}  // namespace sb::fuzz
