#include "platform/scene/world.h"

#include <algorithm>

#include "platform/scene/entity.h"

namespace sb {

World::World(WorldOptions options)
    : options_(std::move(options)),
      source_(makeSceneFiles(*this)),
      scene_(std::make_unique<Scene>(*this, "empty", true)) {}

World::~World() {
    tearDownScene();
    scene_.reset();
    source_.reset();
    // Modules go last, in reverse: components above released their backend objects.
    while (!modules_.empty())
        modules_.pop_back();
}

const SceneList& World::sceneList() {
    return source_->sceneList();
}

void World::setScreenSize(int w, int h) {
    options_.screenWidth = std::max(1, w);
    options_.screenHeight = std::max(1, h);
}

}  // namespace sb
