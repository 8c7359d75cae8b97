/*
 * Resolves a type and path to a shared asset value, running the loader registered for that type on
 * the first request. Good values and failure messages are kept in two maps under the same key, and
 * later requests are answered from them. The loader table is static and so shared by all caches,
 * while the maps and the template scene belong to one cache.
 */
#include "platform/data/asset.h"

#include "platform/data/asset_path.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"

namespace sb {

std::map<std::type_index, AssetCache::Loader>& AssetCache::loaders() {
    static std::map<std::type_index, Loader> map;
    return map;
}

AssetCache::AssetCache(World& world)
    : world_(&world), store_(std::make_unique<Scene>(world, "templates", false)) {}

AssetCache::~AssetCache() {
    cache_.clear();
    store_.reset();
}

std::string AssetCache::fullPath(const std::string& path) const {
    return (world_->assetRoot() / path).string();
}

std::shared_ptr<const void> AssetCache::load(std::type_index type, const std::string& path,
                                             std::string& error) {
    std::string why;
    if (!isSafeAssetPath(path, &why)) {
        error = why + ": \"" + path + "\"";
        return nullptr;
    }
    auto key = std::make_pair(type, path);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    if (auto it = failed_.find(key); it != failed_.end()) {
        error = it->second;
        return nullptr;
    }
    if (!isInsideAssetRoot(world_->assetRoot(), path, &why)) {
        error = why + ": \"" + path + "\"";
        failed_[key] = error;
        return nullptr;
    }
    auto loader = loaders().find(type);
    if (loader == loaders().end()) {
        // Not remembered as a failure, so the same load can succeed once a loader is registered.
        error =
            "no loader for assets of type " + demangledName(type.name()) + " (\"" + path + "\")";
        return nullptr;
    }
    auto value = loader->second(*this, path, error);
    if (value) {
        cache_[key] = value;
    } else {
        // The loader may have put an unfinished value here before a nested load. Since the cache
        // is consulted before the failures, leaving it would make the next load return that value.
        cache_.erase(key);
        failed_[key] = error;
    }
    return value;
}

void AssetCache::put(std::type_index type, const std::string& path,
                     std::shared_ptr<const void> value) {
    cache_[{type, path}] = std::move(value);
}

void AssetCache::forget(std::type_index type, const std::string& path) {
    cache_.erase({type, path});
}

}  // namespace sb
