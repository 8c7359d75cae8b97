#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sb {

class AssetCache;
class Scene;
class SceneList;
class World;

// Where a world's scenes come from: the build's scene list, the asset cache that holds the
// templates scenes place, and the building of a scene file into a staged scene. The world
// asks only this; reading files is the data layer's business.
class SceneSource {
public:
    virtual ~SceneSource() = default;

    virtual AssetCache& assets() = 0;
    virtual const SceneList& sceneList() = 0;
    // The file of the listed scene with this index; nullopt when the list has none.
    virtual std::optional<std::filesystem::path> listedFile(int index) = 0;
    // The list's index of a scene file, or -1 when it is not listed.
    virtual int listedIndex(const std::filesystem::path& file) = 0;
    // Builds a scene file into `into` (a scene that is not live yet), all or nothing; false
    // with the loader's report (file, JSON path, what is wrong) in `errors`.
    virtual bool build(const std::filesystem::path& file, const std::string& displayName,
                       Scene& into, std::string& errors) = 0;
    // The templates a scene file places that are not loaded yet, each once, in file order: a
    // staged load reads them one a frame before it builds the scene.
    virtual std::vector<std::string> templatesToLoad(const std::filesystem::path& file) = 0;
    // A failure here is reported with its file and place when the scene is built.
    virtual void loadTemplate(const std::string& path) = 0;
};

// The scene files under the world's asset root. Defined by the data layer, which reads them;
// every world starts with it.
std::unique_ptr<SceneSource> makeSceneFiles(World& world);

}  // namespace sb
