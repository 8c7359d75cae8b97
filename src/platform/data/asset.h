#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

#include "platform/reflect/field_codec.h"

namespace sb {

class World;
class Scene;

// A field that names an asset (template, clip, material, sprite) by its path under assets/.
// T declares `static constexpr const char* kAssetKind`, the word used in messages.
template <class T>
class Asset {
public:
    Asset() = default;
    Asset(std::string path, std::shared_ptr<const T> value)
        : path_(std::move(path)), value_(std::move(value)) {}

    const T* get() const { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    const T& operator*() const { return *value_; }
    explicit operator bool() const { return value_ != nullptr; }
    const std::string& path() const { return path_; }
    const std::shared_ptr<const T>& shared() const { return value_; }

private:
    std::string path_;
    std::shared_ptr<const T> value_;
};

// Loads each asset once per world and keeps it while the world lives. Loaders are
// registered per asset type by the module that owns the type.
class AssetCache {
public:
    using Loader = std::function<std::shared_ptr<const void>(AssetCache&, const std::string& path,
                                                             std::string& error)>;
    template <class T>
    static void registerLoader(Loader loader) {
        loaders()[typeid(T)] = std::move(loader);
    }

    explicit AssetCache(World& world);
    ~AssetCache();

    World& world() const { return *world_; }
    // Where entity trees of templates live: a scene that never ticks.
    Scene& templateStore() { return *store_; }
    // The file behind a path under assets/ (the path must already be checked as safe).
    std::string fullPath(const std::string& path) const;

    // nullptr, with a message, for an unsafe path, an unknown type or a failed load. A
    // failed load is remembered with its message, as a good one is: a template placed a
    // thousand times is read once either way.
    std::shared_ptr<const void> load(std::type_index type, const std::string& path,
                                     std::string& error);
    template <class T>
    std::shared_ptr<const T> load(const std::string& path, std::string* error = nullptr) {
        std::string e;
        auto v = std::static_pointer_cast<const T>(load(typeid(T), path, e));
        if (error) *error = e;
        return v;
    }
    template <class T>
    Asset<T> get(const std::string& path, std::string* error = nullptr) {
        return Asset<T>(path, load<T>(path, error));
    }
    // Puts a finished value in the cache under a path (loaders call it before a nested
    // load so that cycles end at the value being built).
    void put(std::type_index type, const std::string& path, std::shared_ptr<const void> value);
    void forget(std::type_index type, const std::string& path);
    bool contains(std::type_index type, const std::string& path) const {
        return cache_.count({type, path}) != 0;
    }

private:
    static std::map<std::type_index, Loader>& loaders();
    World* world_;
    std::unique_ptr<Scene> store_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
    std::map<std::pair<std::type_index, std::string>, std::string> failed_;
};

template <class T>
struct FieldCodec<Asset<T>> {
    static std::string typeName() { return T::kAssetKind; }
    static void read(Asset<T>& v, const nlohmann::json& j, ReadContext& ctx) {
        std::string path;
        NameRead got = readNameOrNull(j, ctx, "an asset path (string) or null", path);
        if (got == NameRead::Null) v = {};
        if (got != NameRead::Name) return;
        v = Asset<T>(path, std::static_pointer_cast<const T>(ctx.loadAsset(typeid(T), path)));
    }
    static void write(const Asset<T>& v, WriteContext&, nlohmann::json& out) {
        if (v.path().empty())
            writeNull(out);
        else
            writeString(v.path(), out);
    }
    static bool equal(const Asset<T>& a, const Asset<T>& b) { return a.path() == b.path(); }
    static void remap(Asset<T>&, const RefRemap&) {}
};

}  // namespace sb
