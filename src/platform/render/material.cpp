/*
 * Turns material JSON into a Material, rejecting anything it doesn't recognise. The loader reads
 * the file, hands the text to parseMaterial and puts the path in front of any error. Keys that are
 * absent leave the Material's existing values alone, so the struct's initializers act as the
 * defaults.
 */
#include "platform/render/material.h"

#include <nlohmann/json.hpp>

#include "platform/data/asset.h"
#include "platform/data/asset_path.h"
#include "platform/data/json_file.h"

namespace sb {

// Built once on the first call and shared from then on, so the returned reference stays valid
// while callers hold it.
const std::shared_ptr<const Material>& defaultMaterial() {
    static const std::shared_ptr<const Material> m = [] {
        auto d = std::make_shared<Material>();
        d->color = {0.8f, 0.8f, 0.8f, 1.0f};
        return d;
    }();
    return m;
}

namespace {
// A missing key counts as success and leaves `out` untouched.
bool readNumber(const nlohmann::json& j, const char* key, float lo, float hi, float& out,
                std::string& error) {
    if (!j.contains(key)) return true;
    float v = 0.0f;
    if (!floatFromJson(j[key], v)) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    // Written as a negation so that NaN, which fails both comparisons, is rejected as well.
    if (!(v >= lo && v <= hi)) {
        error = std::string("\"") + key + "\" must lie in " + nlohmann::json(lo).dump() + ".." +
                nlohmann::json(hi).dump();
        return false;
    }
    out = v;
    return true;
}
}  // namespace

bool parseMaterial(const std::string& text, Material& out, std::string& error) {
    nlohmann::json j;
    if (!parseJsonText(text, j, error)) return false;
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Refusing unknown keys turns a misspelling such as "roughnes" into an error instead of a
    // silent default.
    for (const auto& [key, value] : j.items()) {
        if (key != "color" && key != "texture" && key != "roughness" && key != "emission" &&
            key != "textureScale") {
            error = "unknown key \"" + key + "\"";
            return false;
        }
        (void)value;
    }
    if (j.contains("color")) {
        const auto& c = j["color"];
        // Alpha starts at 1, so [0.2, 0.4, 0.6] gives an opaque colour.
        float f[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        bool ok = c.is_array() && (c.size() == 3 || c.size() == 4);
        for (size_t i = 0; ok && i < c.size(); ++i)
            ok = floatFromJson(c[i], f[i]);
        if (!ok) {
            error = "\"color\" must be a list of 3 or 4 numbers";
            return false;
        }
        out.color = {f[0], f[1], f[2], f[3]};
    }
    if (j.contains("texture")) {
        if (!j["texture"].is_string()) {
            error = "\"texture\" must be an asset path";
            return false;
        }
        std::string why;
        std::string tex = j["texture"].get<std::string>();
        if (!isSafeAssetPath(tex, &why)) {
            error = "\"texture\": " + why;
            return false;
        }
        out.texture = tex;
    }
    // Stops at the first bad number, so `error` holds that one's reason. Fields parsed earlier
    // have already been written to `out` by then.
    return readNumber(j, "roughness", 0.0f, 1.0f, out.roughness, error) &&
           readNumber(j, "emission", 0.0f, 1.0f, out.emission, error) &&
           readNumber(j, "textureScale", 0.0f, 1000.0f, out.textureScale, error);
}

void registerMaterialLoader() {
    AssetCache::registerLoader<Material>([](AssetCache& cache, const std::string& path,
                                            std::string& error) -> std::shared_ptr<const void> {
        std::string text;
        if (!readTextFile(cache.fullPath(path), path, JsonLimits{}.maxBytes, text, error))
            return nullptr;
        // Parsing into a fresh object means a failure drops the half-filled material instead of
        // handing it out.
        auto m = std::make_shared<Material>();
        m->path = path;
        if (!parseMaterial(text, *m, error)) {
            error = path + ": " + error;
            return nullptr;
        }
        return m;
    });
}

}  // namespace sb
