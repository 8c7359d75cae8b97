#pragma once

#include <string>

#include <gtest/gtest.h>

#include "interaction/itemSpawner_v2.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "state/global_otherVals.h"
#include "state/staticSettingsHolder.h"
#include "support/test_world.h"

namespace sb::test {

// A small map seen from a camera at (0, 2, -10) looking along +Z: a ground whose top is at
// y = 0, the UI event system and the interaction tool with one catalogue of test templates.
// Each test adds the bodies it needs.
class SandboxTest : public ::testing::Test {
protected:
    TestWorld tw;

    // Writes the test templates and loads the map; `toolFields` are extra JSON fields of
    // the tool ("\"ActionID\": 4, ...").
    void loadMap(const std::string& toolFields = "", const std::string& extraEntities = "");

    // Loads a map whose text ends inside the tool's component: the extra tool fields and
    // entities close it, then the creation steps run.
    void loadToolMap(std::string scene, const std::string& toolFields,
                     const std::string& extraEntities);

    // A template file under templates/<name>.json.
    void writeTemplate(const std::string& name, const std::string& json) {
        std::string path = "templates/";
        path += name;
        path += ".json";
        tw.writeAsset(path, json);
    }

    Entity* tool() { return tw->scene().find("Tool"); }
    itemSpawner_v2* spawner();
    Camera* camera() { return tw->scene().find("Main Camera")->getComponent<Camera>(); }
    Input& input() { return *tw->module<Input>(); }
    const std::vector<PlaybackRecord>& played() { return tw->module<Audio>()->recorded(); }

    // A press at a world point, through the main camera. The frame that handles it is the
    // last one run, so nothing has been simulated since the action.
    void tapWorld(Vector3 point);
    void tapScreen(Vector2 screen);
    // A press whose ray meets nothing: straight up the top edge of the screen.
    void tapSky();

    // An entity of the map or spawned into it, by name, with its body (or null).
    Entity* find(const std::string& name) { return tw->scene().find(name); }
    RigidBody* body(const std::string& name) {
        Entity* e = find(name);
        return e ? e->getComponent<RigidBody>() : nullptr;
    }
    int count(const std::string& name);
    // A live entity made from JSON in the scene, as if the map had placed it.
    Entity* spawn(const std::string& templateName, Vector3 position);
};

}  // namespace sb::test
