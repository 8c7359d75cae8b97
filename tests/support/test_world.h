#pragma once

#include <string>

#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/scene/entity.h"
#include "platform/scene/template.h"
#include "platform/scene/world.h"

namespace sb::test {

// A headless world for tests: every component type registered, the headless modules
// installed, a fixed frame time of 1/60 s, the log captured and the playbacks recorded. Every
// process-wide holder starts from its launch value (seed 1, time scale 1, the settings' defaults)
// and goes back to it when the world goes. Physics steps on one thread unless a test asks for more:
// the machine's core count must not decide what a test sees.
class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit TestWorld(WorldOptions options = defaultOptions(), int physicsThreads = 1);
    ~TestWorld();

    // The game's own assets, read in place: for tests and benches on the shipped maps.
    static WorldOptions gameAssets();
    static WorldOptions defaultOptions();

    World& world() { return *world_; }
    World* operator->() { return world_.get(); }
    LogCapture& log() { return log_; }

    void step(int frames = 1);
    // Steps whole frames until at least `s` seconds of real time went by.
    void seconds(float s);

    Entity* create(const std::string& name, Entity* parent = nullptr) {
        return world_->createEntity(name, parent);
    }
    // Loads a scene from JSON text as the current scene; the loader's messages on failure.
    bool loadSceneText(const std::string& json, std::string* errors = nullptr);
    // Loads the game's own scene of that index from the scene list, then steps one frame so
    // its components have started; the loader's messages on failure.
    bool loadShippedScene(int index, std::string* errors);
    // Writes a file under a fresh temporary asset folder (for template and scene fixtures).
    std::string writeAsset(const std::string& relPath, const std::string& text);

private:
    LogCapture log_;
    std::string tempAssets_;
    std::string scratch_;  // scenes written by loadSceneText on the game's own assets
    std::unique_ptr<World> world_;
};

}  // namespace sb::test
