#pragma once

#include <memory>

#include "platform/data/asset.h"
#include "platform/data/scene_list.h"
#include "platform/scene/scene_source.h"

namespace sb {

// The world's scenes as files: the scene list of <asset root>/scenes, read when first asked
// for, and scene and template files read by the scene loader into the world's asset cache.
class SceneFiles : public SceneSource {
public:
    explicit SceneFiles(World& world);

    AssetCache& assets() override { return assets_; }
    const SceneList& sceneList() override;
    std::optional<std::filesystem::path> listedFile(int index) override;
    int listedIndex(const std::filesystem::path& file) override;
    bool build(const std::filesystem::path& file, const std::string& displayName, Scene& into,
               std::string& errors) override;
    std::vector<std::string> templatesToLoad(const std::filesystem::path& file) override;
    void loadTemplate(const std::string& path) override;

private:
    World& world_;
    AssetCache assets_;
    std::unique_ptr<SceneList> sceneList_;
};

}  // namespace sb
