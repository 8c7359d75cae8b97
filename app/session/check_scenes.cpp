/*
 * Loads scene and template files without playing them and gathers what is wrong as lines of text.
 * Both entry points go through the same sorted list of template files, so their messages follow
 * path order and not the order the file system gives. Neither stops at the first problem: a file
 * that fails adds its message and the walk goes on.
 */
#include "session/check_scenes.h"

#include <algorithm>
#include <filesystem>

#include "platform/data/asset.h"
#include "platform/data/scene_list.h"
#include "platform/data/scene_loader.h"
#include "platform/reflect/type_registry.h"
#include "platform/scene/entity.h"
#include "platform/scene/template.h"
#include "platform/scene/world.h"

namespace sb {

namespace {
// Every template file under assets/templates, as asset paths, sorted.
std::vector<std::string> templateFiles(World& world) {
    std::vector<std::string> templates;
    std::error_code ec;
    auto root = world.assetRoot();
    // With the error code, a folder that is missing or can't be read turns the iterator into the
    // end iterator instead of throwing, so the loop ends with the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root / "templates", ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Lexical: resolving the links of a file that is a loop of links would throw.
        if (it->path().extension() == ".json")
            templates.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(templates.begin(), templates.end());
    return templates;
}
}  // namespace

std::vector<std::string> checkAllScenes(World& world) {
    std::vector<std::string> errors;
    const SceneList& list = world.sceneList();
    errors.insert(errors.end(), list.problems().begin(), list.problems().end());
    if (list.count() == 0)
        errors.push_back("no scenes found in " + (world.assetRoot() / "scenes").string());

    // Every .json under scenes/, listed or not (demo scenes are opened by path).
    std::vector<std::filesystem::path> scenes;
    std::error_code ec;
    // This walk stays in the top folder, unlike the one for templates. A missing folder gives an
    // empty range through ec.
    for (const auto& item : std::filesystem::directory_iterator(world.assetRoot() / "scenes", ec))
        if (item.path().extension() == ".json") scenes.push_back(item.path());
    std::sort(scenes.begin(), scenes.end());
    for (const auto& file : scenes) {
        // Each file gets its own local scene, destroyed at the end of the pass, so entities don't
        // pile up from one file to the next.
        Scene staged(world, file.stem().string(), false);
        LoadReport r =
            loadSceneFile(file, "scenes/" + file.filename().string(), staged, world.assets());
        errors.insert(errors.end(), r.errors.begin(), r.errors.end());
    }

    for (const auto& t : templateFiles(world)) {
        std::string why;
        if (!world.assets().load<Template>(t, &why)) errors.push_back(why);
    }
    return errors;
}

std::vector<std::string> templateWarnings(World& world) {
    std::vector<std::string> warnings;
    for (const auto& path : templateFiles(world)) {
        auto t = world.assets().load<Template>(path);
        // A template that did not load is passed over in silence, since checkAllScenes is the one
        // that reports it.
        if (!t || !t->root()) continue;
        t->root()->forEachInTree([&](Entity& e) {
            for (const auto& c : e.components()) {
                // The check is optional for a component type. Where there is one it appends to
                // found, and two findings in one template become two lines with the same path in
                // front.
                if (!c->type().templateCheck) continue;
                std::vector<std::string> found;
                c->type().templateCheck(*c, found);
                for (const auto& f : found)
                    warnings.push_back(path + ": " + f);
            }
        });
    }
    return warnings;
}

}  // namespace sb
