/*
 * Returns the two asset folders from path macros fixed at compile time.
 */
#include "platform/core/asset_root.h"

namespace sb {

std::filesystem::path defaultAssetRoot() {
    return SANDBOX_ASSET_DIR;
}

std::filesystem::path generatedAssetRoot() {
    return SANDBOX_GENERATED_ASSET_DIR;
}

}  // namespace sb
