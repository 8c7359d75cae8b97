#include "platform/scene/world.h"

#include <algorithm>

#include "platform/data/asset.h"
#include "platform/data/scene_list.h"
#include "platform/data/scene_loader.h"
#include "platform/scene/entity.h"

namespace sb {

World::World(WorldOptions options)
    : options_(std::move(options)),
      assets_(std::make_unique<AssetCache>(*this)),
      scene_(std::make_unique<Scene>(*this, "empty", true)) {
    registerTemplateLoader();
}

World::~World() {
    tearDownScene();
    scene_.reset();
    assets_.reset();
    // Modules go last, in reverse: components above released their backend objects.
    while (!modules_.empty())
        modules_.pop_back();
}

const SceneList& World::sceneList() {
    if (!sceneList_) sceneList_ = std::make_unique<SceneList>(options_.assetRoot / "scenes");
    return *sceneList_;
}

void World::setScreenSize(int w, int h) {
    options_.screenWidth = std::max(1, w);
    options_.screenHeight = std::max(1, h);
}

}  // namespace sb
