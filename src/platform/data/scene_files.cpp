/*
 * Serves a world's scene files: looks them up by index, builds them into a scene and loads the
 * templates they name. One asset cache is shared by the scene loader and the template calls, so a
 * template loaded ahead is already in memory when the scene is built.
 */
#include "platform/data/scene_files.h"

#include "platform/data/scene_loader.h"
#include "platform/scene/template.h"
#include "platform/scene/world.h"

namespace sb {

std::unique_ptr<SceneSource> makeSceneFiles(World& world) {
    return std::make_unique<SceneFiles>(world);
}

SceneFiles::SceneFiles(World& world) : world_(world), assets_(world) {
    registerTemplateLoader();
}

const SceneList& SceneFiles::sceneList() {
    // Created on first use and kept, so later calls get the same list object.
    if (!sceneList_) sceneList_ = std::make_unique<SceneList>(world_.assetRoot() / "scenes");
    return *sceneList_;
}

std::optional<std::filesystem::path> SceneFiles::listedFile(int index) {
    const SceneEntry* entry = sceneList().byIndex(index);
    if (!entry) return std::nullopt;
    return entry->file;
}

int SceneFiles::listedIndex(const std::filesystem::path& file) {
    return sceneList().indexOf(file);
}

bool SceneFiles::build(const std::filesystem::path& file, const std::string& displayName,
                       Scene& into, std::string& errors) {
    LoadReport report = loadSceneFile(file, displayName, into, assets_);
    if (report.ok()) return true;
    errors = report.text();
    return false;
}

std::vector<std::string> SceneFiles::templatesToLoad(const std::filesystem::path& file) {
    std::vector<std::string> out;
    // Only successfully cached templates are left out; one that failed before is listed again.
    for (auto& path : templatesNamedInFile(file))
        if (!assets_.contains(typeid(Template), path)) out.push_back(path);
    return out;
}

void SceneFiles::loadTemplate(const std::string& path) {
    // The message is dropped here, but the cache gives it again when the template is next
    // requested.
    assets_.load<Template>(path);
}

}  // namespace sb
