#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sb {

class AssetCache;
class Entity;
class Scene;

// Scene and template files are JSON entity trees:
//   { "id": "crate1", "name": "Crate", "tag": "Untagged", "layer": "Default", "active": true,
//     "transform": { "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1] },
//     "components": [ { "type": "RigidBody", "mass": 2 } ],
//     "children": [ ... ] }
// An entry with "template": "templates/crate.json" places a copy of that template and may
// override its name, tag, layer, transform, components' fields and add children.
// A scene file is { "name": "...", "entities": [ ... ] }; a template file is one entity.
// Fields hold only what differs from the defaults; references name entity ids of the file.
//
// Loading is all or nothing: any fault leaves nothing built and is reported as
// "<file>: <JSON path>: <what is wrong>".
//
// One file may build at most kMaxEntitiesPerLoad entities (templates' copies included) nested
// at most kMaxEntityDepth levels, and templates may place templates kMaxTemplateNesting files
// deep: templates that place each other four times over would otherwise expand exponentially.
constexpr int kMaxEntitiesPerLoad = 100000;
constexpr int kMaxEntityDepth = 64;
constexpr int kMaxTemplateNesting = 32;

struct LoadReport {
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
    std::string text() const;
};

// Builds a scene file's entities into `into` (a scene that is not live yet).
LoadReport loadSceneFile(const std::filesystem::path& file, const std::string& displayName,
                         Scene& into, AssetCache& assets);
LoadReport loadSceneJson(const nlohmann::json& doc, const std::string& displayName, Scene& into,
                         AssetCache& assets);
// Registers the loader of Template assets with the asset cache.
// The template paths that a scene file names (strings "templates/....json" anywhere in it),
// each once, in file order; empty when the file cannot be read. A staged load preloads them
// one by one before it builds the scene.
std::vector<std::string> templatesNamedInFile(const std::filesystem::path& file);

void registerTemplateLoader();

// Writes a tree back to the file form, storing only values that differ from the defaults.
nlohmann::json saveEntityTree(const Entity& root);
nlohmann::json saveScene(const Scene& scene);

}  // namespace sb
