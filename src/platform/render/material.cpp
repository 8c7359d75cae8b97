#include "platform/render/material.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/data/asset.h"
#include "platform/data/asset_path.h"

namespace sb {

const std::shared_ptr<const Material>& defaultMaterial() {
    static const std::shared_ptr<const Material> m = [] {
        auto d = std::make_shared<Material>();
        d->color = {0.8f, 0.8f, 0.8f, 1.0f};
        return d;
    }();
    return m;
}

namespace {
bool readNumber(const nlohmann::json& j, const char* key, float lo, float hi, float& out,
                std::string& error) {
    if (!j.contains(key)) return true;
    if (!j[key].is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    float v = j[key].get<float>();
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
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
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
        bool ok = c.is_array() && (c.size() == 3 || c.size() == 4);
        for (const auto& e : c)
            ok = ok && e.is_number();
        if (!ok) {
            error = "\"color\" must be a list of 3 or 4 numbers";
            return false;
        }
        out.color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                     c.size() == 4 ? c[3].get<float>() : 1.0f};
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
    return readNumber(j, "roughness", 0.0f, 1.0f, out.roughness, error) &&
           readNumber(j, "emission", 0.0f, 1.0f, out.emission, error) &&
           readNumber(j, "textureScale", 0.0f, 1000.0f, out.textureScale, error);
}

void registerMaterialLoader() {
    AssetCache::registerLoader<Material>([](AssetCache& cache, const std::string& path,
                                            std::string& error) -> std::shared_ptr<const void> {
        std::ifstream in(cache.fullPath(path));
        if (!in) {
            error = "cannot open material " + path;
            return nullptr;
        }
        std::stringstream text;
        text << in.rdbuf();
        auto m = std::make_shared<Material>();
        m->path = path;
        if (!parseMaterial(text.str(), *m, error)) {
            error = path + ": " + error;
            return nullptr;
        }
        return m;
    });
}

}  // namespace sb
